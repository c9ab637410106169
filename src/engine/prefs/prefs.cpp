#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>
#include <variant>

#include "engine/core/log.h"

namespace engine::Prefs {
namespace {

namespace fs = std::filesystem;

// A busy store is waited for this many times, each up to SQLite's busy wait.
constexpr int kBusyAttempts = 3;
constexpr int kBusyWaitMs = 2000;

// Every value the game has read or written this run, so reads never touch the disk and a
// write that failed to reach the file is still seen by the rest of the run.
using Value = std::variant<int, std::string>;

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::string file;  // "" for the in-memory fallback
    std::map<std::string, Value> values;
    bool writable = false;     // writes can reach the file
    bool writeFailed = false;  // a write of this run did not reach the file
    std::string error;         // why the last open failed
};
Store store;

std::string sqliteError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

void closeDb(Store& s) {
    if (s.upsert) sqlite3_finalize(s.upsert);
    s.upsert = nullptr;
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : sqliteError(db);
    sqlite3_free(msg);
    return false;
}

// 1 when the prefs table is there, 0 when not, -1 when the file could not be read.
int tableExists(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &st,
                           nullptr) != SQLITE_OK)
        return -1;
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
}

// Checks the file's structure, sets the durability options and loads every entry.
bool prepareAndLoad(Store& s, std::string& error) {
    sqlite3_busy_timeout(s.db, kBusyWaitMs);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        error = sqliteError(s.db);
        return false;
    }
    int rc = sqlite3_step(st);
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(st, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                              : std::string();
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) {
        error = sqliteError(s.db);
        return false;
    }
    if (verdict != "ok") {
        error = "integrity check: " + verdict;
        return false;
    }
    // WAL with a full sync on every commit: a write that returned is on the disk. A file
    // SQLite could open only for reading is read as it stands.
    s.writable = sqlite3_db_readonly(s.db, "main") == 0;
    if (s.writable) {
        if (!exec(s.db, "PRAGMA journal_mode=WAL", error)) return false;
        if (!exec(s.db, "PRAGMA synchronous=FULL", error)) return false;
        if (!exec(s.db,
                  "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
                  "integer INTEGER, text TEXT)",
                  error))
            return false;
    } else if (int table = tableExists(s.db); table <= 0) {
        if (table < 0) {
            error = sqliteError(s.db);
            return false;
        }
        s.values.clear();
        return true;  // a fresh, unwritable store: nothing to read
    }

    if (sqlite3_prepare_v2(s.db, "SELECT key, kind, integer, text FROM prefs", -1, &st, nullptr) !=
        SQLITE_OK) {
        error = sqliteError(s.db);
        return false;
    }
    s.values.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (!key || !kind) continue;
        std::string k(key, sqlite3_column_bytes(st, 0));
        if (std::string_view(kind) == "integer") {
            s.values[k] = int(sqlite3_column_int64(st, 2));
        } else {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
            s.values[k] = std::string(t ? t : "", t ? sqlite3_column_bytes(st, 3) : 0);
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = sqliteError(s.db);
        return false;
    }
    if (!s.writable) return true;
    if (sqlite3_prepare_v2(s.db,
                           "INSERT INTO prefs (key, kind, integer, text) VALUES (?1, ?2, ?3, ?4) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, integer = excluded.integer, "
                           "text = excluded.text",
                           -1, &s.upsert, nullptr) != SQLITE_OK) {
        error = sqliteError(s.db);
        return false;
    }
    return true;
}

// What opening a store file came to. Only Damaged lets the file be moved aside: a store
// that is busy, unreadable or unwritable still holds the player's progress.
enum class Outcome {
    Ready,       // read, and writable
    ReadOnly,    // read, but writes cannot reach it
    Damaged,     // SQLite says it is no database, malformed, or not our table
    Busy,        // another program holds it locked
    Unreadable,  // it exists but cannot be read (permissions, a journal that is a folder, I/O)
    NoFile,      // there is none and none can be made
};

Outcome classify(int code, const std::string& file) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a table of another shape: not our store
            return Outcome::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        case SQLITE_READONLY:
            return Outcome::ReadOnly;
        default: {
            std::error_code ec;
            return fs::exists(file, ec) ? Outcome::Unreadable : Outcome::NoFile;
        }
    }
}

