// Plays the clips of an animation asset (see animator_controller.hpp) on its object and the
// objects below it: a state machine moved by triggers (SetTrigger("Hide")) and flags
// (SetBool("Show2", true)), checked once a frame at step 4. Clip events call a method by name
// on the components of the animator's object, through either of two typed routes:
//   Animator::RegisterCallback<WindowWin>("OnHided", &WindowWin::OnHided);  (or the macro
//   NR_ANIMATION_CALLBACK(WindowWin, OnHided) in the component's source file), or
//   a component deriving from AnimationEventReceiver.
// Runs on scaled time unless set to unscaled; a re-enabled animator starts from the default
// state again, keeping its flags and pending triggers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/world/component.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // True when the name meant something to this component.
    virtual bool OnAnimationEvent(std::string_view name) = 0;
};

class Animator : public Component {
public:
    // The asset by content path ("anim/window.json"), or a controller built in code.
    void SetController(std::string_view contentPath);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Jumps to a state at once, without a transition; false for an unknown name.
    bool Play(std::string_view state);
    // The current state's name ("" before the first frame or without states).
    std::string_view CurrentState() const;
    // Seconds into the current state's clip (at most its length for a clip that plays once).
    float StateTime() const { return _time; }
    bool StateFinished() const;

    bool UnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

    // One step of the state machine by `seconds`; the frame calls it from OnUpdate.
    void Advance(float seconds);

    template <class T>
    static void RegisterCallback(std::string name, void (T::*method)()) {
        AddCallback(std::move(name), [method](Component& c) {
            T* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            (t->*method)();
            return true;
        });
    }

    void Fields(FieldList& fields) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    static void AddCallback(std::string name, std::function<bool(Component&)> call);
    void Enter(int state);
    bool Holds(const AnimTransition& t) const;
    int TakeTransition();
    void ApplyPose();
    // The default state's pose at its start, without entering it: what is drawn before the
    // first update (a window made during a frame is drawn at that frame's end) already shows
    // it, instead of the pose the object was made with.
    void ShowFirstPose();
    void FireEvents(float from, float to, bool includeFrom);
    void Dispatch(const std::string& name);
    void WarnUnknown(std::string_view parameter);

    std::string _controllerPath;  // content path of the asset
    bool _unscaledTime = false;

    std::shared_ptr<const AnimatorController> _controller;
    std::set<std::string, std::less<>> _triggers;
    std::map<std::string, bool, std::less<>> _flags;
    std::set<std::string, std::less<>> _warned;
    int _state = -1;
    float _time = 0;                     // seconds into the state's clip
    std::vector<Weak<Object>> _targets;  // per track of the current clip
};

}  // namespace Engine

// Registers a component method as the receiver of the animation event of the same name.
#define NR_ANIMATION_CALLBACK(Type, Method)                                \
    static const bool NR_COMPONENT_CAT(nr_animation_callback_, __LINE__) = \
        (::Engine::Animator::RegisterCallback<Type>(#Method, &Type::Method), true)
