// The game's one persistent key-value store, reached from anywhere through static calls. Until
// Open() is given a data folder it keeps everything in memory, which is what tests start from.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/kvstore/key_value_store.hpp"

namespace Engine {

class Prefs {
public:
    static constexpr const char* FileName = "prefs.db";

    // Opens `dataDir`/prefs.db (see KeyValueStore::Open), saving and closing the one before.
    static bool Open(const std::filesystem::path& dataDir);
    // Loads `dataDir`/prefs.db without changing anything there (see KeyValueStore::OpenReadOnly).
    static bool OpenReadOnly(const std::filesystem::path& dataDir);
    // Saves and closes; the store is then empty and in memory again, as tests want to start.
    static void Close();

    static std::string GetString(std::string_view key) { return Store().GetString(key); }
    static std::optional<std::string> TryGetString(std::string_view key) {
        return Store().TryGetString(key);
    }
    static void SetString(std::string_view key, std::string value) {
        Store().SetString(key, std::move(value));
    }
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
    static bool Unsaved() { return Store().Unsaved(); }
    static std::vector<KeyValueStore::Entry> Entries() { return Store().Entries(); }

private:
    static KeyValueStore& Store();
};

}  // namespace Engine
