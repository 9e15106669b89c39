// A persistent store of strings and 32-bit integers by key. Reads and writes touch only memory;
// Save() writes every change since the last save to an SQLite file as one durable transaction.
// A damaged file is moved aside and a fresh store begins; an unwritable folder leaves the store
// working in memory, so the game never stops over its preferences.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class KeyValueStore {
public:
    // A string and an integer are different kinds: GetString does not read an integer key and
    // GetInt does not read a string key.
    using Value = std::variant<std::string, std::int32_t>;
    struct Entry {
        std::string Key;
        KeyValueStore::Value Value;
    };

    KeyValueStore();
    ~KeyValueStore();  // Close()
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Closes any open file, then loads the store at `path`, creating it and its folder if missing.
    // Returns true when the store is backed by the file; false when it could only be kept in memory
    // (the reason is logged and Save() will return false).
    bool Open(const std::filesystem::path& path);
    // Saves pending changes, closes the file and empties the store (it then lives in memory only).
    void Close();

    std::string GetString(std::string_view key) const;  // empty when absent or not a string
    std::optional<std::string> TryGetString(std::string_view key) const;
    void SetString(std::string_view key, std::string value);
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    bool HasKey(std::string_view key) const;  // either kind
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every pending set and delete in one transaction, synced before it returns. True when
    // they are on disk, or when the store was never given a file. A failure keeps the changes
    // pending for the next Save() and is logged once until a save succeeds again.
    bool Save();

    // Every key with its value, in key order.
    std::vector<Entry> Entries() const;
    // One entry as a single JSON line: {"key":"...","value":"..."} or with a number value.
    static std::string EntryJson(const Entry& entry);

    bool IsOpen() const { return _db != nullptr; }
    const std::filesystem::path& Path() const { return _path; }

private:
    enum class Outcome { Ok, Damaged, Unavailable };

    bool AcceptKey(std::string_view key, const char* operation) const;
    void Put(std::string_view key, Value value);
    Outcome Connect(std::string& reason);
    void Disconnect();
    Outcome Load(std::string& reason);
    void LoadReadOnly();
    bool MoveAside(std::filesystem::path& movedTo, std::string& reason);
    bool WritePending(std::string& reason);
    void ReportSaveFailure(const std::string& reason);

    std::map<std::string, Value, std::less<>> _values;
    std::set<std::string, std::less<>> _dirty;  // keys set or deleted since the last save
    bool _clearAll = false;                     // DeleteAll() since the last save
    std::filesystem::path _path;                // empty: purely in memory by choice
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _saveFailureLogged = false;
};

}  // namespace Engine
