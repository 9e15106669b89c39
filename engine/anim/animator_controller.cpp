/*
 * Turns a JSON animation asset into an AnimatorController and keeps it in a cache by path. Parse
 * reads the clips, then the states, the any-state list and the default, because later parts name
 * earlier ones; the names become indices that the animator uses directly. Parser's methods return
 * false at the first fault and leave its place in `error`, which Parse hands to its caller and
 * Load logs. For a broken or missing asset Load caches an empty controller, so its callers get no
 * null pointer and the fault is logged once until the cache is cleared.
 */
#include "engine/anim/animator_controller.hpp"

#include <algorithm>
#include <map>

#include "engine/data/content.hpp"
#include "engine/data/fields.hpp"
#include "engine/data/json_reader.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/ui_fields.hpp"

namespace Engine {
namespace {

struct PropertyName {
    std::string_view name;
    AnimProperty property;
};
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position}, {"scale", AnimProperty::Scale},
    {"rotation", AnimProperty::Rotation}, {"color", AnimProperty::Color},
    {"alpha", AnimProperty::Alpha},       {"active", AnimProperty::Active}};

// Reads one asset; the first fault stops it and names its place.
class Parser {
public:
    std::string error;

    // Returns false in every case, so a caller can report and leave in one statement. A second
    // call does not replace the first message.
    bool Fail(const std::string& place, const std::string& message) {
        if (error.empty()) error = place + ": " + message;
        return false;
    }

    bool Number(const Json& j, const std::string& place, float& out) {
        if (!j.is_number()) return Fail(place, "expected a number");
        out = j.get<float>();
        return true;
    }

    // Fills as many slots of key.value as AnimPropertyWidth gives for the property, because Sample
    // copies or blends exactly that many. A new property therefore needs a case here, a fitting
    // width, a row in kProperties and a case in Animator::ApplyPose.
    bool Value(const Json& j, AnimProperty property, const std::string& place, AnimKey& key) {
        switch (property) {
            case AnimProperty::Position:
            case AnimProperty::Scale: {
                if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
                    return Fail(place, "expected a point [x, y]");
                key.value[0] = j[0].get<float>();
                key.value[1] = j[1].get<float>();
                return true;
            }
            case AnimProperty::Rotation:
            case AnimProperty::Alpha:
                return Number(j, place, key.value[0]);
            case AnimProperty::Color: {
                Color c;
                FieldReader reader;
                if (!FieldCodec<Color>::Read(c, j, reader))
                    return Fail(place, "expected a colour [r, g, b, a] or \"#rrggbb(aa)\"");
                key.value[0] = c.r;
                key.value[1] = c.g;
                key.value[2] = c.b;
                key.value[3] = c.a;
                return true;
            }
            case AnimProperty::Active: {
                if (!j.is_boolean()) return Fail(place, "expected true or false");
                // Kept as a number like the other properties; Animator::ApplyPose turns it back
                // with a threshold of 0.5.
                key.value[0] = j.get<bool>() ? 1.0f : 0.0f;
                return true;
            }
        }
        return false;
    }

