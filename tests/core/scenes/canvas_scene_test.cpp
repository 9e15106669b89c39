// Scene canvases animate their own fades in the sky style only, and never start the switch.
#include "core/scenes/canvas_scene.hpp"

#include <gtest/gtest.h>

#include "core/events/notifier_events.hpp"
#include "core/scenes/type_scene.hpp"
#include "engine/anim/animator.hpp"
#include "engine/world/world.hpp"

namespace {

TEST(CanvasScene, FadesWithTheSkyStyleAndStaysStillInTheDark) {
    // The style is shared beyond this test, so it is reset here to start from Sky and again at the
    // end for whoever runs next.
    TypeSwitchingExt::ResetForTests();
    Engine::World world;
    Engine::Object* canvas = world.CreateObject("Canvas");
    auto* animator = canvas->AddComponent<Engine::Animator>();
    canvas->AddComponent<CanvasScene>();
    bool switched = false;
    // The list has to follow the order in which Next, at the end of the body, moves the style on.
    for (TypeSwitching style : {TypeSwitching::Sky, TypeSwitching::Darkness}) {
        SCOPED_TRACE(static_cast<int>(style));
        // Clears what the Sky pass set; otherwise the Darkness pass would find old triggers.
        animator->ResetTrigger("FadeOut");
        animator->ResetTrigger("FadeIn");
        SwitchingScene::EventFadeOut.Register([&] { switched = true; });
        SwitchingScene::EventFadeIn.Register();
        Core::NotifierEvents::DeliverPass();
        bool sky = style == TypeSwitching::Sky;
        EXPECT_EQ(animator->IsTriggerSet("FadeOut"), sky);
        EXPECT_EQ(animator->IsTriggerSet("FadeIn"), sky);
        EXPECT_FALSE(switched);
        TypeSwitchingExt::Next();
    }
    TypeSwitchingExt::ResetForTests();
}

}  // namespace
