// Where assets live: every path in content files is relative to the content root (content/ of
// the source tree unless set otherwise). Resolve refuses paths that would leave the root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Content {

const std::filesystem::path& Root();
void SetRoot(std::filesystem::path root);

// The file for a content-relative path such as "art/car.svg", or nothing (with a log line) for
// an empty, absolute or escaping path ("../x", "a/../../x").
std::optional<std::filesystem::path> Resolve(std::string_view relative);

// No content file is read whole beyond this size (the largest picture is well under 1 MiB).
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(32) << 20;

// The whole file as text; nothing (with a log line naming the file) when it cannot be read or
// is larger than kMaxFileBytes.
std::optional<std::string> ReadText(std::string_view relative);

}  // namespace Engine::Content
