#include "engine/input/input_recorder.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/files/atomic_file.hpp"

namespace Engine {
namespace {

constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;

// The shortest decimal that reads back as the same float, so a replay at the recorded screen
// size puts the pointer on exactly the recorded spot.
double Shortest(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) return value;
    *end = '\0';
    return std::strtod(text, nullptr);
}

const char* TypeName(InputEvent::Type type) {
    using T = InputEvent::Type;
    switch (type) {
        case T::PointerDown:
            return "down";
        case T::PointerMove:
            return "move";
        case T::PointerUp:
            return "up";
        case T::TouchDown:
            return "touch_down";
        case T::TouchMove:
            return "touch_move";
        case T::TouchUp:
            return "touch_up";
        case T::KeyDown:
            return "key_down";
        case T::KeyUp:
            return "key_up";
        case T::Quit:
            return "quit";
    }
    return "quit";
}

}  // namespace

void InputRecorder::Take(double seconds, const Input& input) {
    const Vec2 screen = input.ScreenSize();
    // A tenth of a millisecond is far finer than a frame, and keeps the numbers short.
    const double time = std::round(seconds * 10000) / 10000;
    for (const InputEvent& e : input.FrameEvents()) {
        using T = InputEvent::Type;
        if ((e.type == T::KeyDown || e.type == T::KeyUp) && e.key == Key::Unknown) continue;
        Json event = Json::object();
        event["time"] = time;
        event["type"] = TypeName(e.type);
        switch (e.type) {
            case T::TouchDown:
            case T::TouchMove:
            case T::TouchUp:
                event["id"] = e.touchId;
                [[fallthrough]];
            case T::PointerDown:
            case T::PointerMove:
            case T::PointerUp:
                event["x"] = Shortest(screen.x > 0 ? e.position.x * kReferenceWidth / screen.x : 0);
                event["y"] =
                    Shortest(screen.y > 0 ? e.position.y * kReferenceHeight / screen.y : 0);
                break;
            case T::KeyDown:
            case T::KeyUp:
                event["key"] = std::string(KeyName(e.key));
                break;
            case T::Quit:
                break;
        }
        _events.push_back(std::move(event));
    }
}

bool InputRecorder::Save(const std::string& path, std::string* error) const {
    // One event a line: a recording stays readable and its changes small.
    std::string text = "{\n \"events\": [";
    for (std::size_t i = 0; i < _events.size(); ++i)
        text += (i ? ",\n  " : "\n  ") + _events[i].dump();
    text += "\n ]\n}\n";
    std::string why;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (WriteFileAtomically(path, {bytes, text.size()}, Replace::Allowed, &why)) return true;
    if (error) *error = "cannot write the recording " + path + ": " + why;
    return false;
}

}  // namespace Engine
