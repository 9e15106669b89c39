// A persistent store of strings and 32-bit integers by key. Reads and writes touch only memory;
// Save() writes every change since the last save to an SQLite file as one durable transaction.
// A damaged file, or another program's database, is moved aside and a fresh store begins. A file
// that cannot be written (read-only folder or mount, full disk, a lock held elsewhere) is still
// read, the store works in memory, and every later Save() tries to reach the file again.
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
    // (the reason is logged; what the file holds is loaded if it can be read at all, and Save()
    // returns false until the file can be written, then writes the store back to it). A file
    // that exists but cannot be read at all is never written by this store: Save() keeps
    // failing, so that a fresh start never replaces what the file keeps.
    bool Open(const std::filesystem::path& path);
    // Loads what the store at `path` holds without creating, moving or writing any file there
    // (a private copy is read when the file itself cannot be). The store then lives in memory
    // only. False, with the reason logged, when nothing could be read from an existing file.
    bool OpenReadOnly(const std::filesystem::path& path);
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
    // Changes that are not on disk yet (a store without a file has none).
    bool Unsaved() const { return !_path.empty() && (_clearAll || !_dirty.empty()); }

    // Every key with its value, in key order.
    std::vector<Entry> Entries() const;
    // One entry as a single JSON line: {"key":"...","value":"..."} or with a number value.
    static std::string EntryJson(const Entry& entry);

    bool IsOpen() const { return _db != nullptr; }
    const std::filesystem::path& Path() const { return _path; }

private:
    enum class Outcome { Ok, Damaged, Foreign, Unavailable };

    bool AcceptKey(std::string_view key, const char* operation) const;
    void Put(std::string_view key, Value value);
    // `load`: replace the values in memory by the file's; false when memory is to be written.
    Outcome Connect(std::string& reason, bool load);
    bool Reconnect();
    void Disconnect();
    Outcome Load(sqlite3* db, std::string& reason);
    // From a private copy, else (`direct`) from the file itself opened read-only.
    bool LoadWithoutWriting(const std::filesystem::path& path, std::string& reason, bool direct);
    bool MoveAside(std::string_view why, std::filesystem::path& movedTo, std::string& reason);
    bool KeepAside(const std::string& key, std::string& reason);
    bool WritePending(std::string& reason);
    void ReportSaveFailure(const std::string& reason);

    std::map<std::string, Value, std::less<>> _values;
    std::set<std::string, std::less<>> _dirty;  // keys set or deleted since the last save
    // Keys of rows this store cannot read: the row is copied to a ".replaced-" key before a
    // change of the key overwrites it.
    std::set<std::string, std::less<>> _unreadable;
    bool _clearAll = false;       // DeleteAll() since the last save
    std::filesystem::path _path;  // empty: purely in memory by choice
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _saveFailureLogged = false;
    // The file exists but nothing of it could be read: it is never written in this run.
    bool _fileUnread = false;
};

}  // namespace Engine
