// The pump in a running world: one pass per frame, kept across scene changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/events/notifier_events.hpp"
#include "core/events/type_event.hpp"
#include "engine/app/startup.hpp"
#include "engine/world/object.hpp"
#include "engine/world/world.hpp"
#include "journal_receiver.hpp"

namespace Core {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Testing::Journal;

// Global, so it outlives each test's world and listeners can still unsubscribe while that world is
// torn down.
TypeEvent<int> eventScore{"Test.EventScore"};
Journal journal;

// Subscribes when created and unsubscribes when destroyed, as every scene component does.
class ScoreListener : public Engine::Component {
public:
    void OnScore(int score) {
        journal.push_back(Owner().Name() + ":" + std::to_string(score) + " in frame " +
                          std::to_string(GetWorld().GetTime().FrameCount));
    }

protected:
    // The handler isn't stored: OnDestroy builds an equal one from the same method and object.
    void OnCreate() override { eventScore.Subscribe(Bind<&ScoreListener::OnScore>(this)); }
    void OnDestroy() override { eventScore.Unsubscribe(Bind<&ScoreListener::OnScore>(this)); }
};

class ScoreProducer : public Engine::Component {
protected:
    void OnUpdate() override {
        // Registers once, in the first frame, so a delivery in any later frame shows how long the
        // occurrence waited.
        if (GetWorld().GetTime().FrameCount == 1) eventScore.Register(3);
    }
};

class NotifierEventsPumpTest : public testing::Test {
protected:
    void SetUp() override {
        // The queue is shared by all events and outlives a test, so a leftover occurrence would be
        // delivered into this one. A failed ASSERT here skips the test body.
        ASSERT_TRUE(NotifierEvents::Events().Empty());
        journal.clear();
    }
    void TearDown() override { journal.clear(); }

    Engine::World world;
};

TEST_F(NotifierEventsPumpTest, InitIsAStartUpInitialiserBeforeTheFirstScene) {
    auto names = Engine::Startup::Names(Engine::StartupPhase::BeforeFirstScene);
    EXPECT_NE(std::find(names.begin(), names.end(), "NotifierEvents.Init"), names.end());
}

TEST_F(NotifierEventsPumpTest, EveryFrameDeliversWhatWasQueuedAndReactionsComeAFrameLater) {
    eventScore.Register(1);  // before the pump exists: waits for its first frame
    NotifierEvents::Init();
    NotifierEvents::Init();
    world.CreateObject("listener")->AddComponent<ScoreListener>();
    world.CreateObject("producer")->AddComponent<ScoreProducer>();
    // Neither Init nor creating the objects delivers anything; the queued 1 waits for a frame.
    EXPECT_THAT(journal, IsEmpty());

    world.RunFrame(1.0 / 60);
    world.RunFrame(1.0 / 60);
    world.RunFrame(1.0 / 60);
    // Frame 1 delivers the queued 1, and the producer registers 3 in that same frame but after the
    // pump's pass. Frame 2 delivers the 3, and frame 3 finds nothing left.
    EXPECT_THAT(journal, ElementsAre("listener:1 in frame 1", "listener:3 in frame 2"));
    Engine::Object* pump = world.Find("NotifierEvents");
    ASSERT_NE(pump, nullptr);
    EXPECT_TRUE(pump->KeptAcrossScenes());
    EXPECT_EQ(pump->GetComponents<NotifierEvents>().size(), 1u);
    // The three roots are the pump, the listener and the producer.
    EXPECT_EQ(world.Roots().size(), 3u) << "a second Init must not make a second pump";
}

TEST_F(NotifierEventsPumpTest, AnOccurrenceQueuedAcrossASceneChangeReachesTheNewScene) {
    NotifierEvents::Init();
    world.CreateObject("old scene")->AddComponent<ScoreListener>();
    // Uses up frame 1 with an empty queue, which is why the delivery below is stamped frame 2.
    world.RunFrame(1.0 / 60);

    eventScore.Register(7);
    // The old listener unsubscribes here, while the pump and the queued 7 stay. Handlers are
    // looked up at delivery and not at registration, so the 7 goes to whoever is subscribed by
    // then.
    world.DestroySceneObjects();
    world.CreateObject("new scene")->AddComponent<ScoreListener>();
    world.RunFrame(1.0 / 60);
    EXPECT_THAT(journal, ElementsAre("new scene:7 in frame 2"));
}

}  // namespace
}  // namespace Core
