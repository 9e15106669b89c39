// Opens an address (a web page, a mail draft) with the desktop's opener. Only addresses of the
// schemes the caller allows and of a plain, well-formed shape ever reach the opener, and they
// reach it as one argument, so nothing an address holds can become an option or a command.
#pragma once

#include <initializer_list>
#include <string_view>

namespace Engine {

enum class AddressScheme { Https, Mailto };

// True when `address` is of one of the allowed schemes and well formed: "https://" with a host
// of letters, digits, dots and hyphens (or a bracketed IPv6 literal), an optional port, and only
// characters an address may carry unencoded; "mailto:" with a non-empty rest of such characters.
// At most 8192 characters.
bool IsOpenableAddress(std::string_view address, std::initializer_list<AddressScheme> allowed);

// Runs `xdg-open ADDRESS` (looked up on PATH) when the address is openable, without waiting for
// it. Returns false with a log line when it is not, or when the opener cannot be started.
bool OpenAddress(std::string_view address,
                 std::initializer_list<AddressScheme> allowed = {AddressScheme::Https});

}  // namespace Engine
