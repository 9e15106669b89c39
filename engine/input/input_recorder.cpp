#include "engine/input/input_recorder.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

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

void InputRecorder::Take(std::int64_t frame, const Input& input) {
    const Vec2 screen = input.ScreenSize();
    for (const InputEvent& e : input.FrameEvents()) {
        using T = InputEvent::Type;
        if ((e.type == T::KeyDown || e.type == T::KeyUp) && e.key == Key::Unknown) continue;
        Json event = Json::object();
        event["frame"] = frame;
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
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // One event a line: a recording stays readable and its changes small.
        out << "{\n \"events\": [";
        for (std::size_t i = 0; i < _events.size(); ++i)
            out << (i ? ",\n  " : "\n  ") << _events[i].dump();
        out << "\n ]\n}\n";
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            if (error) *error = "cannot write the recording " + path;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        if (error) *error = "cannot write the recording " + path;
        return false;
    }
    return true;
}

}  // namespace Engine