    bool Track(const Json& j, const std::string& place, AnimTrack& track) {
        if (!j.is_object()) return Fail(place, "expected a track object");
        // The path is optional: when it is empty, the track works on the animator's own object.
        if (j.contains("path")) {
            if (!j["path"].is_string()) return Fail(place + "/path", "expected a text");
            track.path = j["path"].get<std::string>();
        }
        // The property has to be known before the keys are read, because Value picks the expected
        // form of a key by it.
        if (!j.contains("property") || !j["property"].is_string())
            return Fail(place + "/property", "expected the name of a property");
        std::string name = j["property"].get<std::string>();
        bool known = false;
        for (const auto& p : kProperties)
            if (p.name == name) {
                track.property = p.property;
                known = true;
            }
        if (!known)
            return Fail(place + "/property", "unknown property \"" + name +
                                                 "\" (position, scale, rotation, color, "
                                                 "alpha or active)");
        const Json* keys = j.contains("keys") ? &j["keys"] : nullptr;
        // An empty list is refused because Clip and Animator's Sample take the last key without a
        // test.
        if (!keys || !keys->is_array() || keys->empty())
            return Fail(place + "/keys", "expected a list of [time, value] keys");
        for (std::size_t i = 0; i < keys->size(); ++i) {
            std::string at = place + "/keys/" + std::to_string(i);
            const Json& k = (*keys)[i];
            if (!k.is_array() || k.size() != 2) return Fail(at, "expected [time, value]");
            AnimKey key;
            if (!Number(k[0], at + "/0", key.time)) return false;
            if (key.time < 0) return Fail(at + "/0", "times start at 0");
            // Sample searches the keys by halving, which needs them in order. Equal times are
            // allowed and make a jump: keys at 0, 1, 1 and 2 s with the values 0, 0, 5 and 5 give
            // 0 until just before 1 s and 5 from there on.
            if (!track.keys.empty() && key.time < track.keys.back().time)
                return Fail(at + "/0", "keys must come in rising time");
            if (!Value(k[1], track.property, at + "/1", key)) return false;
            track.keys.push_back(key);
        }
        return true;
    }

    bool Clip(const Json& j, const std::string& place, AnimClip& clip) {
        if (!j.is_object()) return Fail(place, "expected a clip object");
        if (j.contains("tracks")) {
            const Json& tracks = j["tracks"];
            if (!tracks.is_array()) return Fail(place + "/tracks", "expected a list");
            for (std::size_t i = 0; i < tracks.size(); ++i) {
                AnimTrack track;
                if (!Track(tracks[i], place + "/tracks/" + std::to_string(i), track)) return false;
                // The clip lasts as long as its longest track unless "length" says otherwise:
                // tracks ending at 0.5 s and 1.2 s make it 1.2 s.
                clip.length = std::max(clip.length, track.keys.back().time);
                clip.tracks.push_back(std::move(track));
            }
        }
        // A given length replaces the one found from the tracks. If it is shorter, the keys past
        // it are not reached; if it is longer, the last values are held until the end.
        if (j.contains("length")) {
            if (!Number(j["length"], place + "/length", clip.length)) return false;
            if (clip.length < 0) return Fail(place + "/length", "a length is not negative");
        }
        if (j.contains("loop")) {
            if (!j["loop"].is_boolean()) return Fail(place + "/loop", "expected true or false");
            clip.loop = j["loop"].get<bool>();
        }
        if (j.contains("events")) {
            const Json& events = j["events"];
            if (!events.is_array()) return Fail(place + "/events", "expected a list");
            for (std::size_t i = 0; i < events.size(); ++i) {
                std::string at = place + "/events/" + std::to_string(i);
                const Json& e = events[i];
                AnimEvent event;
                if (!e.is_object() || !e.contains("call") || !e["call"].is_string())
                    return Fail(at, "expected {\"time\": seconds, \"call\": \"Method\"}");
                event.call = e["call"].get<std::string>();
                if (e.contains("time") && !Number(e["time"], at + "/time", event.time))
                    return false;
                clip.events.push_back(std::move(event));
            }
        }
        if (j.contains("end")) {
            if (!j["end"].is_string()) return Fail(place + "/end", "expected a method name");
            // Placed at the clip's length, so the length must be settled before this point.
            clip.events.push_back({clip.length, j["end"].get<std::string>()});
        }
        // The animator keeps its time between 0 and the clip's length, so an event outside that
        // range would never fire.
        for (const AnimEvent& e : clip.events)
            if (e.time < 0 || e.time > clip.length)
                return Fail(place + "/events", "event \"" + e.call + "\" lies outside the clip");
        // Animator::FireEvents calls the events in list order. The stable sort keeps events at the
        // same time in the order of the asset, and the "end" call, added last, after the others at
        // the clip's end.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
        return true;
    }

