#include "engine/kvstore/key_value_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/diag/log.hpp"

namespace Engine {
namespace {

// These numbers are stored in the kind column of existing files, so they must keep their values.
constexpr int KindString = 0;
constexpr int KindInt = 1;

// The value column has no declared type, so SQLite stores what is bound without converting it: the
// text "12" stays text.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)";

void Say(Log::Level level, const std::string& message) {
    Log::Write(level, "key-value store: " + message);
}

std::string ErrorOf(sqlite3* db) {
    // SQLite leaves the handle null when it cannot allocate one, and then there is no connection
    // to ask for a message.
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Whether a failed call means the file itself is broken (move it aside) rather than out of reach.
bool MeansDamaged(int rc) {
    // Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that returns at most one interesting text (a pragma's answer).
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* column = sqlite3_column_text(statement, 0);
            text = column ? reinterpret_cast<const char*>(column) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

// Has a resolution of one second, so two names made within the same second are equal; KeepAside
// and MoveAside add a number when a name is taken.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// rename() that refuses to replace an existing file, so a moved-aside file is never lost.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL comes from a file system without this flag and ENOSYS from a kernel without the call.
    // Other errors, EEXIST among them, are final.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot do it atomically: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // The new name exists before the old one goes, so an interruption here leaves the file under
    // both names rather than under none.
    return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

// Appends to the whole file name without a separator: prefs.db with "-wal" gives prefs.db-wal, the
// name SQLite uses for the log.
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

}  // namespace

KeyValueStore::KeyValueStore() {
    // The log must outlive a store held in a static (Prefs), whose destructor may still log.
    (void)Log::Filter();
}

KeyValueStore::~KeyValueStore() {
    Close();
}

// False does not mean the store is unusable: values can still be read and set in memory. _path is
// set before anything can fail, so that Save knows which file to try again.
bool KeyValueStore::Open(const std::filesystem::path& path) {
    Close();
    _path = path;
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        Say(Log::Level::Error, "cannot create the folder of " + path.string() + " (" +
                                   error.message() + "); keeping preferences in memory only");
        return false;
    }

    std::string reason;
    Outcome outcome = Connect(reason, true);
    if (outcome == Outcome::Damaged || outcome == Outcome::Foreign) {
        // The connection has to let go of the file before it is renamed, or it would still be open
        // on the moved one.
        Disconnect();
        const bool foreign = outcome == Outcome::Foreign;
        const std::string what = foreign ? " is another program's database (" : " is damaged (";
        std::filesystem::path movedTo;
        std::string moveError;
        if (!MoveAside(foreign ? "foreign" : "damaged", movedTo, moveError)) {
            Say(Log::Level::Error, path.string() + what + reason + ") and cannot be moved aside (" +
                                       moveError + "); keeping preferences in memory only");
            return false;
        }
        Say(Log::Level::Error, path.string() + what + reason + "); moved it to " +
                                   movedTo.filename().string() + " and started a fresh store");
        // The name is free now, so this creates an empty database. A second failure of whatever
        // kind is not moved aside again but handled below as a file that cannot be written.
        outcome = Connect(reason, true);
    }
    if (outcome != Outcome::Ok) {
        Disconnect();
        std::string readError;
        std::string read;
        // When no file exists there are no contents to protect: _fileUnread stays false and a
        // later Save may create the file.
        if (std::filesystem::exists(path, error)) {
            // This flag makes Save refuse to write, so that an almost empty map never replaces
            // contents that nobody has read.
            _fileUnread = !LoadWithoutWriting(path, readError, true);
            read = _fileUnread ? "; cannot read it either (" + readError + ")"
                               : "; read its " + std::to_string(_values.size()) + " keys";
        }
        if (_fileUnread)
            Say(Log::Level::Error, "cannot write " + path.string() + " (" + reason + ")" + read +
                                       "; its contents are left as they are for a later launch "
                                       "and preferences are kept in memory only");
        else
            Say(Log::Level::Error,
                "cannot write " + path.string() + " (" + reason + ")" + read +
                    "; keeping preferences in memory only until it can be written");
        return false;
    }
    return true;
}

// Leaves _path empty after Close, so a later Save has no file to write to: it drops the change
// marks and returns true.
bool KeyValueStore::OpenReadOnly(const std::filesystem::path& path) {
    Close();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return true;  // nothing stored yet
    std::string reason;
    // Does not fall back to opening the file itself, as Open does; without a usable private copy
    // the read fails.
    if (LoadWithoutWriting(path, reason, false)) return true;
    Say(Log::Level::Error, "cannot read " + path.string() + " (" + reason + ")");
    return false;
}

void KeyValueStore::Close() {
    // Must come first: Save needs the connection, its prepared statements and _path, all of which
    // are gone below. Without a connection no write is attempted here.
    if (_db && (_clearAll || !_dirty.empty())) Save();
    Disconnect();
    _values.clear();
    _dirty.clear();
    _clearAll = false;
    _unreadable.clear();
    _path.clear();
    _saveFailureLogged = false;
    _fileUnread = false;
}

// Load skips rows with an empty key, so a value stored under one would not come back.
bool KeyValueStore::AcceptKey(std::string_view key, const char* operation) const {
    if (!key.empty()) return true;
    Say(Log::Level::Error, std::string("refused ") + operation + " with an empty key");
    return false;
}

std::string KeyValueStore::GetString(std::string_view key) const {
    return TryGetString(key).value_or(std::string());
}

std::optional<std::string> KeyValueStore::TryGetString(std::string_view key) const {
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    // An integer is not converted to text; the caller sees the same result as for a missing key.
    return std::nullopt;
}

void KeyValueStore::SetString(std::string_view key, std::string value) {
    if (AcceptKey(key, "SetString")) Put(key, std::move(value));
}

// The default also stands in for a key that holds a text, even one made of digits.
std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    if (const auto* number = std::get_if<std::int32_t>(&found->second)) return *number;
    return defaultValue;
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    if (AcceptKey(key, "SetInt")) Put(key, value);
}

// True for either kind of value. A key whose stored value Load could not use counts as missing,
// although its row is still in the file.
bool KeyValueStore::HasKey(std::string_view key) const {
    return _values.contains(key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (!AcceptKey(key, "DeleteKey")) return;
    auto found = _values.find(key);
    if (found == _values.end()) return;
    _values.erase(found);
    // A marked key that is no longer in _values is what tells WritePending to delete the row.
    _dirty.emplace(key);
}

void KeyValueStore::DeleteAll() {
    _values.clear();
    // Emptying the table covers the earlier marks. Keys set afterwards are marked anew and written
    // after the deletion: DeleteAll followed by SetInt("a", 1) leaves just that row.
    _dirty.clear();
    _clearAll = true;
}

void KeyValueStore::Put(std::string_view key, Value value) {
    auto found = _values.find(key);
    if (found == _values.end())
        _values.emplace(std::string(key), std::move(value));
    else
        found->second = std::move(value);
    // Marked even if the new value equals the old one. The lookup first avoids building a string
    // for a key that is marked already.
    if (!_dirty.contains(key)) _dirty.emplace(key);
}

// True means nothing is left to write. After a failure the marks stay, so the next call tries the
// same changes again together with newer ones.
bool KeyValueStore::Save() {
    if (_path.empty()) {
        // Never given a file: there is nothing to be durable against.
        _dirty.clear();
        _clearAll = false;
        return true;
    }
    if (_dirty.empty() && !_clearAll) return true;
    if (_fileUnread) {
        // What this run holds was not read from the file: writing it back would put a fresh
        // start over whatever the file keeps. The next launch reads the file again.
        ReportSaveFailure("its contents could not be read at the start; they are left as they are");
        return false;
    }
    // There is no timer for retries: after a failed start each Save with pending changes makes one
    // attempt.
    if (!_db && !Reconnect()) {
        ReportSaveFailure("the file cannot be opened for writing");
        return false;
    }
    std::string reason;
    if (!WritePending(reason)) {
        ReportSaveFailure(reason);
        return false;
    }
    // Cleared only after the commit; earlier, a failed write would lose track of the changes.
    _dirty.clear();
    _clearAll = false;
    if (std::exchange(_saveFailureLogged, false))
        Say(Log::Level::Info, "saved to " + _path.string() + " again");
    return true;
}

// Connects without loading, since loading would replace the values changed in memory. Marks for
// deleted keys are kept while the present keys are added to them, so both reach the file.
bool KeyValueStore::Reconnect() {
    std::error_code error;
    if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), error);
    std::string reason;
    if (error || Connect(reason, false) != Outcome::Ok) {
        // A failed Connect can leave an open handle, and Save takes a non-null _db as a working
        // connection.
        Disconnect();
        return false;
    }
    // Memory holds what the file held when it was read, with this run's changes: all of it
    // goes back, since the file may have been read from a copy or not at all.
    for (const auto& [key, value] : _values) _dirty.insert(key);
    Say(Log::Level::Info, "can write " + _path.string() + " now");
    return true;
}

