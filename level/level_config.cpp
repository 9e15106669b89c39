/*
 * Carries a layout through its mode changes and measures it for the screen. Init makes the car and
 * notes its template offset; a switch to Game records item positions by object id, and a switch to
 * Edit puts the car and the recorded items back. Both switches reload the star tally from the
 * save, so stars of a run that were not saved drop out at the next switch. The area methods join
 * sprite bounds into boxes, and Init stretches the ground sprites last, once the car is known.
 */
#include "level/level_config.hpp"

#include <algorithm>

#include "engine/draw/camera.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/base_star.hpp"
#include "level/button_block.hpp"
#include "level/car_engine.hpp"
#include "level/finish.hpp"
#include "level/level_body.hpp"

NR_COMPONENT(LevelConfig);

void LevelConfig::Fields(Engine::FieldList& f) {
    f("_positionCar", _positionCar)("_stars", _stars)("_items", _items)("_finish", _finish);
}

void LevelConfig::OnCreate() {
    _subscriptions.emplace_back(Level::EventSwitchMode,
                                Core::Bind<&LevelConfig::OnSwitchMode>(this));
    _subscriptions.emplace_back(ButtonBlock::EventAddBlock,
                                Core::Bind<&LevelConfig::OnAddItem>(this));
    _subscriptions.emplace_back(BaseStar::EventCollected,
                                Core::Bind<&LevelConfig::OnStarCollected>(this));
}

void LevelConfig::Init(const Engine::Template& carTemplate) {
    Engine::Object* car = carTemplate.Instantiate(GetWorld(), &Owner());
    if (car) {
        car->SetAsFirstSibling();  // drawn beneath the other pieces
        // Must be read before OnSwitchMode moves the car, which adds it to the marker's place:
        // with an offset of (0, 0.5) and the marker at (3, 1) in the layout, the car stands at (3,
        // 1.5).
        _offsetCar = car->LocalPosition();
        _car = car->GetComponent<CarEngine>();
    }
    OnSwitchMode(Level::State::Edit);
    ReachScreenEdges();
}