// A file name as an SQLite URI path: everything but unreserved characters and '/' is
// percent-encoded, so a '?', '#' or '%' in the data folder cannot turn into URI options.
std::string uriPath(const std::string& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char ch : file) {
        if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out += char(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

// Opens and loads the file with `flags`; the outcome, with the reason in `error`.
Outcome openWith(Store& s, const std::string& name, int flags, const std::string& file, std::string& error) {
    int rc = sqlite3_open_v2(name.c_str(), &s.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = sqliteError(s.db);
        closeDb(s);
        return classify(rc, file);
    }
    if (!prepareAndLoad(s, error)) {
        // An integrity verdict other than "ok" leaves SQLITE_OK as the last code.
        int code = error.rfind("integrity check", 0) == 0 ? SQLITE_CORRUPT : sqlite3_extended_errcode(s.db);
        closeDb(s);
        return classify(code, file);
    }
    return s.writable ? Outcome::Ready : Outcome::ReadOnly;
}

Outcome openFile(Store& s, const std::string& file, std::string& error) {
    Outcome outcome = openWith(s, file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, file, error);
    if (outcome != Outcome::ReadOnly || s.db) return outcome;
    // SQLite opened the file for reading only but could not read it: a store in WAL mode
    // needs its shared-memory file, which a folder we may not write to cannot hold. With no
    // write-ahead journal beside it the file alone is the whole store, so it is read as an
    // unchanging snapshot (nothing of ours writes to it this run). A journal we cannot use
    // may hold the latest progress: that store is refused as unreadable instead of being
    // shown without it.
    std::error_code ec;
    if (fs::exists(file + "-wal", ec) && fs::file_size(file + "-wal", ec) > 0) {
        error = "its write-ahead journal " + file + "-wal cannot be read without writing beside it";
        return Outcome::Unreadable;
    }
    std::string snapshotError;
    outcome = openWith(s, uriPath(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file,
                       snapshotError);
    if (outcome == Outcome::ReadOnly) return outcome;
    error += "; read as a snapshot: " + snapshotError;
    return outcome == Outcome::Ready ? Outcome::Unreadable : outcome;
}

std::string stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Keeps a damaged store (and its journal files) next to the new one for whoever wants to
// look at it later. Returns the name it was kept under.
constexpr const char* kJournals[] = {"-wal", "-shm"};

// SQLite removes a journal it cannot use when it closes the file, so the journals are
// linked under a second name before the store is opened, to be kept if it proves damaged.
void holdJournals(const std::string& file) {
    for (const char* suffix : kJournals) {
        std::error_code ec;
        fs::remove(file + suffix + ".held", ec);
        if (fs::exists(file + suffix)) fs::create_hard_link(file + suffix, file + suffix + ".held", ec);
    }
}
void releaseJournals(const std::string& file) {
    for (const char* suffix : kJournals) {
        std::error_code ec;
        fs::remove(file + suffix + ".held", ec);
    }
}

// The name the damaged store was kept under, or "" when it could not be moved (logged).
std::string moveAside(const std::string& file) {
    std::string base = file + ".damaged-" + stamp();
    std::string target = base;
    for (int n = 2; fs::exists(target); n++) target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        log::error("prefs: could not move the damaged store ", file, " aside: ", ec.message());
        releaseJournals(file);
        return "";
    }
    for (const char* suffix : kJournals) {
        std::string from = file + suffix + ".held";
        if (!fs::exists(from)) from = file + suffix;
        if (!fs::exists(from)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) log::error("prefs: could not move ", from, " aside: ", ec.message());
        fs::remove(file + suffix, ec);
    }
    releaseJournals(file);
    return target;
}

// Values for this run only: reads work, every write reports failure.
bool openMemory(Store& s) {
    std::string error;
    s.file.clear();
    bool ok = openFile(s, ":memory:", error) == Outcome::Ready;
    if (!ok) log::error("prefs: no store at all: ", error);
    s.writable = false;
    return ok;
}

// Writes one row through the prepared upsert; gives SQLite's result (SQLITE_DONE is success).
int upsertRow(const std::string& key, const Value& value) {
    sqlite3_stmt* st = store.upsert;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_text(st, 2, "integer", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 3, *i);
        sqlite3_bind_null(st, 4);
    } else {
        auto& t = std::get<std::string>(value);
        sqlite3_bind_text(st, 2, "text", -1, SQLITE_STATIC);
        sqlite3_bind_null(st, 3);
        sqlite3_bind_text(st, 4, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc;
}

bool write(const std::string& key, Value value) {
    store.values[key] = value;
    if (!store.db || !store.writable) {
        store.writeFailed = true;
        log::error("prefs: the saved data cannot be written; \"", key, "\" is kept for this run only");
        return false;
    }
    if (upsertRow(key, value) != SQLITE_DONE) {
        store.writeFailed = true;
        log::error("prefs: writing \"", key, "\" failed: ", sqliteError(store.db));
        return false;
    }
    return true;
}

const char* kindName(const Value& v) {
    return std::holds_alternative<int>(v) ? "an integer" : "a text";
}

}  // namespace

bool open(const std::string& dataDir) {
    close();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::string file = (fs::path(dataDir) / "prefs.db").string();
    std::string error;
    holdJournals(file);
    // A store another program holds is waited for (SQLite's busy wait, then again).
    Outcome outcome = Outcome::Busy;
    for (int attempt = 0; attempt < kBusyAttempts && outcome == Outcome::Busy; attempt++) {
        if (attempt > 0) log::info("prefs: ", file, " is in use by another program; waiting for it");
        outcome = openFile(store, file, error);
    }
    if (outcome == Outcome::Damaged) {
        std::string kept = moveAside(file);
        if (kept.empty()) {
            store.error = "the store " + file + " is damaged (" + error + ") and could not be moved aside";
            log::error("prefs: ", store.error, "; nothing was changed");
            return false;
        }
        log::error("prefs: the store ", file, " is damaged (", error, "); kept as ", kept,
                   " and starting with an empty store");
        outcome = openFile(store, file, error);
    } else {
        releaseJournals(file);
    }
    switch (outcome) {
        case Outcome::Ready:
            store.file = file;
            log::info("prefs: opened ", file, " (", store.values.size(), " entries)");
            return true;
        case Outcome::ReadOnly:
            store.file = file;
            log::error("prefs: ", file, " can be read but not written (", store.values.size(),
                       " entries); progress made in this run will not be saved");
            return true;
        case Outcome::NoFile:
            log::error("prefs: cannot make ", file, " (", error,
                       "); nothing was moved, and progress made in this run will not be saved");
            openMemory(store);
            return true;
        case Outcome::Busy:
            store.error = "the saved data " + file + " is in use by another program (" + error + ")";
            break;
        default:
            store.error = "cannot read the saved data " + file + " (" + error + ")";
            break;
    }
    log::error("prefs: ", store.error, "; nothing was changed");
    closeDb(store);
    store.values.clear();
    return false;
}

void close() {
    closeDb(store);
    store.values.clear();
    store.file.clear();
    store.writable = false;
    store.writeFailed = false;
}

bool writable() {
    return store.db && store.writable;
}
bool savingFailed() {
    return !writable() || store.writeFailed;
}
std::string openError() {
    return store.error;
}

bool isOpen() {
    return store.db != nullptr;
}
std::string path() {
    return store.db ? store.file : std::string();
}

int getInt(const std::string& key, int defaultValue) {
    auto it = store.values.find(key);
    if (it == store.values.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    log::error("prefs: \"", key, "\" holds ", kindName(it->second),
               ", read as an integer; using the default");
    return defaultValue;
}

std::string getString(const std::string& key, const std::string& defaultValue) {
    auto it = store.values.find(key);
    if (it == store.values.end()) return defaultValue;
    if (auto* t = std::get_if<std::string>(&it->second)) return *t;
    log::error("prefs: \"", key, "\" holds ", kindName(it->second), ", read as a text; using the default");
    return defaultValue;
}

bool hasKey(const std::string& key) {
    return store.values.count(key) > 0;
}

Kind kindOf(const std::string& key) {
    auto it = store.values.find(key);
    if (it == store.values.end()) return Kind::Absent;
    return std::holds_alternative<int>(it->second) ? Kind::Integer : Kind::Text;
}

bool setInt(const std::string& key, int value) {
    return write(key, value);
}
bool setString(const std::string& key, const std::string& value) {
    return write(key, value);
}

Batch& Batch::setInt(const std::string& key, int value) {
    writes_.emplace_back(key, value);
    return *this;
}
Batch& Batch::setString(const std::string& key, const std::string& value) {
    writes_.emplace_back(key, value);
    return *this;
}

// BEGIN IMMEDIATE takes the write lock up front, so the rows either all go in or the batch
// fails before touching anything; COMMIT under synchronous=FULL is the one sync that makes
// the whole batch durable. The map follows only a commit that succeeded.
bool Batch::commit() {
    if (writes_.empty()) return true;
    if (!store.db || !store.writable) {
        store.writeFailed = true;
        log::error("prefs: the saved data cannot be written; ", writes_.size(), " writes starting with \"",
                   writes_.front().first, "\" were not made");
        return false;
    }
    std::string error;
    if (!exec(store.db, "BEGIN IMMEDIATE", error)) {
        log::error("prefs: cannot start writing \"", writes_.front().first, "\" and the rest: ", error);
        return false;
    }
    for (auto& [key, value] : writes_) {
        if (upsertRow(key, value) == SQLITE_DONE) continue;
        log::error("prefs: writing \"", key, "\" failed: ", sqliteError(store.db), "; none of the batch's ",
                   writes_.size(), " writes was made");
        exec(store.db, "ROLLBACK", error);
        return false;
    }
    if (!exec(store.db, "COMMIT", error)) {
        log::error("prefs: committing \"", writes_.front().first, "\" and the rest failed: ", error,
                   "; none of them was made");
        std::string ignored;
        exec(store.db, "ROLLBACK", ignored);
        return false;
    }
    for (auto& [key, value] : writes_) store.values[key] = value;
    writes_.clear();
    return true;
}

}  // namespace engine::Prefs
