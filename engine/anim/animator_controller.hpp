// Animation data: clips of keyframed properties and a state machine over them, read from a JSON
// asset (content/anim/*.json) and shared by every animator that names it. The format:
//
//   {
//     "clips": {
//       "Idle": {},
//       "Hide": {
//         "length": 0.5,               seconds; default: the time of the last key
//         "loop": false,               default false
//         "tracks": [
//           {"path": "", "property": "scale", "keys": [[0, [1, 1]], [0.5, [0, 0]]]},
//           {"path": "Panel", "property": "color", "keys": [[0, "#ffffff"], [0.5, [1, 1, 1, 0]]]},
//           {"path": "Panel/Glow", "property": "active", "keys": [[0, true], [0.25, false]]}
//         ],
//         "events": [{"time": 0.25, "call": "OnHalf"}],
//         "end": "OnHided"             shorthand for an event at the clip's length
//       }
//     },
//     "states": {
//       "Idle": {"clip": "Idle", "transitions": [{"to": "Hide", "trigger": "Hide"}]},
//       "Hide": {"clip": "Hide", "speed": 1}
//     },
//     "any": [{"to": "Show2", "flags": {"Show2": true}}],   transitions from every state
//     "default": "Idle"                                      default: the first state
//   }
//
// A track's path names an object below the animator's ("" is the animator's own object).
// Properties: "position" [x, y] (the anchored position of a RectTransform, else the local
// position), "scale" [x, y], "rotation" (degrees), "color" ([r, g, b, a] or "#rrggbb(aa)") and
// "alpha" (0..1) of the object's graphic (image or text), "active" (true/false, held until the next
// key). Keys are [time, value] in rising time; values between keys are interpolated linearly. A
// transition fires when all it names hold: "trigger" is set (and is then used up), every entry of
// "flags" has its value, "atEnd": true once the clip has played to its end. Events call the named
// method on the animator's object (see Animator).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class AnimProperty { Position, Scale, Rotation, Color, Alpha, Active };

struct AnimKey {
    float time = 0;       // seconds from the clip's start
    float value[4] = {};  // as many as the property has (a bool is 0 or 1)
};

struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  // at least one, in rising time
};

struct AnimEvent {
    float time = 0;
    std::string call;
};

struct AnimClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // in rising time
};

struct AnimTransition {
    int to = -1;  // state index
    std::string trigger;
    std::vector<std::pair<std::string, bool>> flags;
    bool atEnd = false;
};

struct AnimState {
    std::string name;
    int clip = -1;  // clip index
    float speed = 1;
    std::vector<AnimTransition> transitions;
};

class AnimatorController {
public:
    // Parsed from JSON text; null with the reason (and its place in the text) in *error.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json,
                                                           std::string* error = nullptr);
    // By content path, read once and cached. A missing or broken asset logs one line and gives
    // a controller without states, which animates nothing.
    static std::shared_ptr<const AnimatorController> Load(std::string_view contentPath);
    static void ClearCache();

    const std::vector<AnimClip>& Clips() const { return _clips; }
    const std::vector<AnimState>& States() const { return _states; }
    const std::vector<AnimTransition>& AnyState() const { return _any; }
    int DefaultState() const { return _default; }  // -1 without states
    int FindState(std::string_view name) const;
    // Whether some transition uses this trigger or flag (others are most likely misspelt).
    bool UsesParameter(std::string_view name) const;

private:
    std::vector<AnimClip> _clips;
    std::vector<AnimState> _states;
    std::vector<AnimTransition> _any;
    int _default = -1;
};

// How many value slots a property uses.
int AnimPropertyWidth(AnimProperty property);

}  // namespace Engine