// Logs only the first of a row of failures; a successful Save clears the flag, so a later failure
// is reported again.
void KeyValueStore::ReportSaveFailure(const std::string& reason) {
    if (_saveFailureLogged) return;
    _saveFailureLogged = true;
    Say(Log::Level::Error,
        "cannot save to " + _path.string() + " (" + reason + "); changes stay in memory");
}

// Writes the deletion of everything and the marked keys as one transaction, so the file holds
// either the state before or the state after. It leaves _dirty and _clearAll to Save.
bool KeyValueStore::WritePending(std::string& reason) {
    auto fail = [&] {
        // Read before the rollback, which is a call of its own and would replace the connection's
        // last message.
        reason = ErrorOf(_db);
        // SQLite ends the transaction itself on some errors; autocommit is then back on and there
        // is nothing to roll back.
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock at once, so a lock held elsewhere shows here, after the busy
    // timeout, and not halfway through the changes.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (_clearAll && sqlite3_exec(_db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    for (const std::string& key : _dirty) {
        // Runs inside the transaction, so the copy and the replacement are committed together.
        // After a full deletion there is no old row left to copy.
        if (!_clearAll && _unreadable.contains(key) && !KeepAside(key, reason)) return fail();
        auto found = _values.find(key);
        sqlite3_stmt* statement = found == _values.end() ? _delete : _upsert;
        sqlite3_reset(statement);
        // SQLITE_STATIC means SQLite reads the string in place, so neither the key nor the value
        // may change until the bindings are cleared below.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (found != _values.end()) {
            if (const auto* text = std::get_if<std::string>(&found->second)) {
                sqlite3_bind_int(statement, 2, KindString);
                sqlite3_bind_text64(statement, 3, text->data(), text->size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
            } else {
                sqlite3_bind_int(statement, 2, KindInt);
                sqlite3_bind_int(statement, 3, std::get<std::int32_t>(found->second));
            }
        }
        int rc = sqlite3_step(statement);
        // Done before rc is tested, so that after a failure too the statement is neither mid-run
        // nor still pointing at these strings.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc != SQLITE_DONE) return fail();
    }
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    // Waits for the commit: after a rollback the unreadable rows are still in the file and must be
    // kept aside at the next try.
    if (_clearAll) _unreadable.clear();
    for (const std::string& key : _dirty) _unreadable.erase(key);
    return true;
}

