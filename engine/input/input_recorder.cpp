#include "engine/input/input_recorder.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/files/atomic_file.hpp"

namespace Engine {
namespace {

constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;

// A pixel on the reference screen, so that a replay at the recorded screen size (which scales
// in double) puts the pointer on exactly the recorded spot: the shortest decimal that does so,
// a whole pixel where one does.
double Reference(float pixel, float reference, float screen) {
    if (!(screen > 0)) return 0;
    const double value = static_cast<double>(pixel) * reference / screen;
    auto replays = [&](double v) { return static_cast<float>(v * screen / reference) == pixel; };
    for (int digits = 0; digits <= 6; ++digits) {
        const double scale = std::pow(10.0, digits);
        const double shorter = std::round(value * scale) / scale;
        if (replays(shorter)) return shorter;
    }
    return value;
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
                event["x"] = Reference(e.position.x, kReferenceWidth, screen.x);
                event["y"] = Reference(e.position.y, kReferenceHeight, screen.y);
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