    bool Transition(const Json& j, const std::string& place, const Json& states,
                    AnimTransition& t) {
        if (!j.is_object()) return Fail(place, "expected a transition object");
        if (!j.contains("to") || !j["to"].is_string())
            return Fail(place + "/to", "expected the name of a state");
        std::string to = j["to"].get<std::string>();
        // Looks in the raw JSON and not in the controller, so that a transition can lead to a
        // state that has not been read yet. Parse adds the states in this same iteration order, so
        // the count is the state's index in _states: the third member gets 2.
        int index = 0;
        t.to = -1;
        for (auto it = states.begin(); it != states.end(); ++it, ++index)
            if (it.key() == to) t.to = index;
        if (t.to < 0) return Fail(place + "/to", "unknown state \"" + to + "\"");
        if (j.contains("trigger")) {
            if (!j["trigger"].is_string()) return Fail(place + "/trigger", "expected a name");
            t.trigger = j["trigger"].get<std::string>();
        }
        if (j.contains("flags")) {
            const Json& flags = j["flags"];
            if (!flags.is_object()) return Fail(place + "/flags", "expected {\"Flag\": true}");
            for (auto it = flags.begin(); it != flags.end(); ++it) {
                if (!it->is_boolean())
                    return Fail(place + "/flags/" + it.key(), "expected true or false");
                // Animator::Holds wants every listed flag to have its listed value, so false is a
                // real condition and not the same as leaving the flag out.
                t.flags.emplace_back(it.key(), it->get<bool>());
            }
        }
        if (j.contains("atEnd")) {
            if (!j["atEnd"].is_boolean()) return Fail(place + "/atEnd", "expected true or false");
            t.atEnd = j["atEnd"].get<bool>();
        }
        // Animator::Holds would accept a transition without conditions at the first check after
        // its state was entered. An empty "flags" object counts as no condition.
        if (t.trigger.empty() && t.flags.empty() && !t.atEnd)
            return Fail(place, "a transition needs a trigger, flags or \"atEnd\"");
        return true;
    }
};

std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
    // The std::less<> comparison lets Load search with a string_view without building a string
    // first.
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}

}  // namespace

