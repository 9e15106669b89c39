// The feedback mail: the player's mail program opens a message to the support address whose
// subject names the game and whose body carries the game's and the device's details above the
// place where the player writes.
#pragma once

#include <string>
#include <string_view>

#include "engine/data/fields.hpp"

namespace Mail {

class Mail {
public:
    static constexpr const char* Path_to_Asset = "Mail";

    std::string mail;              // the support address
    int currentBundleVersion = 0;  // the build number

    void Fields(Engine::FieldList& f) {
        f("mail", mail)("currentBundleVersion", currentBundleVersion);
    }

    // Opens the feedback mail; nothing (with a log line) without a usable "Mail" asset. False
    // when nothing was opened.
    static bool Send();

    // The "mailto:" address Send opens, for the asset's values and this device.
    static std::string Address(const Mail& asset);
    // The body's text before escaping.
    static std::string Body(const Mail& asset, std::string_view appName);

    // "app" of "games.nutty.app"; the whole identifier when it has no dot.
    static std::string AppName(std::string_view packageIdentifier);

    // Escapes the query of an address pair by pair (see the source for the exact rule).
    static std::string SmartEscapeURL(std::string_view url);
    // Percent-encodes every byte but letters, digits and "-._~"; a space becomes "%20".
    static std::string Escape(std::string_view text);
};

}  // namespace Mail
