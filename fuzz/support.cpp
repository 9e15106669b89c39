/*
 * Gives the fuzzing process a temporary copy of the content and points the engine's content root
 * at it. LLVMFuzzerInitialize has to run before a target calls WriteContent, which builds its
 * paths from the folder set there. Files written stay until they are overwritten or the folder is
 * removed at exit.
 */
#include "support.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/data/content.hpp"
#include "engine/diag/log.hpp"

namespace Fuzz {
namespace {

namespace fs = std::filesystem;

fs::path& Folder() {
    static fs::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ec;
    if (!Folder().empty()) fs::remove_all(Folder(), ec);
}

}  // namespace

void WriteContent(const std::string& relative, std::string_view bytes) {
    const fs::path file = Folder() / "content" / relative;
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before a loader opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz target check failed: %s\n", what);
    // Abort skips the atexit handlers, so the folder of a failed run stays on disk.
    std::abort();
}

}  // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    Engine::Log::SetQuiet(true);
    std::string pattern = (fs::temp_directory_path() / "nutty-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    Fuzz::Folder() = pattern;
    // Registered after Folder() has built its static path: exit work runs in reverse order, so the
    // path still exists when RemoveFolder reads it.
    std::atexit(Fuzz::RemoveFolder);
    fs::copy(NR_CONTENT_DIR, Fuzz::Folder() / "content", fs::copy_options::recursive);
    Engine::Content::SetRoot(Fuzz::Folder() / "content");
    return 0;
}