int AnimPropertyWidth(AnimProperty property) {
    switch (property) {
        case AnimProperty::Position:
        case AnimProperty::Scale:
            return 2;
        case AnimProperty::Color:
            return 4;
        default:
            return 1;
    }
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    std::string* error) {
    // Stores the message if the caller asked for one and returns null. After a successful parse
    // `error` is left as it was.
    auto fail = [&](const std::string& message) -> std::shared_ptr<const AnimatorController> {
        if (error) *error = message;
        return nullptr;
    };
    std::string fault;
    std::optional<Json> parsed = ParseJson(text, &fault);
    if (!parsed) return fail(fault);
    const Json& json = *parsed;
    if (!json.is_object()) return fail("/: expected an object");

    auto controller = std::make_shared<AnimatorController>();
    Parser p;
    std::map<std::string, int, std::less<>> clipIndex;
    // The JSON value is const, and there operator[] needs a key that exists, so optional members
    // are tested with contains first.
    if (json.contains("clips")) {
        const Json& clips = json["clips"];
        if (!clips.is_object()) return fail("/clips: expected an object of named clips");
        for (auto it = clips.begin(); it != clips.end(); ++it) {
            AnimClip clip;
            clip.name = it.key();
            if (!p.Clip(*it, "/clips/" + it.key(), clip)) return fail(p.error);
            // The size before the push is the index the clip is about to get, so the first clip is
            // 0.
            clipIndex[clip.name] = static_cast<int>(controller->_clips.size());
            controller->_clips.push_back(std::move(clip));
        }
    }
    // A named object, because `states` is a reference and must stay valid through the loops below.
    // An asset without states is accepted and gives an animator nothing to play.
    const Json empty = Json::object();
    const Json& states = json.contains("states") ? json["states"] : empty;
    if (!states.is_object()) return fail("/states: expected an object of named states");
    for (auto it = states.begin(); it != states.end(); ++it) {
        std::string place = "/states/" + it.key();
        const Json& s = *it;
        if (!s.is_object()) return fail(place + ": expected a state object");
        AnimState state;
        state.name = it.key();
        if (s.contains("clip")) {
            if (!s["clip"].is_string()) return fail(place + "/clip: expected a clip name");
            auto found = clipIndex.find(s["clip"].get<std::string>());
            if (found == clipIndex.end())
                return fail(place + "/clip: unknown clip \"" + s["clip"].get<std::string>() + "\"");
            state.clip = found->second;
        }
        if (s.contains("speed") && !p.Number(s["speed"], place + "/speed", state.speed))
            return fail(p.error);
        if (s.contains("transitions")) {
            const Json& list = s["transitions"];
            if (!list.is_array()) return fail(place + "/transitions: expected a list");
            for (std::size_t i = 0; i < list.size(); ++i) {
                AnimTransition t;
                // Gets the whole "states" object, as the states after this one are not in the
                // controller yet.
                if (!p.Transition(list[i], place + "/transitions/" + std::to_string(i), states, t))
                    return fail(p.error);
                state.transitions.push_back(std::move(t));
            }
        }
        controller->_states.push_back(std::move(state));
    }
    if (json.contains("any")) {
        const Json& list = json["any"];
        if (!list.is_array()) return fail("/any: expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            AnimTransition t;
            if (!p.Transition(list[i], "/any/" + std::to_string(i), states, t))
                return fail(p.error);
            controller->_any.push_back(std::move(t));
        }
    }
    // Without a "default" entry the first state read is the default one.
    if (!controller->_states.empty()) controller->_default = 0;
    if (json.contains("default")) {
        if (!json["default"].is_string()) return fail("/default: expected a state name");
        // Needs _states to be complete, so this comes after the loop over the states.
        controller->_default = controller->FindState(json["default"].get<std::string>());
        if (controller->_default < 0)
            return fail("/default: unknown state \"" + json["default"].get<std::string>() + "\"");
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    auto& cache = Cache();
    // Animators that name the same path share one controller. That works because it is const and
    // each animator keeps its own state, time and targets. A hit also covers an asset that failed
    // before: it is neither read nor logged again.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const AnimatorController> controller;
    if (auto text = Content::ReadText(path)) {
        std::string error;
        controller = Parse(*text, &error);
        if (!controller)
            Log::Error("animation asset " + std::string(path) + " is broken at " + error +
                       "; it animates nothing");
    } else {
        Log::Error("animation asset " + std::string(path) + " is missing; it animates nothing");
    }
    // Stands in for the asset that could not be used. It has no states, so Animator::Advance and
    // ShowFirstPose return at once.
    if (!controller) controller = std::make_shared<AnimatorController>();
    cache.emplace(std::string(path), controller);
    return controller;
}

void AnimatorController::ClearCache() {
    // Animators that hold a controller keep it alive through their shared_ptr and go on playing
    // it; only a later Load reads the asset again.
    Cache().clear();
}

// Gives -1 for an unknown name, which Animator::Play and the check of "default" in Parse both rely
// on.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::UsesParameter(std::string_view name) const {
    // Triggers and flags are looked up alike, so Animator::WarnUnknown stays silent when a flag's
    // name is passed to SetTrigger, or a trigger's name to SetBool.
    auto uses = [&](const AnimTransition& t) {
        if (t.trigger == name) return true;
        for (const auto& f : t.flags)
            if (f.first == name) return true;
        return false;
    };
    for (const AnimTransition& t : _any)
        if (uses(t)) return true;
    for (const AnimState& s : _states)
        for (const AnimTransition& t : s.transitions)
            if (uses(t)) return true;
    return false;
}

}  // namespace Engine
