// The game's scenes and the two styles a transition between them alternates through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class TypeScene : std::int32_t { Main = 0, Cars = 1, Map = 2, Level = 3 };

// A scene's name is its value's name: "Main", "Cars", "Map", "Level".
std::string_view SceneName(TypeScene scene);

enum class TypeSwitching : std::int32_t { Sky = 0, Darkness = 1 };

// The style of the next transition: Sky at start, flipped after every fade-in.
class TypeSwitchingExt {
public:
    static bool IsCurrent(TypeSwitching value) { return _current == value; }
    static TypeSwitching Current() { return _current; }
    static void Next() {
        _current = _current == TypeSwitching::Sky ? TypeSwitching::Darkness : TypeSwitching::Sky;
    }
    static void ResetForTests() { _current = TypeSwitching::Sky; }

private:
    static inline TypeSwitching _current = TypeSwitching::Sky;
};