namespace {

// Every picture of a subtree, the inactive ones too (the finish's other look).
Engine::WorldBox PicturesOf(const Engine::Object& o) {
    Engine::WorldBox box;
    for (auto* sprite : o.GetComponentsInChildren<Engine::SpriteRenderer>(true))
        box.Add(sprite->WorldBounds());
    return box;
}

// An object counts as within itself. A null ancestor matches nothing, because the walk ends at
// null before comparing, so a layout with no items container excludes nothing here.
bool Within(const Engine::Object& o, const Engine::Object* ancestor) {
    for (const Engine::Object* p = &o; p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

Engine::WorldBox LevelConfig::StartArea() const {
    // Where the car stands at its start, wherever a run has taken it since.
    if (!_startArea.Empty()) return _startArea;
    if (CarEngine* car = _car.Get()) {
        Engine::WorldBox box = PicturesOf(car->Owner());
        if (!box.Empty()) return box;
    }
    if (!_positionCar) return {};
    // Before the car is made: a small car's box standing on the marker.
    const Engine::Vec2 at = _positionCar->Position();
    // A marker at (3, 1) gives the box from (2, 1) to (4, 2.2).
    return {at - Engine::Vec2{1, 0}, at + Engine::Vec2{1, 1.2f}};
}

Engine::WorldBox LevelConfig::FinishArea() const {
    Finish* finish = GetFinish();
    return finish ? PicturesOf(finish->Owner()) : Engine::WorldBox{};
}

Engine::WorldBox LevelConfig::PlayArea() const {
    const Engine::WorldBox start = StartArea(), finish = FinishArea();
    Engine::WorldBox area = Engine::WorldBox(start).Add(finish);
    for (const auto& star : _stars)
        if (BaseStar* s = star.Get()) area.Add(PicturesOf(s->Owner()));
    if (area.Empty()) return area;
    area = area.Widened(kMargin);
    // The bottom set here replaces the widened one, so a star hanging lower does not pull the area
    // down. With the start's bottom at 0.2 and the finish's at 0, the area begins at -0.38.
    float road = start.Empty() ? finish.min.y : start.min.y;
    if (!finish.Empty()) road = std::min(road, finish.min.y);
    area.min.y = road - kBelowRoad;
    return area;
}

void LevelConfig::ReachScreenEdges() {
    std::vector<Engine::SpriteRenderer*> ground;
    float floor = 0;
    for (auto* collider : Owner().GetComponentsInChildren<Engine::Collider>(true)) {
        const Engine::Object& o = collider->Owner();
        auto* sprite = o.GetComponent<Engine::SpriteRenderer>();
        // Ground is a solid collider with a sprite on the same object, outside the items container
        // and the car, since those pieces move and must keep their size.
        if (!sprite || collider->IsTrigger() || Within(o, _items.Get()) ||
            (_car && Within(o, &_car->Owner())))
            continue;
        const float bottom = sprite->WorldBounds().min.y;
        // The first piece sets the floor whatever its height, so a level lying wholly above 0
        // still finds its own lowest bottom.
        if (ground.empty() || bottom < floor) floor = bottom;
        ground.push_back(sprite);
    }
    Engine::SpriteRenderer *leftmost = nullptr, *rightmost = nullptr;
    for (auto* sprite : ground) {
        const Engine::WorldBox box = sprite->WorldBounds();
        // With the floor at -2, a piece whose bottom is at -1.995 still counts as floor, while one
        // at -1.5 is skipped.
        if (box.min.y > floor + 0.01f) continue;  // a platform in the air stays one
        if (!leftmost || box.min.x < leftmost->WorldBounds().min.x) leftmost = sprite;
        if (!rightmost || box.max.x > rightmost->WorldBounds().max.x) rightmost = sprite;
        sprite->SetReach({.down = true});
    }
    // A single piece that is both leftmost and rightmost gets both sides in this call, and the
    // next line then does nothing.
    if (leftmost) leftmost->SetReach({.left = true, .right = leftmost == rightmost, .down = true});
    if (rightmost && rightmost != leftmost) rightmost->SetReach({.right = true, .down = true});
}

std::string LevelConfig::Fault() const {
    if (!_positionCar) return "no car marker (_positionCar)";
    if (!_items) return "no items container (_items)";
    if (!GetFinish()) return "no finish";
    std::vector<BaseStar*> inTree = Owner().GetComponentsInChildren<BaseStar>(true);
    std::vector<BaseStar*> listed;
    for (const auto& star : _stars) {
        BaseStar* s = star.Get();
        if (!s) return "the star list names something that is not a star";
        if (std::find(listed.begin(), listed.end(), s) != listed.end())
            return "the star list names a star twice";
        listed.push_back(s);
    }
    // Duplicates were refused above, so this compares distinct stars. A star left out of the list
    // would have no index, and collecting it would not be counted.
    if (listed.size() != inTree.size())
        return "the star list has " + std::to_string(listed.size()) +
               " stars but the layout holds " + std::to_string(inTree.size());
    return "";
}

Finish* LevelConfig::GetFinish() const {
    if (Finish* finish = _finish.Get()) return finish;
    return Owner().GetComponentInChildren<Finish>(true);
}

void LevelConfig::ReloadCollectedStars() {
    const LevelData* saved = Game::LevelData();
    _collectedStars = saved ? saved->CollectedStars : std::vector<std::int32_t>{};
}

template <class Visit>
void LevelConfig::ForEachItem(Visit visit) const {
    Engine::Object* items = _items.Get();
    if (!items) return;
    // A LevelBody is what makes an object an item here; anything in the container without one is
    // neither recorded nor restored.
    for (LevelBody* body : items->GetComponentsInChildren<LevelBody>()) visit(body->Owner());
}

void LevelConfig::OnSwitchMode(Level::State state) {
    if (state == Level::State::Game) {
        ReloadCollectedStars();
        // Positions from the previous run are dropped first, so the record holds just the items
        // present as this run starts.
        _positionItems.clear();
        ForEachItem([this](Engine::Object& o) { _positionItems[o.Id()] = o.Position(); });
        return;
    }
    if (CarEngine* car = _car.Get(); car && _positionCar) {
        Engine::Object& o = car->Owner();
        o.SetPosition(_positionCar->Position());
        o.SetLocalPosition(o.LocalPosition() + _offsetCar);
        _startArea = PicturesOf(o);
    }
    ReloadCollectedStars();
    const LevelData* saved = Game::LevelData();
    // The index is matched against the save: with 0 and 2 saved, the first and third stars become
    // ghosts. An empty entry is skipped but keeps its number, so later stars are not shifted.
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        BaseStar* star = _stars[i].Get();
        if (!star) continue;
        bool ghost =
            saved && std::find(saved->CollectedStars.begin(), saved->CollectedStars.end(),
                               static_cast<std::int32_t>(i)) != saved->CollectedStars.end();
        star->SetGhost(ghost);
    }
    ForEachItem([this](Engine::Object& o) {
        // An item without a record stays where it is; on the first Edit, from Init, the record is
        // empty and nothing moves.
        auto it = _positionItems.find(o.Id());
        if (it != _positionItems.end()) o.SetPosition(it->second);
    });
}

void LevelConfig::OnAddItem(Engine::TemplateRef block) {
    Engine::Object* items = _items.Get();
    auto t = block.Get();
    if (!items || !t) return;
    Engine::Vec2 world;
    auto* camera = Engine::Camera::Main(GetWorld());
    auto* input = GetWorld().GetSystem<Engine::InputSystem>();
    if (camera && input) world = camera->ScreenToWorld(input->State().PointerPosition());
    // The pointer's world point is turned into the container's own space: with an unrotated,
    // unscaled container at (0, -2), a pointer at (1, 0) becomes (1, 2).
    Engine::Object* copy = t->Instantiate(GetWorld(), items, items->InverseTransformPoint(world));
    if (copy) copy->SetRotation(0);
}

void LevelConfig::OnStarCollected(Engine::Weak<BaseStar> star) {
    BaseStar* s = star.Get();
    // A ghost is already in the saved list, so touching it again adds nothing to the tally.
    if (!s || s->Ghost()) return;
    auto it =
        std::find_if(_stars.begin(), _stars.end(), [s](const auto& w) { return w.Get() == s; });
    if (it == _stars.end()) return;
    auto index = static_cast<std::int32_t>(it - _stars.begin());
    // A star announced twice counts once: starting from a saved 0, collecting star 2 twice leaves
    // 0, 2.
    if (std::find(_collectedStars.begin(), _collectedStars.end(), index) == _collectedStars.end())
        _collectedStars.push_back(index);
}
