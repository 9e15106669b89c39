/*
 * Keeps a promotion button in step with the controller's statics. OnStart applies the default
 * address, then the feed's values: at once if a feed is already loaded, otherwise through the
 * Waiting routine. Both paths end in Apply, which stores the address that onClick later opens.
 */
#include "promo/more_games_button.hpp"

#include "core/utils/log_event.hpp"
#include "engine/device/address_opener.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "promo/more_games_controller.hpp"

namespace MoreGames {

NR_COMPONENT(MoreGamesButton);

void MoreGamesButton::Fields(Engine::FieldList& f) {
    f("_ico", _ico)("defaltAndroid", defaltAndroid)("defaultIOS", defaultIOS);
}

void MoreGamesButton::OnStart() {
    if (!_ico.Get()) _ico = GetComponent<Engine::UiImage>();
    Apply(nullptr, defaltAndroid);
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { onClick(); });
    if (MoreGamesController::IsLoaded)
        Apply(MoreGamesController::Sprite, MoreGamesController::URL);
    else
        StartRoutine(Waiting());
}

// Looks once per frame. While no feed has been processed the loop goes on, and the default address
// stays in use.
Engine::Routine MoreGamesButton::Waiting() {
    while (!MoreGamesController::IsLoaded) co_await Engine::NextFrame{};
    Apply(MoreGamesController::Sprite, MoreGamesController::URL);
}

void MoreGamesButton::Apply(std::shared_ptr<const Engine::Sprite> sprite, const std::string& url) {
    if (auto* icon = _ico.Get()) icon->SetOverrideSprite(std::move(sprite));
    _url = url;
    // A button that would open nothing is not shown: a child would press it again and again.
    const bool shown = !_url.empty();
    // _ico may be an image on another object, so it is switched separately from the image and the
    // button on this one.
    if (auto* icon = _ico.Get()) icon->SetEnabled(shown);
    if (auto* image = GetComponent<Engine::UiImage>()) image->SetEnabled(shown);
    if (auto* button = GetComponent<Engine::Button>()) button->SetEnabled(shown);
}

void MoreGamesButton::onClick() {
    Engine::OpenAddress(_url);
    Analytics::LogEvent::Create("clickMoreGame").Send();
}

}  // namespace MoreGames
