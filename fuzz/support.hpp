// What the fuzz targets share: a quiet log, and a content folder of their own (a copy of the
// game's content, removed at exit) into which a target writes the file it fuzzes, so that the
// input goes through the same reading as the game's own files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Fuzz {

// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Writes `bytes` as the content file `relative` ("config/Game.json") of the fuzzing folder.
void WriteContent(const std::string& relative, std::string_view bytes);

// Fails the run (as a sanitizer would) when `condition` does not hold: a target checks what the
// parser promises, not only that it returns.
void Require(bool condition, const char* what);

}  // namespace Fuzz
