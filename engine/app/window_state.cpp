/*
 * Keeps the window's size and full-screen flag between launches as one small JSON object. The
 * loader takes the values only if all three keys the saver writes are there and well formed, so
 * the two functions must change together.
 */
#include "engine/app/window_state.hpp"

#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/json_reader.hpp"
#include "engine/diag/log.hpp"
#include "engine/files/atomic_file.hpp"

namespace Engine {
namespace {

constexpr const char* kFile = "window.json";
constexpr int kSmallest = 320, kLargest = 16384;  // a remembered size outside is not a window

}  // namespace

std::optional<WindowState> LoadWindowState(const std::filesystem::path& dataDir) {
    const auto path = dataDir / kFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // Text that does not parse becomes a null value, which fails the object test below and ends in
    // the same warning as a missing key.
    const Json j = ParseJson(text.str()).value_or(Json());
    auto whole = [&](const char* name) -> std::optional<int> {
        if (!j.is_object() || !j.contains(name) || !j[name].is_number_integer())
            return std::nullopt;
        // Checked at 64 bits before narrowing: 4294967936 would otherwise wrap to a plausible 640.
        // Both limits themselves pass.
        const auto v = j[name].get<std::int64_t>();
        if (v < kSmallest || v > kLargest) return std::nullopt;
        return static_cast<int>(v);
    };
    const auto width = whole("width"), height = whole("height");
    // With both sizes present, j is known to be an object here.
    if (!width || !height || !j.contains("fullscreen") || !j["fullscreen"].is_boolean()) {
        Log::Warning(path.string() + ": not a window's size; the game opens at its default size");
        return std::nullopt;
    }
    return WindowState{*width, *height, j["fullscreen"].get<bool>()};
}

bool SaveWindowState(const std::filesystem::path& dataDir, const WindowState& state) {
    const Json j = {
        {"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
    const std::string text = j.dump(1) + "\n";
    std::string error;
    // Replacing is allowed because later saves find the earlier file in place.
    if (WriteFileAtomically(dataDir / kFile,
                            {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                            Replace::Allowed, &error))
        return true;
    Log::Warning("the window's size is not remembered: " + error);
    return false;
}

}  // namespace Engine
