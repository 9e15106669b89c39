// The help hand on the real Level scene: shown after a period without a drag on the first five
// levels, gliding from the third or fourth palette button towards the middle, hidden by a drag
// or a pull and re-armed only at the next period's end; never on level 6. And the drag
// threshold that follows the screen height.
#include "level/help_hand.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/event_system.hpp"
#include "level/button_block.hpp"
#include "level/help_hand_move.hpp"
#include "level/level_block.hpp"
#include "level_runner.hpp"

namespace {

using Engine::InputEvent;

class HelpHandTest : public LevelTest::LevelRunner {
protected:
    Engine::Object* Hand() { return World().FindComponent<HelpHand>()->handObj.Get(); }
    bool Shown() { return Hand()->ActiveInHierarchy(); }
    Engine::Object* Content() { return World().FindComponent<ButtonBlock>()->Owner().Parent(); }
};

TEST_F(HelpHandTest, OnTheFirstLevelTheHandComesAfterFiveSecondsAndGlidesFromAButton) {
    Open(1);
    Seconds(4.8);
    EXPECT_FALSE(Shown());
    Seconds(0.3);
    ASSERT_TRUE(Shown());

    auto* move = Hand()->GetComponent<HelpHandMove>();
    const auto& buttons = Content()->Children();
    ASSERT_GE(buttons.size(), 4u) << "the first level offers four kinds";
    const Engine::Object* from = move->ObjDrag();
    EXPECT_TRUE(from == buttons[2] || from == buttons[3]);
    // The middle of the canvas, where the hand glides to.
    const Engine::Vec2 middle = move->WhereDrag();
    EXPECT_NEAR(middle.x, 0, 1e-3);
    EXPECT_NEAR(middle.y, 0, 1e-3);

    float last = (Hand()->Position() - middle).Length();
    EXPECT_GT(last, 100) << "it starts down on the palette";
    Frames(10);
    float now = (Hand()->Position() - middle).Length();
    EXPECT_NEAR(last - now, 10 * move->speed, 0.5f) << "two units a frame";
    // On arrival it jumps back to its button and goes again.
    Seconds(10);
    EXPECT_TRUE(Shown());
    EXPECT_LT((Hand()->Position() - middle).Length(), last + 1);
}

TEST_F(HelpHandTest, ADragOneSecondBeforeAPeriodEndsHidesItForThatPeriodAndTheNext) {
    Open(1);
    Seconds(4);
    // A block pulled out of the palette, as a finger does it.
    const Engine::Vec2 button = Centre(*Content()->Children()[0]);
    Pointer(InputEvent::Type::PointerDown, button);
    Pointer(InputEvent::Type::PointerMove, button + Engine::Vec2{0, -30});
    Pointer(InputEvent::Type::PointerMove, button + Engine::Vec2{0, -200});
    Pointer(InputEvent::Type::PointerUp, button + Engine::Vec2{0, -200});
    Seconds(5.5);  // 9.5 s: the end at 5 s only re-armed
    EXPECT_FALSE(Shown());
    Seconds(0.6);
    EXPECT_TRUE(Shown()) << "the following period passed without a drag";

    // Shown, the hand goes at the start of a drag of a placed block.
    LevelBlock::EventMoveItem.Register(true);
    Frames(1);
    EXPECT_FALSE(Shown());
    LevelBlock::EventMoveItem.Register(false);  // the end of a drag changes nothing
    Seconds(4.9);
    EXPECT_FALSE(Shown());
    Seconds(5.2);
    EXPECT_TRUE(Shown());
}

TEST_F(HelpHandTest, WithFewerThanFourButtonsItStartsFromTheLastOne) {
    Open(1);
    Engine::Object* content = Content();
    for (std::size_t keep : {3u, 2u, 1u, 0u}) {
        SCOPED_TRACE(keep);
        const std::vector<Engine::Object*> buttons = content->Children();
        for (std::size_t i = keep; i < buttons.size(); ++i) World().Destroy(buttons[i]);
        Frames(1);
        ASSERT_EQ(content->Children().size(), keep);
        auto* move = Hand()->GetComponent<HelpHandMove>();
        // Each showing picks again; with index 2 or 3 drawn at random, try it a few times.
        for (int shown = 0; shown < 8; ++shown) {
            Hand()->SetActive(false);
            Hand()->SetActive(true);
            if (keep == 0) {
                EXPECT_EQ(move->ObjDrag(), nullptr);
            } else {
                EXPECT_EQ(move->ObjDrag(), content->Children().back());
                EXPECT_EQ(Hand()->Position(), content->Children().back()->Position());
            }
        }
        Frames(5);  // gliding with or without a button to return to
    }
}

TEST_F(HelpHandTest, FromTheSixthLevelOnThereIsNoHand) {
    Open(6);
    Seconds(16);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(World().FindComponent<HelpHand>()->NeedShowHelp());
}

TEST_F(HelpHandTest, TheDragThresholdIsAShareOfTheScreenHeight) {
    for (auto [height, pixels] : {std::pair{720, 10}, std::pair{1080, 15}, std::pair{540, 7}}) {
        SCOPED_TRACE(height);
        Open(1, height * 16 / 9, height);
        EXPECT_EQ(World().GetSystem<Engine::EventSystem>()->DragThreshold(), pixels);
        TearDown();
    }
}

}  // namespace
