/*
 * Checks Game::Unsaved on each update and calls Game::RetrySave once enough time has built up; the
 * same check decides whether the sign is drawn.
 */
#include "game/save_retry.hpp"

#include "core/utils/string_ext.hpp"
#include "engine/app/startup.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_STARTUP(AfterFirstScene, "SaveRetry.Init", [] { SaveRetry::Init(); });

void SaveRetry::Init() {
    auto* world = Engine::World::Current();
    // A repeated call finds the existing component and stops, so two timers never run side by
    // side.
    if (!world || world->FindComponent<SaveRetry>()) return;
    Engine::Object* o = world->CreateObject("SaveRetry");
    world->KeepAcrossScenes(o);
    o->AddComponent<SaveRetry>();
}

void SaveRetry::OnUpdate() {
    if (!Game::Unsaved()) {
        // Cleared while all is saved, so the next failure waits the full RetrySeconds before its
        // first retry.
        _sinceTry = 0;
        return;
    }
    _sinceTry += GetWorld().GetTime().UnscaledDeltaTime;
    if (_sinceTry < RetrySeconds) return;
    _sinceTry = 0;
    Game::RetrySave();
}

void SaveRetry::OnOverlay(Engine::Overlay& overlay) {
    if (!Game::Unsaved()) return;
    // Small, at the top between the corner buttons of every scene: a parent can tell, a child
    // plays on.
    const Engine::Vec2 screen = overlay.ScreenSize();
    const float height = screen.y * 0.035f;
    // On a screen 1000 high, height is 35 and the box is 231 by 45.5, centred across.
    const Engine::Rect area{(screen.x - height * 6.6f) / 2, height * 0.4f, height * 6.6f,
                            height * 1.3f};
    overlay.Box(area, {0, 0, 0, 0.45f});
    overlay.Label({area.x, area.y + height * 0.15f, area.w, area.h}, Core::StringExt::Locale(Sign),
                  height * 0.8f, {1, 1, 1, 0.9f}, Engine::TextAlign::Center);
}
