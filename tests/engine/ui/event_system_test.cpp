// Pointer routing: which object hears which pointer event, from input events fed frame by frame.
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/ui/scroll_view.hpp"
#include "ui_test_world.hpp"

namespace Engine::Testing {
namespace {

using Log = std::vector<std::string>;
using T = InputEvent::Type;

// Hears every pointer event except drags and writes "name.event".
class Probe : public Component,
              public PointerDownHandler,
              public PointerUpHandler,
              public PointerClickHandler,
              public PointerEnterHandler,
              public PointerExitHandler {
public:
    // The log is held by reference, so several probes can write into one list and a test can
    // compare the order of events across objects.
    Probe(Log& log, std::string name) : _log(log), _name(std::move(name)) {}
    void OnPointerDown(const PointerEventData&) override { _log.push_back(_name + ".down"); }
    void OnPointerUp(const PointerEventData&) override { _log.push_back(_name + ".up"); }
    void OnPointerClick(const PointerEventData&) override { _log.push_back(_name + ".click"); }
    void OnPointerEnter(const PointerEventData&) override { _log.push_back(_name + ".enter"); }
    void OnPointerExit(const PointerEventData&) override { _log.push_back(_name + ".exit"); }

private:
    Log& _log;
    std::string _name;
};

// Writes the steps of a drag into the shared log and keeps the movement and press point of the
// latest OnDrag for the test to check.
class DragProbe : public Component, public DragHandler {
public:
    DragProbe(Log& log, std::string name) : _log(log), _name(std::move(name)) {}
    // Comes with the press, before it is known whether the pointer will move far enough to drag.
    void OnInitializePotentialDrag(const PointerEventData&) override {
        _log.push_back(_name + ".potential");
    }
    void OnBeginDrag(const PointerEventData& d) override {
        _log.push_back(_name + ".begin");
        // The flag must already be set when the drag begins, not from the first OnDrag on.
        EXPECT_TRUE(d.Dragging);
    }
    void OnDrag(const PointerEventData& d) override {
        _log.push_back(_name + ".drag");
        LastDelta = d.Delta;
        PressPosition = d.PressPosition;
    }
    void OnEndDrag(const PointerEventData&) override { _log.push_back(_name + ".end"); }
    Vec2 LastDelta, PressPosition;

private:
    Log& _log;
    std::string _name;
};

// Two overlapping squares, 'low' drawn first, 'high' over its right half.
struct Overlap : UiWorld {
    Log log;
    // The low square spans x = 860 to 1060 and the high one 960 to 1160, so x = 1000 lies on both
    // and x = 870 on the low one alone.
    UiImage* low = Picture("low", nullptr, {0, 0}, {200, 200});
    UiImage* high = Picture("high", nullptr, {100, 0}, {200, 200});
    // The probes are added here because they need the log and both pictures, which exist by the
    // time the body runs.
    Overlap() {
        low->Owner().AddComponent<Probe>(log, "low");
        high->Owner().AddComponent<Probe>(log, "high");
    }
    void Tap(Vec2 at) {
        Press(at);
        Release(at);
    }
};

TEST(PointerRouting, TopmostRaycastTargetTakesThePress) {
    Overlap ui;
    ui.Tap({1000, 540});  // covered by both
    // The low square hears nothing, though the point lies on it too: the press does not pass
    // through to what is beneath. The enter comes first because the pointer had not been over the
    // square before.
    EXPECT_EQ(ui.log, (Log{"high.enter", "high.down", "high.up", "high.click"}));

    ui.log.clear();
    ui.Tap({870, 540});  // the low square only
    // The mouse still hovers where the last tap ended, so moving to the other square starts with
    // an exit.
    EXPECT_EQ(ui.log, (Log{"high.exit", "low.enter", "low.down", "low.up", "low.click"}));

    // A graphic that is no raycast target lets the pointer through to the one beneath.
    ui.high->SetRaycastTarget(false);
    ui.log.clear();
    ui.Tap({1000, 540});
    // No enter this time: the pointer was already over the low square from the tap before.
    EXPECT_EQ(ui.log, (Log{"low.down", "low.up", "low.click"}));
}

TEST(PointerRouting, LaterCanvasAndHigherLayerAreOnTop) {
    Overlap ui;
    Object* overlay = ui.Scene.CreateObject("Overlay");
    auto* canvas = overlay->AddComponent<Canvas>();
    // Covers the whole window, so which canvas is on top decides who is hit.
    UiImage* cover = ui.Picture("cover", overlay, {0, 0}, {1920, 1080});
    cover->Owner().AddComponent<Probe>(ui.log, "cover");
    ui.Tap({1000, 540});
    // Both canvases are in the same layer here, and the one created later wins.
    EXPECT_EQ(ui.log, (Log{"cover.enter", "cover.down", "cover.up", "cover.click"}));

    // In the Default layer the overlay is drawn before the first canvas (Effects), so beneath.
    canvas->SetLayer(SortingLayer::Default);
    ui.log.clear();
    ui.Tap({1000, 540});
    // The new order takes effect for the hover as well: the cover gets its exit although the
    // pointer has not moved.
    EXPECT_EQ(ui.log, (Log{"cover.exit", "high.enter", "high.down", "high.up", "high.click"}));
}

TEST(PointerRouting, EventsBubbleToTheFirstHandler) {
    UiWorld ui;
    Log log;
    UiImage* panel = ui.Picture("panel", nullptr, {0, 0}, {400, 400});
    panel->Owner().AddComponent<Probe>(log, "panel");
    // The icon has no handler of its own, so what hits it goes up to the panel.
    UiImage* icon = ui.Picture("icon", &panel->Owner(), {0, 0}, {50, 50});
    ui.Press({960, 540});
    ui.Release({960, 540});
    EXPECT_EQ(log, (Log{"panel.enter", "panel.down", "panel.up", "panel.click"}));
    // Hovered gives the topmost graphic's object, not the ancestor that handled the events.
    EXPECT_EQ(ui.Events->Hovered(), &icon->Owner());
}

TEST(PointerRouting, PressAndReleaseInOneFrameStillClick) {
    Overlap ui;
    // Both events wait for the same frame, so they must be worked through one by one; looking just
    // at the button's state at the end of the frame would miss the tap.
    ui.Queue(T::PointerDown, {1000, 540});
    ui.Queue(T::PointerUp, {1000, 540});
    ui.Frame();
    EXPECT_EQ(ui.log, (Log{"high.enter", "high.down", "high.up", "high.click"}));
}

TEST(PointerRouting, ReleaseElsewhereIsNoClickButStillAnUp) {
    Overlap ui;
    ui.Press({1000, 540});
    ui.Release({870, 540});  // on the other square
    // The up goes to the square that took the press, not to the one under the pointer. The hover
    // moves first, so exit and enter come before it, and no click follows because the release was
    // on another object.
    EXPECT_EQ(ui.log, (Log{"high.enter", "high.down", "high.exit", "low.enter", "high.up"}));
}

// One movement, as an offset in pixels from the press, and whether it must become a drag.
struct ThresholdCase {
    Vec2 move;
    bool drag;
};

TEST(PointerRouting, DragThresholdSeparatesClicksFromDrags) {
    // The threshold is 10 pixels of straight-line distance, and exactly 10 already drags. (6, 7.9)
    // is about 9.92 long and stays a click, while (6, 8) is exactly 10 and drags, although neither
    // of its parts reaches 10.
    const ThresholdCase cases[] = {
        {{9, 0}, false},     {{9.9f, 0}, false}, {{6, 7.9f}, false}, {{10, 0}, true},
        {{-10.1f, 0}, true}, {{6, 8}, true},     {{0, -40}, true},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "moved " << c.move.x << ", " << c.move.y);
        UiWorld ui;
        Log log;
        // A button inside something that drags (a scroll view's content).
        UiImage* list = ui.Picture("list", nullptr, {0, 0}, {800, 200});
        // The list can drag but the button cannot, so a single press has two takers: the button
        // for the click and its parent for the drag.
        auto* drag = list->Owner().AddComponent<DragProbe>(log, "list");
        UiImage* button = ui.Picture("button", &list->Owner(), {0, 0}, {100, 100});
        button->Owner().AddComponent<Probe>(log, "button");
        Vec2 start{960, 540};
        ui.Press(start);
        ui.MoveTo(start + c.move);
        ui.Release(start + c.move);
        // The list hears of the possible drag in both cases. Once it has begun, the button still
        // gets its up, before the drag ends, but no click.
        Log expected = c.drag ? Log{"button.enter", "button.down", "list.potential", "list.begin",
                                    "list.drag",    "button.up",   "list.end"}
                              : Log{"button.enter", "button.down", "list.potential", "button.up",
                                    "button.click"};
        EXPECT_EQ(log, expected);
        if (c.drag) {
            // The pointer makes a single move, so the delta of that one OnDrag is the whole
            // offset.
            EXPECT_NEAR(drag->LastDelta.x, c.move.x, 1e-3);
            EXPECT_NEAR(drag->LastDelta.y, c.move.y, 1e-3);
            // The press point stays where the gesture began and does not follow the pointer.
            EXPECT_EQ(drag->PressPosition, start);
        }
    }
}

TEST(PointerRouting, ThresholdIsAdjustableAndWithoutADragHandlerAMoveStillClicks) {
    UiWorld ui;
    Log log;
    UiImage* button = ui.Picture("button", nullptr, {0, 0}, {200, 200});
    button->Owner().AddComponent<Probe>(log, "button");
    ui.Press({960, 540});
    // 40 pixels is well past the default threshold of 10, yet still on the button, which reaches
    // to x = 1060.
    ui.MoveTo({1000, 540});
    ui.Release({1000, 540});
    EXPECT_EQ(log.back(), "button.click") << "nothing would take the drag, so it stays a press";

    log.clear();
    // Now something would take the drag, so it is the raised threshold alone that keeps the same
    // 40-pixel move a click.
    button->Owner().AddComponent<DragProbe>(log, "button");
    ui.Events->SetDragThreshold(50);
    ui.Press({960, 540});
    ui.MoveTo({1000, 540});
    ui.Release({1000, 540});
    // No enter is logged, because the mouse never left the button after the first part.
    EXPECT_EQ(log, (Log{"button.down", "button.potential", "button.up", "button.click"}));
}

TEST(PointerRouting, SecondTouchIsIgnoredWhileTheFirstIsDown) {
    Overlap ui;
    ui.Touch(T::TouchDown, 1, {1000, 540});  // high
    ui.Touch(T::TouchDown, 2, {870, 540});   // low: ignored
    ui.Touch(T::TouchMove, 2, {700, 540});
    ui.Touch(T::TouchUp, 2, {700, 540});
    ui.Press({870, 540});  // the mouse too, while the finger is down
    ui.Release({870, 540});
    // The ignored pointers leave no trace, not even an enter on the low square or an exit from the
    // high one.
    EXPECT_EQ(ui.log, (Log{"high.enter", "high.down"}));
    ui.Touch(T::TouchUp, 1, {1000, 540});
    // A lifted finger hovers over nothing, so the click is followed by an exit; after a mouse
    // release the hover stays.
    EXPECT_EQ(ui.log, (Log{"high.enter", "high.down", "high.up", "high.click", "high.exit"}));

    // Once the first has lifted, a new touch is followed.
    ui.log.clear();
    ui.Touch(T::TouchDown, 2, {870, 540});
    ui.Touch(T::TouchUp, 2, {870, 540});
    EXPECT_EQ(ui.log, (Log{"low.enter", "low.down", "low.up", "low.click", "low.exit"}));
}

TEST(PointerRouting, EnterAndExitFollowThePointerThroughTheHierarchy) {
    UiWorld ui;
    Log log;
    // The bar spans x = 760 to 1160, with a on 810 to 910 and b on 1010 to 1110, which leaves bare
    // bar between them.
    UiImage* bar = ui.Picture("bar", nullptr, {0, 0}, {400, 100});
    bar->Owner().AddComponent<Probe>(log, "bar");
    UiImage* a = ui.Picture("a", &bar->Owner(), {-100, 0}, {100, 100});
    a->Owner().AddComponent<Probe>(log, "a");
    UiImage* b = ui.Picture("b", &bar->Owner(), {100, 0}, {100, 100});
    b->Owner().AddComponent<Probe>(log, "b");

    ui.MoveTo({860, 540});  // onto a
    // Entering a child enters its parent too, the inner object first.
    EXPECT_EQ(log, (Log{"a.enter", "bar.enter"}));
    ui.MoveTo({960, 540});   // the bar between them
    ui.MoveTo({1060, 540});  // onto b
    ui.MoveTo({1300, 540});  // off everything
    // Moving among a, the bare bar and b sends the bar nothing, since the pointer stays within its
    // hierarchy. It gets its exit only when the pointer leaves everything, after the child's own.
    EXPECT_EQ(log, (Log{"a.enter", "bar.enter", "a.exit", "b.enter", "b.exit", "bar.exit"}));
    EXPECT_EQ(ui.Events->Hovered(), nullptr);
}

TEST(PointerRouting, DestroyedTargetMidGestureIsDroppedQuietly) {
    Overlap ui;
    ui.Press({1000, 540});
    ui.Scene.Destroy(&ui.high->Owner());
    // A frame passes between the destruction and the release, with the button still held down.
    ui.Frame();
    ui.Release({1000, 540});  // now over the low square
    // The square that took the press is gone, so its up and click go to nobody. The low square is
    // entered because it now lies under the pointer, but it was not pressed and gets no up or
    // click.
    EXPECT_EQ(ui.log, (Log{"high.enter", "high.down", "low.enter"}));
    // The release must end the gesture even without its target, or the pointer would count as held
    // from then on.
    EXPECT_FALSE(ui.Events->PointerDown());
}

}  // namespace
}  // namespace Engine::Testing
