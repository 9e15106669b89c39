/*
 * Turns a scene value into its fixed name.
 */
#include "core/scenes/type_scene.hpp"

std::string_view SceneName(TypeScene scene) {
    switch (scene) {
        case TypeScene::Main:
            return "Main";
        case TypeScene::Cars:
            return "Cars";
        case TypeScene::Map:
            return "Map";
        case TypeScene::Level:
            return "Level";
    }
    // Reached only by a value outside the enumeration, say a cast 4.
    return "Main";
}
