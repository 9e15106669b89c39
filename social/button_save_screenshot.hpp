// The screenshot button: the next frame (without the advertising banner) is saved as a PNG into
// a folder of the player's pictures under a running number, and a short message confirms it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/image/image.hpp"
#include "engine/world/component.hpp"
#include "social/toast_message.hpp"

class ButtonSaveScreenshot : public Engine::Component {
public:
    std::string Name = "NuttyRoads";                // picture folder and file prefix
    std::string NameSaveIndex = "IndexScreenshot";  // store key of the next picture's number
    std::vector<std::uint8_t> androidScreen;        // PNG of the last capture

    void Fields(Engine::FieldList& f) override;

    // The reactions to the permission's answer.
    void OnAllow();
    void OnDeny();
    void OnDenyAndNeverAskAgain();

    // Where the last save went; empty when none succeeded yet.
    const std::filesystem::path& LastSaved() const { return _lastSaved; }

    void OnClick();

protected:
    void OnCreate() override;

private:
    void OnCaptured(const Engine::Image& picture);
    bool Save();

    ToastMessage _toast;
    std::filesystem::path _lastSaved;
};
