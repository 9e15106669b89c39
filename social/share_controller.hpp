// Sharing the game: a configured picture and an invitation with the store address, handed to the
// platform's share sheet. The desktop has none: the picture is written to the data folder and a
// mail draft opens with it attached and the invitation as its text.
#pragma once

#include <string>
#include <string_view>

#include "engine/data/fields.hpp"

namespace Share {

struct ConfigShare {
    std::string Texture;      // content path of the shared picture (PNG)
    std::string _urlAndroid;  // the store address put under the shared text
    std::string _urlIOS;      // kept with the configuration; not used on this platform

    const std::string& Url() const { return _urlAndroid; }
    void Fields(Engine::FieldList& f) {
        f("Texture", Texture)("_urlAndroid", _urlAndroid)("_urlIOS", _urlIOS);
    }
};

class ShareController {
public:
    static constexpr const char* PathResourcesConfig = "Share";
    static constexpr const char* ImageName = "Image.png";

    // Start-up: reads the "Share" configuration; a missing or broken one is logged and sharing
    // does nothing.
    static void Init();
    // Opens the share sheet with the configured picture and `text` + a line break + the store
    // address. `path` is not used. False (with a log line) when nothing could be opened.
    static bool Share(std::string_view text, std::string_view path = {});

    static const ConfigShare* Config();  // null before Init or when it failed
    static void Reset();                 // tests
};

}  // namespace Share