// Copies the row inside the database, kind and value untouched, to a free key such as
// volume.replaced-<stamp>, then -2, -3 and so on. The copy is as unreadable as its source, so the
// next Load skips it and remembers it in the same way.
bool KeyValueStore::KeepAside(const std::string& key, std::string& reason) {
    sqlite3_stmt* taken = nullptr;
    sqlite3_stmt* copy = nullptr;
    std::string aside = key + ".replaced-" + UtcStamp();
    int rc = sqlite3_prepare_v2(_db, "SELECT 1 FROM prefs WHERE key = ?1", -1, &taken, nullptr);
    for (int n = 2; rc == SQLITE_OK; ++n) {
        // TRANSIENT makes SQLite take its own copy: `aside` is assigned again below while still
        // bound.
        sqlite3_bind_text64(taken, 1, aside.data(), aside.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc = sqlite3_step(taken);
        sqlite3_reset(taken);
        // No row has this name, so it is free. A row means it is taken, and another code ends the
        // loop as an error.
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
            break;
        }
        if (rc == SQLITE_ROW) rc = SQLITE_OK;
        aside = key + ".replaced-" + UtcStamp() + "-" + std::to_string(n);
    }
    sqlite3_finalize(taken);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(_db,
                                "INSERT INTO prefs (key, kind, value) SELECT ?2, kind, value "
                                "FROM prefs WHERE key = ?1",
                                -1, &copy, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text64(copy, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text64(copy, 2, aside.data(), aside.size(), SQLITE_STATIC, SQLITE_UTF8);
        rc = sqlite3_step(copy) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    sqlite3_finalize(copy);
    if (rc != SQLITE_OK) {
        reason = ErrorOf(_db);
        return false;
    }
    Say(Log::Level::Warning, "the unreadable value of \"" + key + "\" is kept under \"" + aside +
                                 "\" before it is replaced");
    return true;
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(_values.size());
    for (const auto& [key, value] : _values) entries.push_back({key, value});
    return entries;
}

std::string KeyValueStore::EntryJson(const Entry& entry) {
    nlohmann::ordered_json line;
    line["key"] = entry.Key;
    std::visit([&](const auto& value) { line["value"] = value; }, entry.Value);
    // Indent -1 puts everything on one line, as in {"key":"volume","value":7}. Bytes that are not
    // valid UTF-8 become the replacement character; the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

KeyValueStore::Outcome KeyValueStore::Connect(std::string& reason, bool load) {
    auto failed = [&](int rc) {
        reason = ErrorOf(_db);
        return MeansDamaged(rc) ? Outcome::Damaged : Outcome::Unavailable;
    };
    int rc =
        sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(_db, 1);
    // Only another process (a tool, a second copy of the game) holds the lock; a main thread
    // cannot wait long for it.
    sqlite3_busy_timeout(_db, 250);

    std::string answer;
    if ((rc = QueryText(_db, "PRAGMA quick_check", answer)) != SQLITE_OK) return failed(rc);
    if (answer != "ok") {
        // Its report spans lines; the log keeps one line per event.
        for (char& c : answer)
            if (c == '\n') c = ' ';
        reason = "quick_check: " + answer;
        return Outcome::Damaged;
    }
    // Another program's database is not ours to add a table to, nor a table of another shape
    // ours to rewrite: either is moved aside before anything (even the journal mode) changes it.
    if ((rc = QueryText(_db,
                        "SELECT count(*) FROM sqlite_schema WHERE name NOT IN "
                        "('prefs', 'sqlite_autoindex_prefs_1')",
                        answer)) != SQLITE_OK)
        return failed(rc);
    if (answer != "0") {
        reason = "it holds tables that are not the store's";
        return Outcome::Foreign;
    }
    if ((rc = QueryText(_db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", answer)) !=
        SQLITE_OK)
        return failed(rc);
    if (answer != "0") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM prefs", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            reason = ErrorOf(_db);
            return Outcome::Damaged;
        }
    }
    // WAL with a full sync: a commit is on disk before Save() returns, with one sync per commit.
    if ((rc = QueryText(_db, "PRAGMA journal_mode=WAL", answer)) != SQLITE_OK) return failed(rc);
    if (answer != "wal") {
        reason = "cannot use a write-ahead log (journal mode " + answer + ")";
        return Outcome::Unavailable;
    }
    if ((rc = sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(rc);
    // The log is moved into the store every 100 pages (not SQLite's 1000) and then written again
    // from its start: a commit that appends must sync the file's new size and blocks as well,
    // one that overwrites what the log already holds syncs its data only (about half the time
    // a save takes), and a session's saves reach the overwriting soon.
    if ((rc = sqlite3_exec(_db, "PRAGMA wal_autocheckpoint=100", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
        return failed(rc);
    if ((rc = sqlite3_exec(_db, Schema, nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);
    if (load) {
        Outcome loaded = Load(_db, reason);
        if (loaded != Outcome::Ok) return loaded;
    }

    // An update in place rather than INSERT OR REPLACE, whose delete and insert would rewrite the
    // key index and the free list too: fewer pages to log and sync per save.
    const char* upsert =
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO UPDATE "
        "SET kind = excluded.kind, value = excluded.value";
    if ((rc = sqlite3_prepare_v3(_db, upsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr)) !=
        SQLITE_OK)
        return failed(rc);
    const char* remove = "DELETE FROM prefs WHERE key = ?1";
    if ((rc = sqlite3_prepare_v3(_db, remove, -1, SQLITE_PREPARE_PERSISTENT, &_delete, nullptr)) !=
        SQLITE_OK)
        return failed(rc);
    return Outcome::Ok;
}

// Takes the connection as a parameter because LoadWithoutWriting passes one of its own. Old values
// are dropped first, so those of two files never mix.
KeyValueStore::Outcome KeyValueStore::Load(sqlite3* db, std::string& reason) {
    _values.clear();
    _unreadable.clear();
    // A file without the table is a store that was being made when its run ended (a kill
    // between creating the file and its table): it holds nothing yet. With other tables it is
    // not ours.
    std::string tables;
    int rc = QueryText(db,
                       "SELECT count(*) FILTER (WHERE name = 'prefs') || ' ' || count(*) FROM "
                       "sqlite_schema",
                       tables);
    if (rc != SQLITE_OK) {
        reason = ErrorOf(db);
        return MeansDamaged(rc) ? Outcome::Damaged : Outcome::Unavailable;
    }
    // The answer is the number of prefs tables, a space and the number of all entries. A normal
    // store gives "1 2", table and index; "0 0" is an empty file and "0 3" another program's.
    if (tables.rfind("0 ", 0) == 0) {
        if (tables == "0 0") return Outcome::Ok;
        reason = "it holds tables that are not the store's";
        return Outcome::Foreign;
    }
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        reason = ErrorOf(db);
        return MeansDamaged(rc) ? Outcome::Damaged : Outcome::Unavailable;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto bytes = [&](int column) {
            // The data is fetched before the size, the order SQLite advises, since fetching may
            // convert the value. Using the size keeps zero bytes inside a text.
            const char* data = static_cast<const char*>(sqlite3_column_blob(select, column));
            return std::string(data ? data : "", sqlite3_column_bytes(select, column));
        };
        std::string key = bytes(0);
        int kind = sqlite3_column_int(select, 1);
        if (key.empty()) {
            Say(Log::Level::Warning, "skipped a row with an empty key");
        } else if (kind == KindString) {
            _values[key] = bytes(2);
        } else if (kind == KindInt && sqlite3_column_type(select, 2) == SQLITE_INTEGER &&
                   std::in_range<std::int32_t>(sqlite3_column_int64(select, 2))) {
            // The range test makes this cast exact: 2147483647 passes, while 3000000000 goes to
            // the branch below instead of being cut to 32 bits.
            _values[key] = static_cast<std::int32_t>(sqlite3_column_int64(select, 2));
        } else {
            Say(Log::Level::Warning, "skipped key \"" + key + "\": its stored value is not a " +
                                         "string or a 32-bit integer");
            // Remembered so that WritePending copies the row under another key before a new value
            // replaces it.
            _unreadable.insert(key);
        }
    }
    sqlite3_finalize(select);
    // Anything but DONE means the rows ended early. What was read is thrown away, so a partial set
    // is not taken for the whole.
    if (rc != SQLITE_DONE) {
        reason = ErrorOf(db);
        _values.clear();
        _unreadable.clear();
        return MeansDamaged(rc) ? Outcome::Damaged : Outcome::Unavailable;
    }
    return Outcome::Ok;
}

// Loads from a copy in a temporary folder. With `direct` it then tries the file itself, opened
// read-only, if the copy could not be made or loaded.
bool KeyValueStore::LoadWithoutWriting(const std::filesystem::path& path, std::string& reason,
                                       bool direct) {
    // A private copy first: SQLite reads a write-ahead log only through an index file beside
    // it, which a read-only folder cannot hold and which must not appear in a folder only read.
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error) / "nr-prefs-XXXXXX";
    std::string pattern = temp.string();
    // mkdtemp replaces the X's inside `pattern`, which afterwards holds the name of the new
    // folder.
    if (!error && ::mkdtemp(pattern.data())) {
        const std::filesystem::path folder = pattern;
        const std::filesystem::path copy = folder / path.filename();
        const std::filesystem::path wal = WithSuffix(path, "-wal");
        bool copied = std::filesystem::copy_file(path, copy, error);
        // The log may hold commits that are not yet in the main file. It needs the name SQLite
        // expects beside the copy; without a log the main file is enough.
        if (copied && std::filesystem::exists(wal, error))
            copied = std::filesystem::copy_file(wal, WithSuffix(copy, "-wal"), error);
        if (!copied) reason = "cannot copy it: " + error.message();
        sqlite3* db = nullptr;
        Outcome outcome = Outcome::Unavailable;
        if (copied &&
            sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            outcome = Load(db, reason);
        else if (copied)
            reason = ErrorOf(db);
        // Closed before its folder is removed. Closing a null handle does nothing, which covers
        // the case where nothing was copied.
        sqlite3_close(db);
        std::filesystem::remove_all(folder, error);
        if (outcome == Outcome::Ok) return true;
    } else {
        reason = "no room for a copy";
    }
    if (!direct) return false;
    // No room for a copy: the file itself, which serves when no log is pending beside it.
    sqlite3* db = nullptr;
    bool loaded = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                  Load(db, reason) == Outcome::Ok;
    sqlite3_close(db);
    return loaded;
}

void KeyValueStore::Disconnect() {
    // Statements go first: sqlite3_close refuses while any is unfinalized. Null pointers are
    // accepted throughout, so this also cleans up after a Connect that stopped early.
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    sqlite3_close(_db);
    // Save and Close take null as the sign that there is no connection.
    _db = nullptr;
}

// Renames the file and its log with a suffix such as .damaged-<stamp>. The caller must have
// disconnected before this, and must connect again to get a new file.
bool KeyValueStore::MoveAside(std::string_view why, std::filesystem::path& movedTo,
                              std::string& reason) {
    const std::string stamp = "." + std::string(why) + "-" + UtcStamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // The first try has no number; the second ends in -2 and the last possible one in -999.
        std::string suffix = attempt == 1 ? stamp : stamp + "-" + std::to_string(attempt);
        movedTo = WithSuffix(_path, suffix);
        int error = RenameNoReplace(_path, movedTo);
        // The name is taken, by a file moved within the same second for example, so the next
        // number is tried.
        if (error == EEXIST) continue;
        if (error != 0) {
            reason = std::generic_category().message(error);
            return false;
        }
        // The log beside it belongs to the file moved; a fresh store must not replay it.
        std::filesystem::path wal = WithSuffix(_path, "-wal");
        std::error_code missing;
        if (std::filesystem::exists(wal, missing)) {
            // The log gets the same suffix after its own name: prefs.db-wal becomes
            // prefs.db-wal.damaged-<stamp>.
            error = RenameNoReplace(wal, WithSuffix(wal, suffix));
            if (error != 0) {
                reason = "its write-ahead log: " + std::generic_category().message(error);
                return false;
            }
        }
        // The index file only speeds up reading the log and SQLite can rebuild it, so it is
        // deleted, not kept. A missing one is no error here.
        std::filesystem::remove(WithSuffix(_path, "-shm"), missing);
        return true;
    }
    // Reached only when every one of the 999 names was taken; _path has not been moved then.
    reason = "too many damaged copies already";
    return false;
}

}  // namespace Engine
