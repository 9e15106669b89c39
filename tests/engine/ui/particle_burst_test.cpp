// The particle burst: cycles, determinism from the seed, and what it draws.
#include "engine/ui/particle_burst.hpp"

#include <gtest/gtest.h>

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "ui_test_world.hpp"

namespace Engine::Testing {
namespace {

// Runs particle bursts in a small UI world, a sixtieth of a second per frame, and checks their
// clock, their particles and the calls they draw. Bursts on the canvas are set up from JSON
// through Add, which leaves them idle; the first Frame starts them, so the tests step the world
// before they look at particles. Expected times and positions come from counting those frames.
struct Burst : UiWorld {
    ParticleBurst* Add(const std::string& name, Json fields) {
        RectTransform* r = Element(name, nullptr, {200, 100}, {50, 50});
        auto* burst = r->Owner().AddComponent<ParticleBurst>();
        FieldList list;
        burst->Fields(list);
        FieldReader reader(FieldReader::Mode::Strict);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and cannot
        // be used in a function that returns a pointer.
        EXPECT_TRUE(ReadFields(list, fields, reader)) << reader.Error();
        return burst;
    }
};

// The 2 s lifetime outlasts the 0.5 s duration, so the empty list at the end shows that the ending
// burst clears its particles, not that they had expired.
TEST(ParticleBurstEffect, PlaysOnStartAndEndsAfterItsDuration) {
    Burst ui;
    ParticleBurst* burst =
        ui.Add("stars",
               {{"_duration", 0.5}, {"_count", 12}, {"_lifetime", {2, 2}}, {"_speed", {100, 100}}});
    EXPECT_FALSE(burst->IsPlaying());
    ui.Frame();
    ASSERT_TRUE(burst->IsPlaying());
    ASSERT_EQ(burst->Particles().size(), 12u);
    for (const auto& p : burst->Particles()) {
        // Born at the emitter's pivot (canvas space 200, 100), one frame of 100 units/s ago.
        EXPECT_NEAR((p.position - Vec2{200, 100}).Length(), 100.0f / 60, 1e-3);
    }
    // The fields name no sprite, so each particle is drawn as one plain fill.
    auto& calls = ui.Draw();
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_EQ(calls[0].kind, DrawCall::Kind::Fill);
    EXPECT_EQ(burst->Layer(), SortingLayer::Effects);

    // With the frame above this makes 29, or 0.483 s; the next one reaches 30 / 60 = 0.5 s and
    // ends the burst.
    for (int i = 0; i < 28; ++i) ui.Frame();
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_NEAR(burst->PlaybackTime(), 29.0f / 60, 1e-4);
    ui.Frame();
    EXPECT_FALSE(burst->IsPlaying()) << "half a second has passed";
    EXPECT_TRUE(burst->Particles().empty());
    EXPECT_TRUE(ui.Draw().empty());
}

TEST(ParticleBurstEffect, TheSameSeedGivesTheSameBurst) {
    Burst ui;
    Json fields = {{"_seed", 7},
                   {"_count", 30},
                   {"_speed", {50, 400}},
                   {"_size", {5, 40}},
                   {"_lifetime", {0.2, 3}},
                   {"_colorA", "#ff0000"},
                   {"_colorB", "#0000ff80"},
                   {"_gravity", {0, -500}}};
    ParticleBurst* a = ui.Add("a", fields);
    ParticleBurst* b = ui.Add("b", fields);
    fields["_seed"] = 8;
    ParticleBurst* c = ui.Add("c", fields);
    // A third of a second. Lifetimes start at 0.2 s, so some particles may be dead by now and the
    // bursts with different seeds may differ in count, hence the bounds check on c below.
    for (int i = 0; i < 20; ++i) ui.Frame();
    ASSERT_EQ(a->Particles().size(), b->Particles().size());
    ASSERT_FALSE(a->Particles().empty());
    bool differs = a->Particles().size() != c->Particles().size();
    for (std::size_t i = 0; i < a->Particles().size(); ++i) {
        const auto &p = a->Particles()[i], &q = b->Particles()[i];
        EXPECT_EQ(p.position, q.position);
        EXPECT_EQ(p.size, q.size);
        EXPECT_EQ(p.color, q.color);
        EXPECT_GE(p.size, 5);
        EXPECT_LE(p.size, 40);
        if (i < c->Particles().size() && !(p.position == c->Particles()[i].position))
            differs = true;
    }
    EXPECT_TRUE(differs) << "another seed, another burst";

    // Play again: the burst starts over from the seed.
    auto first = a->Particles();
    // The saved list is a copy, so restarting leaves it alone.
    a->Play();
    for (int i = 0; i < 20; ++i) ui.Frame();
    ASSERT_EQ(a->Particles().size(), first.size());
    EXPECT_EQ(a->Particles()[0].position, first[0].position);
}

TEST(ParticleBurstEffect, LoopingBurstBeginsEveryCycleAfresh) {
    Burst ui;
    ParticleBurst* burst = ui.Add(
        "loop", {{"_duration", 0.24}, {"_loop", true}, {"_count", 5}, {"_lifetime", {0.1, 0.1}}});
    std::vector<int> cycleStarts;
    float last = 0;
    // Frame 15 is at 0.25 s, so the second cycle begins 0.01 s in and the third is due at 0.48 s,
    // reached on frame 29. Restarting from zero instead would give 15, 30, 45, 60.
    for (int frame = 1; frame <= 61; ++frame) {
        ui.Frame();
        // The clock falls back only when a cycle wraps. Particles live 0.1 s, so the previous
        // batch has long expired by then.
        if (burst->PlaybackTime() < last) {
            cycleStarts.push_back(frame);
            EXPECT_EQ(burst->Particles().size(), 5u) << "a new batch, the old one gone";
        }
        last = burst->PlaybackTime();
    }
    // 0.24 s cycles at 60 frames a second: the time carried over decides each start.
    EXPECT_EQ(cycleStarts, (std::vector<int>{15, 29, 44, 58}));
    EXPECT_TRUE(burst->IsPlaying());
    burst->Stop();
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_TRUE(burst->Particles().empty());
}

TEST(ParticleBurstEffect, OutsideACanvasItSaysSoOnceAndDrawsNothing) {
    UiWorld ui;
    Object* loose = ui.Scene.CreateObject("loose");
    auto* burst = loose->AddComponent<ParticleBurst>();
    ui.Frame();
    ASSERT_TRUE(burst->IsPlaying());
    // Capturing starts after the frame, so the one message counted comes from the two draws.
    Log::Capture log;
    EXPECT_TRUE(ui.Draw().empty());
    ui.Draw();
    EXPECT_EQ(log.Count("not inside a canvas"), 1);
}

}  // namespace
}  // namespace Engine::Testing
