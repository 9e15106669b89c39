/*
 * Turns content-relative paths into files under one root folder and reads them as text. ReadText
 * goes through Resolve, which refuses paths that climb out of the root and joins the rest to
 * Root(). The root is process-wide state, worked out on first use and replaceable with SetRoot.
 * Refusals and failed opens are logged and return an empty optional.
 */
#include "engine/data/content.hpp"

#include <fstream>
#include <sstream>

#include "engine/diag/log.hpp"

namespace Engine::Content {
namespace {

// An installed game keeps its content beside its executable's prefix (NR_INSTALLED_CONTENT,
// relative to the executable's folder); a game run from its build tree uses the source tree's.
std::filesystem::path DefaultRoot() {
#ifdef NR_INSTALLED_CONTENT
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = (exe.parent_path() / NR_INSTALLED_CONTENT).lexically_normal();
        // If the link cannot be read or the folder does not exist, the build-time directory below
        // is used.
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
#endif
    return NR_CONTENT_DIR;
}

std::filesystem::path& TheRoot() {
    static std::filesystem::path root = DefaultRoot();
    return root;
}

}  // namespace

const std::filesystem::path& Root() {
    return TheRoot();
}

void SetRoot(std::filesystem::path root) {
    TheRoot() = std::move(root);
}

std::optional<std::filesystem::path> Resolve(std::string_view relative) {
    std::filesystem::path rel{std::string(relative)};
    bool escapes = relative.empty() || rel.is_absolute();
    int depth = 0;
    // Normalising folds inner steps first: "a/../b" becomes "b" and passes, while "a/../../x"
    // becomes "../x" and takes the depth to -1.
    for (const auto& part : rel.lexically_normal()) {
        if (part == "..")
            --depth;
        else if (part != ".")
            ++depth;
        // Tested after each part, because "../x" is back at 0 by the end.
        if (depth < 0) escapes = true;
    }
    if (escapes) {
        Log::Error("content path refused: '" + std::string(relative) + "'");
        return std::nullopt;
    }
    return Root() / rel.lexically_normal();
}

std::optional<std::string> ReadText(std::string_view relative) {
    auto path = Resolve(relative);
    if (!path) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    // A failed size query is not reported here; the open below decides whether the file can be
    // read.
    if (!ec && size > kMaxFileBytes) {
        Log::Error("content file " + path->string() + " refused: larger than " +
                   std::to_string(kMaxFileBytes >> 20) + " MiB");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        Log::Error("cannot read content file " + path->string());
        return std::nullopt;
    }
    std::ostringstream text;
    // For an empty file this sets the stream's fail bit, but str() still returns an empty string,
    // so the result is empty text and not nullopt.
    text << in.rdbuf();
    return text.str();
}

}  // namespace Engine::Content
