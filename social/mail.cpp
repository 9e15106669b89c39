#include "social/mail.hpp"

#include <vector>

#include "core/utils/string_ext.hpp"
#include "engine/app/app_info.hpp"
#include "engine/data/config_asset.hpp"
#include "engine/device/address_opener.hpp"
#include "engine/device/device_info.hpp"
#include "engine/diag/log.hpp"

namespace Mail {
namespace {

std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t next = text.find(at, from);
        pieces.push_back(text.substr(from, next - from));
        if (next == std::string_view::npos) return pieces;
        from = next + 1;
    }
}

const std::string Hyphens(39, '-');

}  // namespace

std::string Mail::AppName(std::string_view packageIdentifier) {
    const std::size_t dot = packageIdentifier.rfind('.');
    return std::string(dot == std::string_view::npos ? packageIdentifier
                                                     : packageIdentifier.substr(dot + 1));
}

std::string Mail::Escape(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                          byte == '_' || byte == '~';
        if (keep) {
            out += c;
        } else {
            // A space comes out as %20, never "+", which mail programs would show as it is.
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        }
    }
    return out;
}

// Only the part between the first and a second "?" is kept as the query; of its "&"-separated
// pairs only those of exactly one "=" survive, each side escaped.
std::string Mail::SmartEscapeURL(std::string_view url) {
    const std::vector<std::string_view> parts = Split(url, '?');
    if (parts.size() == 1) return std::string(url);
    const std::vector<std::string_view> pairs = Split(parts[1], '&');
    std::string query;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::vector<std::string_view> sides = Split(pairs[i], '=');
        if (sides.size() != 2) continue;
        query += Escape(sides[0]) + "=" + Escape(sides[1]);
        if (i + 1 < pairs.size()) query += "&";
    }
    return std::string(parts[0]) + "?" + query;
}

std::string Mail::Body(const Mail& asset, std::string_view appName) {
    // The localised texts go in before the placeholders are filled, as the format's own lines.
    const std::string format = "\n" + Hyphens + "\n" + Core::StringExt::Locale("dontRemove") +
                               "\n" +
                               "appName:{0}\nPlatform:{1}\nVersion:{2}\nBundleVersion:{3}\n"
                               "Model:{4}\nOperation system:{5}\nMemorySize:{6}\n" +
                               Hyphens + "\n" + Core::StringExt::Locale("enterMessage") + ":\n";
    return Core::StringExt::Format(format, std::string(appName), Engine::PlatformName(),
                                   std::string(Engine::AppVersion()), asset.currentBundleVersion,
                                   Engine::DeviceModel(), Engine::OperatingSystem(),
                                   Engine::MemoryMegabytes());
}

std::string Mail::Address(const Mail& asset) {
    const std::string appName = AppName(Engine::PackageIdentifier());
    const std::string subject = "About " + appName;
    // Each value is escaped whole, so a "?", "&" or "=" in a detail or a translation stays in the
    // message instead of cutting it where SmartEscapeURL would.
    return "mailto:" + asset.mail + "?subject=" + Escape(subject) +
           "&body=" + Escape(Body(asset, appName));
}

bool Mail::Send() {
    Mail asset;
    std::string error;
    if (!Engine::LoadConfig(Path_to_Asset, asset, &error)) {
        Engine::Log::Error("feedback mail: " + error);
        return false;
    }
    return Engine::OpenAddress(Address(asset), {Engine::AddressScheme::Mailto});
}

}  // namespace Mail
