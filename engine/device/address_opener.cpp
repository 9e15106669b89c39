/*
 * Decides whether an address may be opened and passes it to xdg-open as a single argument.
 * OpenAddress first asks IsOpenableAddress, which tries the check of each allowed scheme until one
 * accepts. Both checks match the scheme, then look at the characters of the rest; the https one
 * goes on to take the host and port apart. A refused address is logged and starts nothing.
 */
#include "engine/device/address_opener.hpp"

#include <algorithm>
#include <string>

#include "engine/device/start_program.hpp"
#include "engine/diag/log.hpp"

namespace Engine {
namespace {

constexpr std::size_t MaxAddressLength = 8192;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Printable ASCII that an address carries as it is; everything else must come percent-encoded.
bool IsAddressCharacter(char c) {
    // Bytes above 0x7f are refused whether char is signed or not: as negative values they fall
    // under the first test, as positive ones under the second.
    if (c <= 0x20 || c >= 0x7f) return false;
    static constexpr std::string_view Excluded = "\"<>\\^`{|}";
    return Excluded.find(c) == std::string_view::npos;
}

bool HasOnlyAddressCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsAddressCharacter(c)) return false;
        // A percent sign needs two hex digits after it. In "a%4" the sign is at 1 and 1 + 2
        // reaches the size 3, so it is refused before reading past the end.
        if (c == '%' &&
            (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])))
            return false;
    }
    return true;
}

// 253 is the longest a DNS name can be in text. A percent sign is refused here, so a host cannot
// be written with escapes.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '.' || host.front() == '-' || host.back() == '-') return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    });
}

bool IsIpv6Literal(std::string_view host) {
    // The shortest literal is "[::]", four characters.
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    const std::string_view inside = host.substr(1, host.size() - 2);
    return std::all_of(inside.begin(), inside.end(),
                       [](char c) { return IsHexDigit(c) || c == ':' || c == '.'; });
}

bool IsHttpsAddress(std::string_view address) {
    constexpr std::string_view Prefix = "https://";
    if (!StartsWithNoCase(address, Prefix)) return false;
    const std::string_view rest = address.substr(Prefix.size());
    if (!HasOnlyAddressCharacters(rest)) return false;
    // The authority ends at the first slash, question mark or hash, or runs to the end without
    // one. From "host:443/a?b" it is "host:443", later split into "host" and "443". An @ in the
    // path is therefore still allowed.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;  // no user part to mislead
    std::string_view host = authority;
    // Brackets are handled first because the colons inside them would be taken for the start of a
    // port.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!after.empty() && (after.front() != ':' || after.size() < 2 ||
                               !std::all_of(after.begin() + 1, after.end(),
                                            [](char c) { return c >= '0' && c <= '9'; })))
            return false;
        return IsIpv6Literal(host);
    }
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
        // Everything after the first colon must be digits, so a second colon, as in "a:1:2", is
        // refused too.
        const std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        host = host.substr(0, colon);
    }
    return IsHostName(host);
}

bool IsMailtoAddress(std::string_view address) {
    constexpr std::string_view Prefix = "mailto:";
    if (!StartsWithNoCase(address, Prefix)) return false;
    const std::string_view rest = address.substr(Prefix.size());
    // A leading hyphen is refused because a program given the recipient could take it for an
    // option.
    return !rest.empty() && rest.front() != '-' && HasOnlyAddressCharacters(rest);
}

}  // namespace

// The length is checked before any scan. An empty `allowed` list refuses every address.
bool IsOpenableAddress(std::string_view address, std::initializer_list<AddressScheme> allowed) {
    if (address.empty() || address.size() > MaxAddressLength) return false;
    for (AddressScheme scheme : allowed) {
        if (scheme == AddressScheme::Https && IsHttpsAddress(address)) return true;
        if (scheme == AddressScheme::Mailto && IsMailtoAddress(address)) return true;
    }
    return false;
}

bool OpenAddress(std::string_view address, std::initializer_list<AddressScheme> allowed) {
    if (!IsOpenableAddress(address, allowed)) {
        // The log gets at most 200 characters with control characters replaced, so a line break in
        // the address cannot begin a log line of its own.
        std::string shown(address.substr(0, 200));
        for (char& c : shown)
            if (c < 0x20 || c == 0x7f) c = '?';
        Log::Warning("OpenAddress: refused an address that is not openable here: \"" + shown +
                     "\"");
        return false;
    }
    // True means that the opener was started, not that the address was shown.
    return StartProgram({"xdg-open", std::string(address)});
}

}  // namespace Engine
