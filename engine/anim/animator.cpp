/*
 * Moves an object and the objects below it through the clips of a controller's state machine. Each
 * update calls Advance, which takes at most one transition: if a state was entered it shows the
 * first pose and fires the events at time 0, otherwise it moves the time on, applies the pose and
 * then fires the events it passed. Enter looks up the track targets that ApplyPose later walks by
 * the same index, so a pose needs an Enter on the current controller first. A state of -1 means
 * that the next Advance enters the default state.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world/world.hpp"

namespace Engine {

NR_COMPONENT(Animator);

namespace {

struct Callback {
    std::string name;
    std::function<bool(Component&)> call;
};

// The list is built on first use, so callbacks registered by static initialisers in other source
// files find it ready whatever order those run in.
std::vector<Callback>& Callbacks() {
    static std::vector<Callback> callbacks;
    return callbacks;
}

// The track's value at `time`: held before the first key and after the last, linear between,
// stepped for the active flag.
void Sample(const AnimTrack& track, float time, float out[4]) {
    const auto& keys = track.keys;
    int width = AnimPropertyWidth(track.property);
    auto copy = [&](const AnimKey& k) { std::copy(k.value, k.value + width, out); };
    // Needs at least one key, which the asset parser ensures. Past these two tests the time lies
    // strictly between the first and the last key, so the search below finds a key that also has a
    // predecessor.
    if (time <= keys.front().time) return copy(keys.front());
    if (time >= keys.back().time) return copy(keys.back());
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimKey& k) { return t < k.time; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    if (track.property == AnimProperty::Active || b.time <= a.time) return copy(a);
    // With keys at 1 s and 3 s holding 10 and 20, a time of 1.5 s gives u = 0.25 and the value
    // 12.5.
    float u = (time - a.time) / (b.time - a.time);
    for (int i = 0; i < width; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
}

// Keeps a runaway loop (a tiny clip against a long frame) from spinning.
constexpr int kMaxCyclesPerStep = 64;

}  // namespace

void Animator::AddCallback(std::string name, std::function<bool(Component&)> call) {
    Callbacks().push_back({std::move(name), std::move(call)});
}

void Animator::Fields(FieldList& f) {
    f("_controller", _controllerPath)("_unscaledTime", _unscaledTime);
}

void Animator::OnCreate() {
    // A controller set before creation wins over the authored path.
    if (!_controller && !_controllerPath.empty())
        _controller = AnimatorController::Load(_controllerPath);
}

void Animator::OnEnable() {
    _state = -1;
    _time = 0;
    ShowFirstPose();
}

void Animator::ShowFirstPose() {
    // A failed load gives a controller without states and not a null one, so both cases are
    // tested.
    if (!_controller || _controller->States().empty()) return;
    Enter(_controller->DefaultState());
    ApplyPose();
    _state = -1;  // entered for real, with its events, at the first update
    _time = 0;
}

void Animator::OnUpdate() {
    const Time& t = GetWorld().GetTime();
    Advance(static_cast<float>(_unscaledTime ? t.UnscaledDeltaTime : t.DeltaTime));
}

void Animator::SetController(std::string_view contentPath) {
    _controllerPath = std::string(contentPath);
    SetController(AnimatorController::Load(contentPath));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _state = -1;
    _time = 0;
    // The targets pair up with the old controller's tracks by index, so they must go with it.
    _targets.clear();
    if (IsActiveAndEnabled()) ShowFirstPose();
}

void Animator::WarnUnknown(std::string_view parameter) {
    if (!_controller || _controller->UsesParameter(parameter)) return;
    // The prefix keeps a parameter, a path and an event with the same text from silencing each
    // other's warnings in the shared set.
    if (!_warned.insert("parameter:" + std::string(parameter)).second) return;
    Log::Warning("animator on '" + Owner().Name() + "' has no transition using '" +
                 std::string(parameter) + "'");
}

void Animator::SetTrigger(std::string_view name) {
    WarnUnknown(name);
    // The trigger stays pending until a transition that names it is taken or ResetTrigger removes
    // it. Setting it twice before then counts once.
    _triggers.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = _triggers.find(name); it != _triggers.end()) _triggers.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return _triggers.find(name) != _triggers.end();
}

void Animator::SetBool(std::string_view name, bool value) {
    WarnUnknown(name);
    if (auto it = _flags.find(name); it != _flags.end())
        it->second = value;
    else
        _flags.emplace(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    // A flag that was never set reads as false, so a transition asking for false can hold before
    // the first SetBool.
    auto it = _flags.find(name);
    return it != _flags.end() && it->second;
}

std::string_view Animator::CurrentState() const {
    if (!_controller || _state < 0) return {};
    return _controller->States()[_state].name;
}

bool Animator::StateFinished() const {
    if (!_controller || _state < 0) return false;
    int clip = _controller->States()[_state].clip;
    // A state without a clip counts as finished at once, so its "atEnd" transitions can hold at
    // the next check. A looping clip, below, never finishes.
    if (clip < 0) return true;
    const AnimClip& c = _controller->Clips()[clip];
    return !c.loop && _time >= c.length;
}

bool Animator::Play(std::string_view state) {
    int index = _controller ? _controller->FindState(state) : -1;
    if (index < 0) {
        Log::Warning("animator on '" + Owner().Name() + "' has no state '" + std::string(state) +
                     "'");
        return false;
    }
    Enter(index);
    ApplyPose();
    // The span from 0 to 0 with its start included fires just the events at time 0.
    FireEvents(0, 0, true);
    return true;
}

void Animator::Enter(int state) {
    _state = state;
    _time = 0;
    _targets.clear();
    int clip = _controller->States()[state].clip;
    if (clip < 0) return;
    for (const AnimTrack& track : _controller->Clips()[clip].tracks) {
        Object* target = track.path.empty() ? &Owner() : Owner().Find(track.path);
        if (!target && _warned.insert("path:" + track.path).second)
            Log::Warning("animator on '" + Owner().Name() + "' finds no object '" + track.path +
                         "' for clip '" + _controller->Clips()[clip].name + "'");
        // A target that was not found still takes its place, because ApplyPose matches targets to
        // tracks by index.
        _targets.emplace_back(target);
    }
}

bool Animator::Holds(const AnimTransition& t) const {
    if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) return false;
    for (const auto& [name, value] : t.flags)
        if (GetBool(name) != value) return false;
    if (t.atEnd && !StateFinished()) return false;
    // Only a trigger may restart the state it leaves: flags would restart it every frame.
    if (t.to == _state && t.trigger.empty()) return false;
    return true;
}

int Animator::TakeTransition() {
    const AnimTransition* taken = nullptr;
    // Any-state transitions go before the state's own, and in each list the first that holds wins.
    // Only the taken transition's trigger is used up; other pending triggers wait for a later
    // step.
    for (const AnimTransition& t : _controller->AnyState())
        if (Holds(t)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const AnimTransition& t : _controller->States()[_state].transitions)
            if (Holds(t)) {
                taken = &t;
                break;
            }
    if (!taken) return -1;
    if (!taken->trigger.empty()) ResetTrigger(taken->trigger);
    return taken->to;
}

void Animator::ApplyPose() {
    int clip = _controller->States()[_state].clip;
    if (clip < 0) return;
    const AnimClip& c = _controller->Clips()[clip];
    for (std::size_t i = 0; i < c.tracks.size() && i < _targets.size(); ++i) {
        Object* target = _targets[i].Get();
        // The object was not found at Enter or is gone since; the other tracks still play.
        if (!target) continue;
        const AnimTrack& track = c.tracks[i];
        float v[4] = {};
        Sample(track, _time, v);
        switch (track.property) {
            case AnimProperty::Position:
                if (RectTransform* r = target->GetComponent<RectTransform>())
                    r->SetAnchoredPosition({v[0], v[1]});
                else
                    target->SetLocalPosition({v[0], v[1]});
                break;
            case AnimProperty::Scale:
                target->SetLocalScale({v[0], v[1]});
                break;
            case AnimProperty::Rotation:
                target->SetLocalRotation(v[0]);
                break;
            case AnimProperty::Color:
                if (Graphic* g = target->GetComponent<Graphic>())
                    g->SetColor({v[0], v[1], v[2], v[3]});
                break;
            case AnimProperty::Alpha:
                if (Graphic* g = target->GetComponent<Graphic>())
                    g->SetColor(g->GetColor().WithAlpha(v[0]));
                break;
            case AnimProperty::Active:
                target->SetActive(v[0] >= 0.5f);
                break;
        }
    }
}

void Animator::FireEvents(float from, float to, bool includeFrom) {
    int clip = _controller->States()[_state].clip;
    if (clip < 0) return;
    // Copied: a receiver may change the state (Play) while the list is walked.
    std::vector<std::string> due;
    // The start is normally left out and the end included, so steps from 0 to 0.5 and from 0.5 to
    // 1 fire an event at 0.5 once.
    for (const AnimEvent& e : _controller->Clips()[clip].events)
        if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) due.push_back(e.call);
    for (const std::string& name : due) Dispatch(name);
}

void Animator::Dispatch(const std::string& name) {
    std::vector<Weak<Component>> components;
    // Gathered as weak references before any call, because a receiver may add or remove components
    // while the event is handed out.
    for (const auto& c : Owner().Components()) components.emplace_back(c.get());
    bool handled = false;
    for (const Weak<Component>& weak : components) {
        Component* c = weak.Get();
        if (!c) continue;
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c))
            handled = receiver->OnAnimationEvent(name) || handled;
        for (const Callback& cb : Callbacks())
            if (cb.name == name && weak.Get()) handled = cb.call(*c) || handled;
    }
    if (!handled && _warned.insert("event:" + name).second)
        Log::Warning("animation event '" + name + "' on '" + Owner().Name() +
                     "' found no receiver");
}

void Animator::Advance(float seconds) {
    if (!_controller || _controller->States().empty()) return;
    bool entered = false;
    if (_state < 0) {
        Enter(_controller->DefaultState());
        entered = true;
    }
    // Checked even right after the default state was entered, so a pending trigger can leave it in
    // the same step; its pose and its events at time 0 are then skipped.
    if (int to = TakeTransition(); to >= 0) {
        Enter(to);
        entered = true;
    }
    if (entered) {
        ApplyPose();
        FireEvents(0, 0, true);
        // The seconds of this step are not spent on the new state, whose time starts to move at
        // the next call.
        return;
    }
    const AnimState& state = _controller->States()[_state];
    // A negative product is held at 0: the time stands still and does not run backwards.
    float step = std::max(0.0f, seconds * state.speed);
    if (state.clip < 0) {
        _time += step;
        return;
    }
    const AnimClip& clip = _controller->Clips()[state.clip];
    struct Span {
        float from, to;
        bool includeFrom;
    };
    std::vector<Span> spans;
    if (clip.loop && clip.length > 0) {
        float from = _time, to = _time + step;
        bool include = false;
        // Cuts the step into one span per round. With a length of 1, a time of 0.75 and a step of
        // 1.5, the spans are 0.75 to 1, then 0 to 1 and 0 to 0.25, the last two including their
        // start so that events at time 0 fire in each new round.
        for (int cycles = 0; to >= clip.length && cycles < kMaxCyclesPerStep; ++cycles) {
            spans.push_back({from, clip.length, include});
            to -= clip.length;
            from = 0;
            include = true;
        }
        // After kMaxCyclesPerStep rounds there may still be more than a clip's length left; the
        // excess is dropped.
        _time = std::min(to, clip.length);
        spans.push_back({from, _time, include});
    } else {
        float from = _time;
        _time = std::min(clip.length, _time + step);
        // Once the time has reached the end no span is added, so an event at the end does not fire
        // again. A clip of length 0 had its events fired on entry.
        if (_time > from) spans.push_back({from, _time, false});
    }
    // The pose comes before the events, so receivers find the objects where this step has put
    // them.
    ApplyPose();
    int state0 = _state;
    for (const Span& s : spans) {
        if (_state != state0) break;  // a receiver moved the animator elsewhere
        FireEvents(s.from, s.to, s.includeFrom);
    }
}

}  // namespace Engine
