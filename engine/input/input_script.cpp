/*
 * Turns a JSON list of timed input events into a table keyed by frame, then hands over each
 * frame's share to the input queue. Parse checks every event through Reader, which names the
 * faulty place, and breaks a tap or a drag into plain pointer events. Feed looks up one frame and
 * maps positions from the reference screen or, for world events, through the caller's function.
 * Feed leaves the table unchanged, so one parsed script can be played more than once.
 */
#include "engine/input/input_script.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/data/fields.hpp"
#include "engine/data/json_reader.hpp"

namespace Engine {
namespace {

// Feed divides by these, so changing either one shifts the points of scripts already written.
constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;
// Comes to 5184000 at 60 frames a second; "time" is held to the same limit after its seconds are
// multiplied by 60.
constexpr std::int64_t kMaxFrame = 60LL * 60 * 60 * 24;  // a day of frames is plenty
constexpr double kMaxCoordinate = 1e6;

// Reads the members of one event. It only refers to the event and the caller's error text, so it
// must not outlive either.
struct Reader {
    const Json& e;
    std::string place;
    std::string* error;

    // A fault in "x" of the fourth event reads "name: /events/3/x: missing". The result is always
    // false, so callers can return it directly.
    bool Fail(const std::string& member, const std::string& message) {
        if (error) *error = place + (member.empty() ? "" : "/" + member) + ": " + message;
        return false;
    }
    bool Number(const char* member, double& out) {
        auto it = e.find(member);
        if (it == e.end()) return Fail(member, "missing");
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return Fail(member, "expected a number");
        out = it->get<double>();
        return true;
    }
    // Also keeps the point as written in `x`, `y`: see InputScript::Entry.
    bool Point(const char* xName, const char* yName, Vec2& out) {
        if (!Number(xName, x) || !Number(yName, y)) return false;
        // Pixels of the reference screen or metres of the world: far beyond either is a typo,
        // and past a float's range it would become an infinite pointer.
        for (const auto& [name, value] : {std::pair{xName, x}, std::pair{yName, y}})
            if (std::abs(value) > kMaxCoordinate)
                return Fail(name, "is out of range: it must be between -1000000 and 1000000");
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    // The last point read, in double. It stays at zero for key and quit events, which have no
    // point.
    double x = 0, y = 0;
};

}  // namespace

bool InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(path, text.str(), error);
}

bool InputScript::Parse(const std::string& name, const std::string& text, std::string* error) {
    _events.clear();
    std::string fault;
    std::optional<Json> parsed = ParseJson(text, &fault);
    if (!parsed) {
        if (error) *error = name + ": " + fault;
        return false;
    }
    const Json& root = *parsed;
    if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) {
        if (error) *error = name + ": /events: expected a list of events";
        return false;
    }
    const Json& list = root["events"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        Reader r{e, name + ": /events/" + std::to_string(i), error};
        if (!e.is_object()) return r.Fail("", "expected an object");
        std::int64_t frame = 0;
        if (e.contains("frame")) {
            if (!e["frame"].is_number_integer() || e["frame"].get<std::int64_t>() < 1 ||
                e["frame"].get<std::int64_t>() > kMaxFrame)
                return r.Fail("frame", "expected a frame number from 1");
            frame = e["frame"].get<std::int64_t>();
        } else {
            double seconds = 0;
            // Number may already have written its own message; the one below replaces it, so an
            // event with neither member is told about both.
            if (!r.Number("time", seconds) || seconds < 0 || seconds * 60 > kMaxFrame)
                return r.Fail("time", "expected \"frame\" or a time in seconds");
            // Frames count from 1: 0 seconds is frame 1, and 0.5 seconds is 1 + 30 = frame 31.
            frame = 1 + std::llround(seconds * 60);
        }
        if (!e.contains("type") || !e["type"].is_string()) return r.Fail("type", "expected a text");
        const std::string type = e["type"].get<std::string>();
        using T = InputEvent::Type;
        InputEvent ev;
        bool world = false;
        if (e.contains("world")) {
            if (!e["world"].is_boolean()) return r.Fail("world", "expected true or false");
            world = e["world"].get<bool>();
        }
        // An event at the point last read, or (for the steps of a drag) at its own position.
        auto add = [&](std::int64_t at, bool asRead) {
            // A multimap keeps equal keys in the order of insertion, so events of the same frame
            // are played in the order of the list.
            _events.emplace(
                at, Entry{ev, world, asRead ? r.x : ev.position.x, asRead ? r.y : ev.position.y});
        };
        if (type == "down" || type == "move" || type == "up" || type == "tap" || type == "drag") {
            if (!r.Point("x", "y", ev.position)) return false;
            // Reading "to_x" and "to_y" below overwrites r.x and r.y, so the start of a drag is
            // kept here.
            const double x = r.x, y = r.y;
            if (type == "down") ev.type = T::PointerDown;
            if (type == "move") ev.type = T::PointerMove;
            if (type == "up") ev.type = T::PointerUp;
            if (type == "tap") {
                ev.type = T::PointerDown;
                // The press and the release fall in separate frames: a tap at frame 10 goes down
                // in 10 and up in 11.
                add(frame, true);
                ev.type = T::PointerUp;
                add(frame + 1, true);
                continue;
            }
            if (type == "drag") {
                // Down, a straight move over "frames" frames, then up where it ended.
                Vec2 to;
                if (!r.Point("to_x", "to_y", to)) return false;
                double frames = 10;
                if (e.contains("frames") &&
                    (!r.Number("frames", frames) || frames < 1 || frames > 3600))
                    return r.Fail("frames", "expected 1 to 3600 frames");
                auto n = static_cast<std::int64_t>(frames);
                Vec2 from = ev.position;
                ev.type = T::PointerDown;
                r.x = x;
                r.y = y;
                add(frame, true);
                // With "frame" 5 and 10 frames: down in 5, moves in 6 to 15, up in 16.
                for (std::int64_t k = 1; k <= n; ++k) {
                    ev.type = T::PointerMove;
                    // From x 100 to 300 in 4 frames the moves go to 150, 200, 250 and 300; the
                    // last factor is exactly 1.
                    ev.position =
                        from + (to - from) * (static_cast<float>(k) / static_cast<float>(n));
                    add(frame + k, false);
                }
                ev.type = T::PointerUp;
                // ev.position still holds the last move, so the pointer is released where the drag
                // ended.
                add(frame + n + 1, false);
                continue;
            }
        } else if (type == "touch_down" || type == "touch_move" || type == "touch_up") {
            if (!r.Point("x", "y", ev.position)) return false;
            double id = 0;
            if (!r.Number("id", id)) return false;
            ev.touchId = static_cast<int>(id);
            ev.type = type == "touch_down"   ? T::TouchDown
                      : type == "touch_move" ? T::TouchMove
                                             : T::TouchUp;
        } else if (world) {
            // Tested before the remaining types, so a "world": true on a key, quit or unknown type
            // ends here, while "world": false passes.
            return r.Fail("world", "only pointer and touch events have a place in the world");
        } else if (type == "key_down" || type == "key_up") {
            if (!e.contains("key") || !e["key"].is_string())
                return r.Fail("key", "expected a key name");
            ev.key = KeyFromName(e["key"].get<std::string>());
            if (ev.key == Key::Unknown)
                return r.Fail("key", "unknown key '" + e["key"].get<std::string>() + "'");
            ev.type = type == "key_down" ? T::KeyDown : T::KeyUp;
        } else if (type == "quit") {
            ev.type = T::Quit;
        } else {
            return r.Fail("type", "unknown event type '" + type + "'");
        }
        add(frame, true);
    }
    return true;
}

void InputScript::Feed(std::int64_t frame, Input& input, const WorldToScreen& toScreen) const {
    Vec2 screen = input.ScreenSize();
    auto [begin, end] = _events.equal_range(frame);
    for (auto it = begin; it != end; ++it) {
        // A copy, since the position is replaced below and the stored event must stay as parsed.
        InputEvent e = it->second.event;
        if (it->second.world) {
            std::optional<Vec2> at = toScreen ? toScreen(e.position) : std::nullopt;
            // Without a place on the screen the event is skipped for good; it is not held for a
            // later frame.
            if (!at) continue;
            e.position = *at;
        } else {
            // On a 1280 x 720 screen the point 960, 540 becomes 640, 360. The product is narrowed
            // to float only after the scaling.
            e.position = {static_cast<float>(it->second.x * screen.x / kReferenceWidth),
                          static_cast<float>(it->second.y * screen.y / kReferenceHeight)};
        }
        input.Queue(e);
    }
}

}  // namespace Engine
