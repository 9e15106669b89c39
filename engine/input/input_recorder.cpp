#include "engine/input/input_recorder.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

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
