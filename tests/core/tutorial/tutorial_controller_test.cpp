// Tutorial steps: started while not completed, completed once and remembered under "Tutorial",
// the running steps replayed to late subscribers, and a button kept from presses meanwhile.
#include "core/tutorial/tutorial_controller.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/notifier_events.hpp"
#include "core/tutorial/disable_button_on_tutorial.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/world.hpp"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The numbers are written to the store and appear in the lines of Heard, so Drive reads as 1 in
// the expectations below.
enum class Step { PullBlock = 0, Drive = 1, Shop = 2 };

// Deriving adds no second set of static members: what is reached through Tutorial belongs to
// TutorialController<Step>.
class Tutorial : public Core::TutorialController<Step> {};

// Every delivery of the start and complete events, as "start:N" and "complete:N".
class Heard {
public:
    // Subscribing to the start event may call OnStart at once for steps already running. That
    // works inside the constructor because Lines is built before its body runs.
    Heard() {
        Tutorial::EventStartTutorial.Subscribe(Core::Bind<&Heard::OnStart>(this));
        Tutorial::EventCompleteTutorial.Subscribe(Core::Bind<&Heard::OnComplete>(this));
    }
    // The events outlive this object, so a handler left behind would be called on a destroyed
    // listener. Fresh handlers for the same object and method match the subscribed ones.
    ~Heard() {
        Tutorial::EventStartTutorial.Unsubscribe(Core::Bind<&Heard::OnStart>(this));
        Tutorial::EventCompleteTutorial.Unsubscribe(Core::Bind<&Heard::OnComplete>(this));
    }
    void OnStart(Step s) { Lines.push_back("start:" + std::to_string(static_cast<int>(s))); }
    void OnComplete(Step s) { Lines.push_back("complete:" + std::to_string(static_cast<int>(s))); }
    std::vector<std::string> Lines;
};

class TutorialControllerTest : public testing::Test {
protected:
    // Pending occurrences are delivered first, so whatever their handlers still change is wiped by
    // the two steps after it.
    void SetUp() override {
        Core::NotifierEvents::DeliverPass();
        Engine::Prefs::DeleteAll();
        Tutorial::ResetForTests();
    }
    void TearDown() override {
        Core::NotifierEvents::DeliverPass();
        Tutorial::ResetForTests();
        Engine::Prefs::DeleteAll();
    }
    static void Deliver() { Core::NotifierEvents::DeliverPass(); }
};

TEST_F(TutorialControllerTest, AStepStartsUntilItIsCompletedAndItsCompletionIsStored) {
    Heard heard;
    EXPECT_TRUE(Tutorial::TryStart(Step::Drive));
    EXPECT_TRUE(Tutorial::TryStart(Step::Drive));  // running already: started again
    // Each successful start is listed, even for the same step.
    EXPECT_THAT(Tutorial::Started(), ElementsAre(Step::Drive, Step::Drive));
    Deliver();
    EXPECT_THAT(heard.Lines, ElementsAre("start:1", "start:1"));

    Tutorial::Complete(Step::Drive);  // one completion ends both starts
    Tutorial::Complete(Step::Shop);   // never started
    EXPECT_THAT(Tutorial::Started(), IsEmpty());
    // Shop is recorded although it never ran: completing does not depend on having started.
    EXPECT_EQ(Engine::Prefs::GetString("Tutorial"), R"({"Completed":[1,2]})");
    // Both completions are still queued here, so they are heard at the delivery below and must not
    // be cleared after it.
    heard.Lines.clear();
    Tutorial::Complete(Step::Drive);  // twice: nothing more
    EXPECT_FALSE(Tutorial::TryStart(Step::Drive));
    Deliver();
    EXPECT_THAT(heard.Lines, ElementsAre("complete:1", "complete:2"));
    EXPECT_EQ(Engine::Prefs::GetString("Tutorial"), R"({"Completed":[1,2]})");

    // The next launch reads the completions back; nothing runs any more.
    Tutorial::ResetForTests();
    // The reset emptied the memory but not the store, so this refusal can only come from the
    // record that was read back.
    EXPECT_FALSE(Tutorial::TryStart(Step::Shop));
    EXPECT_TRUE(Tutorial::TryStart(Step::PullBlock));
    EXPECT_THAT(Tutorial::Completed(), ElementsAre(Step::Drive, Step::Shop));
}

