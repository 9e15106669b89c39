// Keeps a failed save from being the last word: while the store holds changes that did not reach
// the disk, the surviving object "SaveRetry" tries again every few seconds of real time and shows
// a small "not saved" sign in a corner of the screen.
#pragma once

#include "engine/draw/overlay.hpp"

class SaveRetry : public Engine::OverlayDrawer {
public:
    static constexpr double RetrySeconds = 2;  // real seconds between tries
    static constexpr const char* Sign = "not saved";

    // Start-up initialiser after the first scene ("SaveRetry.Init"): makes the surviving object.
    static void Init();

    void OnOverlay(Engine::Overlay& overlay) override;

protected:
    void OnUpdate() override;

private:
    double _sinceTry = 0;  // real seconds since the last try
};
