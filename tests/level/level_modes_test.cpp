// The two modes as the level's followers see them: bodies, mode-dependent controls and the mode
// buttons, on a scene built from the real templates.
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "level/level_body.hpp"
#include "level/level_ui.hpp"
#include "level_scene.hpp"

namespace LevelTest {
namespace {

using Engine::BodyType;
using State = Level::State;

// A box that follows the mode with the given body types.
std::string BoxWithTypes(BodyType edit, BodyType game) {
    // The Rigidbody's own type is the same in every case, while the edit types tried are both
    // Static and Kinematic, so a match with each of them right after the spawn can only come from
    // LevelBody.
    return R"({"name": "Box", "components": [
        {"type": "Rigidbody", "fields": {"_bodyType": 2, "_keepAwake": true}},
        {"type": "BoxCollider", "fields": {"_size": [0.5, 0.5]}},
        {"type": "LevelBody", "fields": {"_bodyTypeEdit": )" +
           std::to_string(static_cast<int>(edit)) + R"(, "_bodyTypeGame": )" +
           std::to_string(static_cast<int>(game)) + "}}]}";
}

// Each pointer event runs one frame of the LevelScene world, so tests need no extra frame between
// a press and its release.
class LevelModes : public LevelScene {
protected:
    // The mode buttons on a canvas: the Game button stands in the top right corner.
    Engine::Object* ModeButtons() {
        // The canvas belongs to the current world, so this has to be called again after each
        // NewWorld().
        Engine::Object* canvas = Canvas();
        return Spawn("ui/mode_buttons.json", {}, canvas);
    }
    // Press and release take a frame each at the same point. The frame of the release also
    // delivers the mode event, so the reactions have run when this returns.
    void Click(Engine::Vec2 at) {
        Pointer(Engine::InputEvent::Type::PointerDown, at);
        Pointer(Engine::InputEvent::Type::PointerUp, at);
    }
    // In screen pixels from the top left, this is (1780, 140) on the 1920 x 1080 kScreen; another
    // screen width would need another x.
    static constexpr Engine::Vec2 kModeButton{1920 - 140, 140};
};

TEST_F(LevelModes, BodiesTakeTheirEditTypeWhenMadeAndTheGameTypeAtTheDeliveryAfterTheClick) {
    struct Case {
        const char* name;
        BodyType edit, game;
    };
    // In the last case the type is the same in both modes, so only the rotation and the buttons
    // show that the switch was heard.
    for (const Case& c : {Case{"block", BodyType::Static, BodyType::Dynamic},
                          Case{"kinematic in Edit", BodyType::Kinematic, BodyType::Dynamic},
                          Case{"fixed piece", BodyType::Static, BodyType::Static}}) {
        SCOPED_TRACE(c.name);
        NewWorld();
        Engine::Object* buttons = ModeButtons();
        Engine::Object* box = SpawnJson("box", BoxWithTypes(c.edit, c.game), {0, 3});
        auto* body = box->GetComponent<Engine::Rigidbody>();
        EXPECT_EQ(body->Type(), c.edit) << "Edit applies at creation, without an event";
        // A static body does not move, so speeds are set, and later checked, only for the other
        // types.
        if (c.edit != BodyType::Static) {
            body->SetVelocity({2, 1});
            body->SetAngularVelocity(90);
        }
        // The tilt gives the upright check after the switch something to undo.
        box->SetRotation(30);
        Frames(2);

        Pointer(Engine::InputEvent::Type::PointerDown, kModeButton);
        EXPECT_EQ(body->Type(), c.edit) << "a press is no click";
        EXPECT_TRUE(buttons->Find("ButtonGame")->ActiveSelf());
        // The release clicks at pointer routing; the same frame's delivery pass comes after it.
        Pointer(Engine::InputEvent::Type::PointerUp, kModeButton);
        EXPECT_EQ(body->Type(), c.game);
        EXPECT_FLOAT_EQ(box->Rotation(), 0) << "stood upright";
        if (c.edit != BodyType::Static) {
            // Zero is compared exactly, which leaves no room for a physics step after the
            // reaction: under the scene's gravity a body that is now Dynamic would already have a
            // downward speed.
            EXPECT_EQ(body->Velocity(), (Engine::Vec2{0, 0})) << "stopped";
            EXPECT_EQ(body->AngularVelocity(), 0);
        }
        EXPECT_FALSE(buttons->Find("ButtonGame")->ActiveSelf()) << "shown only in Edit";
        EXPECT_TRUE(buttons->Find("ButtonEdit")->ActiveSelf()) << "shown only in Game";
    }
}

TEST_F(LevelModes, AskingForTheModeTheLevelIsInRunsEveryReactionAgain) {
    // A Game button that stays visible in Game mode, unlike the level's own.
    Engine::Object* canvas = Canvas();
    SpawnJson("again", R"({"name": "Again", "components": [
        {"type": "RectTransform", "fields": {"_sizeDelta": [200, 200]}},
        {"type": "Image"}, {"type": "Button"},
        {"type": "ButtonSwitchMode", "fields": {"_mode": 1}}]})",
              {}, canvas);
    Engine::Object* box =
        SpawnJson("box", BoxWithTypes(BodyType::Static, BodyType::Dynamic), {0, 3});
    auto* body = box->GetComponent<Engine::Rigidbody>();
    const Engine::Vec2 centre{960, 540};
    // This click leaves Edit for Game; the assertion after it makes sure that the later click
    // really asks for the current mode.
    Click(centre);
    ASSERT_EQ(body->Type(), BodyType::Dynamic);
    Frames(20);
    body->SetAngularVelocity(200);
    Frames(5);
    // After 25 frames of free fall the speed is about -4, and the spin has turned the box. Without
    // both, the checks after the second click would pass on a box that never moved.
    ASSERT_LT(body->Velocity().y, -1) << "falling";
    ASSERT_NE(box->Rotation(), 0);

    // The type is Dynamic before and after, so the reset cannot be a side effect of a type change.
    Click(centre);
    EXPECT_EQ(body->Type(), BodyType::Dynamic);
    EXPECT_FLOAT_EQ(box->Rotation(), 0);
    EXPECT_EQ(body->AngularVelocity(), 0);
    EXPECT_GT(body->Velocity().y, -0.5f) << "stopped again (one step of falling at most)";
}

TEST_F(LevelModes, AControlHiddenInOneModeComesBackInTheOther) {
    struct Case {
        bool showOnEdit, showOnGame;
    };
    // A control that starts hidden must still hear the event while inactive, or the case false,
    // true could never show it.
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "edit " << c.showOnEdit << ", game " << c.showOnGame);
        NewWorld();
        Engine::Object* canvas = Canvas();
        Engine::Object* control =
            SpawnJson("control",
                      std::string(R"({"name": "Control", "components": [{"type": "RectTransform"},
                {"type": "LevelUI", "fields": {"_showOnEdit": )") +
                          (c.showOnEdit ? "true" : "false") + R"(, "_showOnGame": )" +
                          (c.showOnGame ? "true" : "false") + "}}]}",
                      {}, canvas);
        EXPECT_EQ(control->ActiveSelf(), c.showOnEdit) << "as made";
        // The round trip is made twice, so a control that comes back once but not again is caught.
        for (State mode : {State::Game, State::Edit, State::Game, State::Edit}) {
            Switch(mode);
            EXPECT_EQ(control->ActiveSelf(), mode == State::Edit ? c.showOnEdit : c.showOnGame)
                << "after the switch to " << static_cast<int>(mode);
        }
    }
}

}  // namespace
}  // namespace LevelTest
