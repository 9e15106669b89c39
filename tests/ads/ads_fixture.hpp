// A world with a hand-set UTC clock and a content folder of its own for the advertising tests:
// Advance(s) moves the wall clock and runs frames of a quarter of a second, so scaled waits, real
// waits and due times move together unless the test sets the time scale.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/content_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/utc_clock.hpp"
#include "engine/world/world.hpp"

namespace Tests {

class AdsFixture : public Engine::ContentFixture {
protected:
    static constexpr double kStep = 0.25;

    void SetUp() override {
        ContentFixture::SetUp();
        Engine::Prefs::Close();
        now = Engine::UtcClock::TimePoint(std::chrono::hours(24 * 20000));
        Engine::UtcClock::SetSource([this] { return now; });
        Engine::Log::SetQuiet(true);
    }
    void TearDown() override {
        Engine::UtcClock::SetSource(nullptr);
        Engine::Log::SetQuiet(false);
        Engine::Prefs::Close();
        ContentFixture::TearDown();
    }

    // Runs frames covering `seconds` of real time, the wall clock moving with them.
    void Advance(double seconds) {
        int frames = static_cast<int>(std::ceil(seconds / kStep - 1e-9));
        for (int i = 0; i < frames; ++i) Frame(kStep);
    }
    void Frame(double seconds = 1.0 / 60) {
        now += std::chrono::duration_cast<Engine::UtcClock::TimePoint::duration>(
            std::chrono::duration<double>(seconds));
        world.RunFrame(seconds);
    }
    void MoveClock(double seconds) {
        now += std::chrono::duration_cast<Engine::UtcClock::TimePoint::duration>(
            std::chrono::duration<double>(seconds));
    }

    Engine::UtcClock::TimePoint now;
    Engine::World world;
};

}  // namespace Tests