TEST_F(TutorialControllerTest, ALateSubscriberHearsTheRunningStepsAtOnceAndInStartOrder) {
    Tutorial::TryStart(Step::Shop);
    Tutorial::TryStart(Step::PullBlock);
    Deliver();  // nobody listened
    Tutorial::TryStart(Step::Drive);
    // Leaves PullBlock and Drive running, in that order; Shop's completion is queued behind
    // Drive's start.
    Tutorial::Complete(Step::Shop);

    Heard late;  // between the start of Drive and its delivery
    EXPECT_THAT(late.Lines, ElementsAre("start:0", "start:1")) << "inside Subscribe";
    Deliver();
    // Drive is heard twice: once replayed inside Subscribe, because it was already running, and
    // once when its queued start arrives. A listener has to cope with such a repeat.
    EXPECT_THAT(late.Lines, ElementsAre("start:0", "start:1", "start:1", "complete:2"));
}

TEST_F(TutorialControllerTest, CleanUpForgetsInMemoryAndTheStoreKeepsTheRecordUntilTheNext) {
    Tutorial::Complete(Step::PullBlock);
    Tutorial::TryStart(Step::Drive);
    Tutorial::CleanUp();
    EXPECT_THAT(Tutorial::Started(), IsEmpty());
    // PullBlock may start again although the store still says it is completed: unlike
    // ResetForTests, CleanUp does not lead to the record being read again.
    EXPECT_TRUE(Tutorial::TryStart(Step::PullBlock));
    EXPECT_EQ(Engine::Prefs::GetString("Tutorial"), R"({"Completed":[0]})");
    Tutorial::Complete(Step::Shop);
    // A completion writes the list held in memory, which no longer contains step 0, so the old
    // record is replaced and not extended.
    EXPECT_EQ(Engine::Prefs::GetString("Tutorial"), R"({"Completed":[2]})");
}

TEST_F(TutorialControllerTest, AnUnreadableRecordCountsAsNoStepCompletedWithOneLogLine) {
    // In turn a text cut off in the middle, an array where an object is needed, and a step given
    // by name instead of by number.
    for (const char* stored : {"{\"Completed\":", "[1,2]", "{\"Completed\":[\"Drive\"]}"}) {
        SCOPED_TRACE(stored);
        // Makes the controller read the text planted below. Without it the Drive completed in the
        // previous round would still be remembered and TryStart would refuse.
        Tutorial::ResetForTests();
        Engine::Prefs::SetString("Tutorial", stored);
        Engine::Log::Capture log;
        EXPECT_TRUE(Tutorial::TryStart(Step::Drive));
        EXPECT_EQ(log.Count("Tutorial"), 1);
        Tutorial::Complete(Step::Drive);
        // The first completion after an unreadable record overwrites it with a valid one.
        EXPECT_EQ(Engine::Prefs::GetString("Tutorial"), R"({"Completed":[1]})");
    }
}

TEST_F(TutorialControllerTest, AButtonIsKeptFromPressesWhileOneOfItsStepsRuns) {
    Engine::World world;
    // No DeliverPass is called in this test; after Init, running a frame of the world delivers the
    // queued events.
    Core::NotifierEvents::Init();
    auto button = [&](const char* name, std::vector<Step> steps) {
        Engine::Object* o = world.CreateObject(name);
        auto* b = o->AddComponent<Engine::Button>();
        o->SetActive(false);  // created, with its steps, when it becomes active
        // The steps have to be set while the object is inactive, because the component checks them
        // when it is created.
        o->AddComponent<Core::DisableButtonOnTutorial<Step>>()->SetTutorials(std::move(steps));
        o->SetActive(true);
        return b;
    };
    Engine::Button* shop = button("Shop", {Step::Shop});
    Tutorial::TryStart(Step::Drive);
    // Drive's start was registered before this button existed, so the button learns of it from the
    // replay on subscribing.
    Engine::Button* drive = button("Drive", {Step::Drive, Step::PullBlock});
    EXPECT_FALSE(drive->Enabled()) << "made while its step runs: disabled during its creation";
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(shop->Enabled()) << "not its step";
    EXPECT_FALSE(drive->Enabled());

    Tutorial::Complete(Step::Drive);
    // The completion is only queued until this frame delivers it. PullBlock, the button's other
    // step, never started and so does not hold it back.
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(drive->Enabled());
    // Only the button's enabled state is switched; its object stays active throughout.
    EXPECT_TRUE(drive->Owner().ActiveSelf());
}

}  // namespace
