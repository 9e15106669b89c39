// The layout of one level, on the root of its template: it places the chosen car at its start
// and puts it back there in Edit mode, records where every item stands when Game mode begins and
// restores it in Edit mode, creates the blocks pulled out of the palette, and keeps the run's
// tally of collected stars on top of the ones saved by earlier finishes (which become ghosts).
//
// The level lives in world space: where a layout on a canvas would use a rectangle's anchored
// position, this one uses the object's local position.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/events/subscription.hpp"
#include "engine/data/template.hpp"
#include "engine/draw/world_box.hpp"
#include "engine/world/component.hpp"
#include "level/level.hpp"

class BaseStar;
class CarEngine;
class Finish;

class LevelConfig : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

    // Copies the car template into the layout, beneath the other pieces, and puts the layout
    // into its Edit state. Called once by the level right after the layout was copied.
    void Init(const Engine::Template& carTemplate);

    std::int32_t CountStars() const { return static_cast<std::int32_t>(_stars.size()); }
    // Stars collected so far: the saved ones first, then this run's in the order of collection.
    const std::vector<std::int32_t>& CollectedStars() const { return _collectedStars; }
    CarEngine* Car() const { return _car.Get(); }
    // What makes this layout unplayable ("" when nothing): no car marker, no items container,
    // no finish, or a star list that is not exactly the stars of the tree.
    std::string Fault() const;
    Engine::Object* Items() const { return _items.Get(); }
    // Where the car starts (the marker) and the level's goal: `_finish` when the file names it,
    // else the first finish in the tree.
    Engine::Object* StartMarker() const { return _positionCar.Get(); }
    Finish* GetFinish() const;
    // World boxes the screen is laid out by: the car standing at its start, the finish with
    // both its looks, and the playable area the camera frames (the box around those two and
    // every star, widened by kMargin and reaching kBelowRoad below the lower of start and
    // finish, where the placement band of the blocks begins).
    static constexpr float kMargin = 0.5f;
    static constexpr float kBelowRoad = 0.38f;
    Engine::WorldBox StartArea() const;
    Engine::WorldBox FinishArea() const;
    Engine::WorldBox PlayArea() const;
    const std::vector<Engine::Weak<BaseStar>>& Stars() const { return _stars; }

protected:
    void OnCreate() override;

private:
    void OnSwitchMode(Level::State state);
    void OnAddItem(Engine::TemplateRef block);
    void OnStarCollected(Engine::Weak<BaseStar> star);
    void ReloadCollectedStars();
    // The fixed ground boxes on the level's floor reach down to the screen's bottom, and the
    // ones farthest left and right on to its sides, so a screen wider or taller than the level
    // shows no hole beside or below it.
    void ReachScreenEdges();
    template <class Visit>
    void ForEachItem(Visit visit) const;

    // Template fields.
    Engine::Weak<Engine::Object> _positionCar;   // the marker where the car starts
    std::vector<Engine::Weak<BaseStar>> _stars;  // a star's index here is its saved identity
    Engine::Weak<Engine::Object> _items;         // the container of everything a run may move
    Engine::Weak<Finish> _finish;                // optional: older files hold one finish anywhere

    Engine::Weak<CarEngine> _car;
    std::unordered_map<std::uint64_t, Engine::Vec2> _positionItems;  // object id -> world position
    std::vector<std::int32_t> _collectedStars;
    Engine::Vec2 _offsetCar;      // the car template's own local position
    Engine::WorldBox _startArea;  // the car's pictures as it stood when last put at its start
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
