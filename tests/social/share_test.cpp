/*
 * Checks what sharing hands to the desktop's mail program and what the player is told when none
 * can be started. Init loads the configuration and has to run first, as Share returns false
 * without it. Share then puts the configured picture in the data folder and passes its path to
 * xdg-email along with the text.
 */
#include "core/utils/string_ext.hpp"
#include "engine/data/content.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/button.hpp"
#include "platform/toast.hpp"
#include "social/button_share.hpp"
#include "social/share_controller.hpp"
#include "social_fixture.hpp"
#include "support/recording_program.hpp"

namespace {

class ShareTest : public Tests::SocialFixture {
protected:
    void TearDown() override { SocialFixture::TearDown(); }
};

TEST_F(ShareTest, AttachesTheConfiguredPictureWithTheTextAndTheStoreAddressBelowIt) {
    Share::ShareController::Init();
    const Share::ConfigShare* config = Share::ShareController::Config();
    ASSERT_NE(config, nullptr);
    Tests::RecordingProgram mail("xdg-email");
    // The quotes, the ampersand, the line break and the Cyrillic letters must all arrive unchanged
    // inside the single body argument.
    ASSERT_TRUE(Share::ShareController::Share("Come & play \"now\"!\nПоехали"));
    const auto args = mail.Arguments();
    ASSERT_TRUE(args.has_value());
    const std::filesystem::path image = data / "Image.png";
    EXPECT_EQ(*args, (std::vector<std::string>{"--utf8", "--body",
                                               "Come & play \"now\"!\nПоехали\n" + config->Url(),
                                               "--attach", image.string()}));
    const auto shipped = Engine::Content::ReadText(config->Texture);
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(Tests::ReadFile(image), *shipped);
}

TEST_F(ShareTest, WithoutAConfigurationOrAMailProgramTheButtonSaysNothingOpened) {
    Engine::Log::Capture log;
    EXPECT_FALSE(Share::ShareController::Share("text"));  // Init has not run
    Share::ShareController::Init();
    Tests::TempFolder emptyBin;
    // The fixture has set PATH, so getenv does not return null here. With PATH reduced to an empty
    // folder no xdg-email can be found, whatever the machine has installed.
    const std::string oldPath = std::getenv("PATH");
    ::setenv("PATH", emptyBin.Path().c_str(), 1);
    Engine::Object* object = world->CreateObject("ButtonShare");
    object->AddComponent<Engine::Button>();
    auto* button = object->AddComponent<ButtonShare>();
    Frames(1);
    button->OnClick();
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(log.Contains("xdg-email"));
    EXPECT_EQ(Platform::Toast::Shown(*world), Core::StringExt::Locale("messageNothingOpened"));
}

}  // namespace
