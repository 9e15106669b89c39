/*
 * Turns a button press into a numbered PNG in the player's pictures. OnClick only asks for the
 * next frame; the work goes on in OnCaptured, which encodes the picture into androidScreen and
 * checks the storage permission. Save then writes that buffer under the first free name and
 * reports the outcome in a short message. The buffer is the link between the steps, so it has to
 * be filled before Save or OnAllow runs.
 */
#include "social/button_save_screenshot.hpp"

#include <system_error>

#include "ads/ads_controller.hpp"
#include "core/utils/string_ext.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/files/atomic_file.hpp"
#include "engine/image/image.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/weak.hpp"
#include "engine/world/world.hpp"
#include "platform/media_scanner.hpp"
#include "platform/permissions.hpp"
#include "platform/pictures_folder.hpp"

NR_COMPONENT(ButtonSaveScreenshot);

namespace {

// A stored number outside this range was not written by us; counting starts again at 0 then
// (existing pictures are stepped over, never replaced).
constexpr std::int32_t MaxIndex = 1'000'000'000;
// Names tried past existing pictures before giving up.
constexpr int MaxNamesTried = 1000;

}  // namespace

void ButtonSaveScreenshot::Fields(Engine::FieldList& f) {
    f("Name", Name)("NameSaveIndex", NameSaveIndex);
}

void ButtonSaveScreenshot::OnCreate() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonSaveScreenshot::OnClick() {
    Engine::Log::Info("ScreeShot to Android start.");
    // The advertising banner stays out of the picture: hidden for the capture, shown again
    // once the frame has been read.
    Pelluca::Ads::AdsController::ShowBanner();
    Pelluca::Ads::AdsController::HideBanner();
    auto* video = GetWorld().GetSystem<Engine::VideoSystem>();
    if (!video) {
        Engine::Log::Error("screenshot: this world draws nothing");
        // No capture callback will come on this path, so the banner is brought back here instead
        // of in OnCaptured.
        Pelluca::Ads::AdsController::ShowBanner();
    } else {
        // Dropped, not followed, if the button is gone by the time the frame is drawn.
        Engine::Weak<ButtonSaveScreenshot> self(this);
        video->CaptureNextFrame([self](const Engine::Image& picture) {
            if (ButtonSaveScreenshot* button = self.Get()) button->OnCaptured(picture);
        });
    }
    Engine::Log::Info("ScreeShot to Android complite.");
}

void ButtonSaveScreenshot::OnCaptured(const Engine::Image& picture) {
    // Done ahead of the checks below, so a failed read or encoding does not leave the banner
    // hidden.
    Pelluca::Ads::AdsController::ShowBanner();
    if (picture.Empty()) {
        Engine::Log::Error("screenshot: the frame could not be read");
        _toast.showToastOnUiThread(Core::StringExt::Locale("messageNotSavedScreen"));
        return;
    }
    auto png = Engine::EncodePng(picture);
    if (!png) {
        Engine::Log::Error("screenshot: the frame could not be encoded");
        _toast.showToastOnUiThread(Core::StringExt::Locale("messageNotSavedScreen"));
        return;
    }
    androidScreen = std::move(*png);

    using Platform::Permissions;
    if (Permissions::IsGranted(Permissions::WriteExternalStorage)) {
        Save();
        return;
    }
    // When Request returns false the capture ends without a message. Otherwise the permission is
    // looked at again straight away, and the grant is tested before the two kinds of refusal.
    if (!Permissions::Request(Permissions::WriteExternalStorage)) return;
    if (Permissions::IsGranted(Permissions::WriteExternalStorage)) {
        OnAllow();
    } else if (Permissions::Answered() == Permissions::Answer::Denied) {
        OnDeny();
    } else if (Permissions::Answered() == Permissions::Answer::DeniedForever) {
        OnDenyAndNeverAskAgain();
    }
    // Otherwise the player has not answered yet: this capture is dropped, a later press saves.
}

void ButtonSaveScreenshot::OnAllow() {
    Save();
    Engine::Log::Info("Permission OnAllow!");
}

void ButtonSaveScreenshot::OnDeny() {
    Engine::Log::Info("Permission OnDeny!");
}

// Like OnDeny, this only logs: the picture stays in androidScreen, unsaved, and no message is
// shown.
void ButtonSaveScreenshot::OnDenyAndNeverAskAgain() {
    Engine::Log::Info("Permission OnDenyAndNeverAskAgain!");
}

bool ButtonSaveScreenshot::Save() {
    // Shared exit for the failures below: logs the reason, tells the player, and returns false so
    // that a caller can write "return fail(...)".
    const auto fail = [this](const std::string& why) {
        Engine::Log::Error("screenshot not saved: " + why);
        _toast.showToastOnUiThread(Core::StringExt::Locale("messageNotSavedScreen"));
        return false;
    };
    std::int32_t n = Engine::Prefs::GetInt(NameSaveIndex, 0);
    // The limit also keeps n + 1 from overflowing: starting at 999,999,999, the last of 1000 tries
    // stores 1,000,000,999, well within 32 bits. The next save finds that number out of range and
    // starts at 0.
    if (n < 0 || n >= MaxIndex) {
        Engine::Log::Warning("screenshot: the stored picture number " + std::to_string(n) +
                             " is out of range; counting starts at 0");
        n = 0;
    }
    const auto pictures = Platform::PicturesFolder::Path();
    if (!pictures) return fail("there is no pictures folder (no home folder)");
    const std::filesystem::path folder = *pictures / Name;
    std::error_code ec;
    // A folder that already exists is no error here, and with the error code passed in, a failure
    // is reported through ec instead of thrown.
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot make " + folder.string() + ": " + ec.message());

    // With 4 stored and picture 4 already present, the first try stores 5 and finds the name
    // taken; the second stores 6 and writes picture 5.
    for (int tried = 0; tried < MaxNamesTried; ++tried, ++n) {
        const std::filesystem::path path = folder / (Name + std::to_string(n) + ".png");
        // The number moves on before the write, so a failed write never reuses it.
        Engine::Prefs::SetInt(NameSaveIndex, n + 1);
        Engine::Prefs::Save();
        std::string error;
        // Replace::Never makes the write itself the test for a taken name, so there is no gap
        // between checking and writing in which another file could appear.
        if (Engine::WriteFileAtomically(path, androidScreen, Engine::Replace::Never, &error)) {
            Platform::MediaScanner::ScanFile(path, "image/png");
            Engine::Log::Info("Screenshot (" + path.string() + ") saved!");
            _lastSaved = path;
            _toast.showToastOnUiThread(Core::StringExt::Locale("messageDoScreen"));
            return true;
        }
        // Only "exists" leads on to the next number. Another error, such as a full disk, would
        // most likely repeat for each name, so it ends the save at once.
        if (error != "exists") return fail("cannot write " + path.string() + ": " + error);
    }
    return fail("every picture name tried in " + folder.string() + " is taken");
}
