// JSON from outside the program (content files, stored records, scripts, profiles) read with
// limits: a size, a nesting depth and numbers that fit a double are checked before the tree is
// built, so hostile text can neither exhaust the stack of code that walks the tree nor throw.
// A refusal names the place as "line L, column C" and the fault.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

using Json = nlohmann::ordered_json;

struct JsonLimits {
    std::size_t maxBytes = std::size_t(8) << 20;  // the largest content file is ~32 KiB
    int maxDepth = 128;                           // arrays and objects inside one another
};

// The tree of `text`; nothing, with "line 3, column 7: <fault>" in *error, for text that is not
// JSON or breaks a limit. Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr,
                              const JsonLimits& limits = {});

// The content file at `contentPath` parsed as above; the error starts with the path.
std::optional<Json> ReadContentJson(std::string_view contentPath, std::string* error = nullptr,
                                    const JsonLimits& limits = {});

// "line 3, column 7" for the byte at `offset` (from 0) of `text`; columns count bytes from 1.
std::string TextPlace(std::string_view text, std::size_t offset);

}  // namespace Engine
