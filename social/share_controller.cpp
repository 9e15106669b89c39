/*
 * Shares the game by writing the configured picture to the data folder and starting xdg-email with
 * a draft. The configuration sits in one optional, which is empty until Init succeeds and again
 * after Reset. Share checks it first and then goes from step to step, ending with false at the
 * first that fails.
 */
#include "social/share_controller.hpp"

#include <cstdint>
#include <optional>
#include <span>

#include "engine/app/app_info.hpp"
#include "engine/app/startup.hpp"
#include "engine/data/config_asset.hpp"
#include "engine/data/content.hpp"
#include "engine/device/start_program.hpp"
#include "engine/diag/log.hpp"
#include "engine/files/atomic_file.hpp"

namespace Share {
namespace {

std::optional<ConfigShare>& Loaded() {
    static std::optional<ConfigShare> config;
    return config;
}

}  // namespace

void ShareController::Init() {
    // Loaded into a local first, so a failed load cannot leave half-filled values for Config to
    // hand out.
    ConfigShare config;
    std::string error;
    if (!Engine::LoadConfig(PathResourcesConfig, config, &error)) {
        Engine::Log::Error("sharing is off: " + error);
        // A repeated Init that fails also drops the configuration of an earlier one.
        Loaded().reset();
        return;
    }
    Loaded() = std::move(config);
}

const ConfigShare* ShareController::Config() {
    return Loaded() ? &*Loaded() : nullptr;
}

void ShareController::Reset() {
    Loaded().reset();
}

bool ShareController::Share(std::string_view text, std::string_view) {
    const ConfigShare* config = Config();
    if (!config) {
        Engine::Log::Error("Share: no share configuration");
        return false;
    }
    const std::filesystem::path folder = Engine::DataFolder();
    if (folder.empty()) {
        Engine::Log::Error("Share: no data folder for the picture");
        return false;
    }
    auto picture = Engine::Content::ReadText(config->Texture);
    if (!picture) {
        Engine::Log::Error("Share: cannot read the picture " + config->Texture);
        return false;
    }
    // The name is fixed, so each share replaces the picture of the one before.
    const std::filesystem::path image = folder / ImageName;
    std::string error;
    // A view of the bytes picture holds, not a copy: picture has to live until the write is done.
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(picture->data()), picture->size());
    if (!Engine::WriteFileAtomically(image, bytes, Engine::Replace::Allowed, &error)) {
        Engine::Log::Error("Share: cannot write " + image.string() + ": " + error);
        return false;
    }
    const std::string message = std::string(text) + "\n" + config->_urlAndroid;
    return Engine::StartProgram(
        {"xdg-email", "--utf8", "--body", message, "--attach", image.string()});
}

}  // namespace Share

NR_STARTUP(BeforeFirstScene, "ShareController.Init", [] { Share::ShareController::Init(); });
