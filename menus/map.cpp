/*
 * On start, builds the road and its buttons if the scene lists none, then walks the buttons beside
 * the progress record to give each its look. It then moves the scroll content to centre the
 * current level and asks for an interstitial and a banner. Buttons and record are matched by index
 * alone, so their order must agree, and the walk stops at the shorter of the two.
 */
#include "menus/map.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ads_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_COMPONENT(Map);

void Map::Fields(Engine::FieldList& f) {
    f("_levels", _levels)("_map", _map)("_prefabButtonLevel", _prefabButtonLevel)(
        "_prefabPathDot", _prefabPathDot)("_comingSoon", _comingSoon)("_margin", _margin)(
        "_spacing", _spacing)("_amplitude", _amplitude)("_dots", _dots);
}

void Map::Build() {
    Engine::ScrollView* scroll = _map.Get();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    // Without a scroll view and its content there is nowhere to put buttons, so the list stays
    // empty.
    if (!content) return;
    const std::size_t configured = Game::LevelsConfig().size(),
                      recorded = Game::LevelsData().size();
    if (configured != recorded)
        Engine::Log::Warning("map: " + std::to_string(configured) + " levels configured, " +
                             std::to_string(recorded) + " in the record; the map shows " +
                             std::to_string(std::min(configured, recorded)));
    const int n = static_cast<int>(std::min(configured, recorded));
    auto place = [&](float i) {
        // With the default layout, i = 2 gives x = 300 + 2 * 280 = 860 and y = 150 * sin(1.8),
        // about 146. A fractional i gives a point on the same curve between two buttons.
        return Engine::Vec2{_margin + i * _spacing, _amplitude * std::sin(i * 0.9f)};
    };
    // Dots first, so the buttons lie on top of the road.
    for (int i = 0; i + 1 < n + (_comingSoon ? 1 : 0); ++i)
        for (int d = 1; d <= _dots; ++d) {
            Engine::Object* dot = _prefabPathDot.Instantiate(GetWorld(), &content->Owner());
            // Three dots sit at i + 0.25, i + 0.5 and i + 0.75. An end piece adds one more stretch
            // of road after the last button.
            if (auto* rect = dot ? dot->GetComponent<Engine::RectTransform>() : nullptr)
                rect->SetAnchoredPosition(place(
                    static_cast<float>(i) + static_cast<float>(d) / static_cast<float>(_dots + 1)));
        }
    for (int i = 0; i < n; ++i) {
        Engine::Object* o = _prefabButtonLevel.Instantiate(GetWorld(), &content->Owner());
        ButtonLevel* button = o ? o->GetComponent<ButtonLevel>() : nullptr;
        if (!button) {
            Engine::Log::Error("map: the level button template has no ButtonLevel");
            // The object without a button is removed, and building stops because the same template
            // serves all the remaining levels.
            if (o) GetWorld().Destroy(o);
            return;
        }
        if (auto* rect = o->GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition(place(static_cast<float>(i)));
        _levels.emplace_back(button);
    }
    if (Engine::RectTransform* end = _comingSoon.Get()) {
        // Index n is one place past the last button, raised by 40 units.
        end->SetAnchoredPosition(place(static_cast<float>(n)) + Engine::Vec2{0, 40});
        end->Owner().SetAsLastSibling();
    }
    const Engine::Vec2 size = content->SizeDelta();
    // Ten levels give 2 * 300 + 10 * 280 = 3400, which leaves one margin to the right of the end
    // piece at 3100. With no levels, room for one is kept.
    content->SetSizeDelta({2 * _margin + static_cast<float>(std::max(n, 1)) * _spacing, size.y});
}

void Map::OnStart() {
    Engine::ScrollView* scroll = _map.Get();
    if (scroll) scroll->OnValueChanged().AddListener(this, [this](float p) { Call(p); });
    if (_levels.empty()) Build();

    const auto& levels = Game::LevelsData();
    int current = -1;
    const int n = static_cast<int>(std::min(_levels.size(), levels.size()));
    for (int i = 0; i < n; ++i) {
        ButtonLevel* button = _levels[i].Get();
        if (!button) continue;
        const LevelData& level = levels[i];
        // Only the first uncompleted level is marked; once current is set, later ones are passed
        // over.
        if (current == -1 && !level.Completed) {
            button->SetCurrent(true);
            current = i;
        }
        // Tested first, so a level whose predecessor is uncompleted is closed even if it is itself
        // completed. The first level has no predecessor and is never closed. Records of done, not
        // done, not done give Complete, Open, Close.
        if (i > 0 && !levels[i - 1].Completed) {
            button->Close(i);
        } else if (!level.Completed) {
            button->Open(i);
        } else if (!level.ShowFullCompleted && i == Game::Level() &&
                   level.CountStars == static_cast<std::int32_t>(level.CollectedStars.size())) {
            // Recorded and saved before the celebration starts, so leaving in the middle of it
            // does not bring it back next time.
            Game::LevelsData()[i].ShowFullCompleted = true;
            Game::Save();
            button->ShowFullComplete(i);
        } else {
            button->Complete(i);
        }
    }
    if (current != -1 && scroll && scroll->Content()) {
        const float x = _levels[current]->Owner().LocalPosition().x;
        float w = 0;
        if (auto* rect = scroll->GetComponent<Engine::RectTransform>())
            if (Engine::Canvas* canvas = rect->GetCanvas())
                if (auto* root = canvas->GetComponent<Engine::RectTransform>()) w = root->Size().x;
        Engine::RectTransform* content = scroll->Content();
        // For a root 1920 wide and a button at 860, the content goes to x = 100, and 100 + 860 =
        // 960 is half the width. The y is left as it was.
        content->SetAnchoredPosition({w * 0.5f - x, content->AnchoredPosition().y});
    }
    Pelluca::Ads::AdsController::ShowInterst();
    Pelluca::Ads::AdsController::ShowBanner();
}

void Map::Call(float) {
    // A trace of the scroll, quietened with the rest of the log after start-up.
    if (Engine::ScrollView* scroll = _map.Get())
        Engine::Log::Error("pos:" + std::to_string(scroll->HorizontalNormalizedPosition()));
}
