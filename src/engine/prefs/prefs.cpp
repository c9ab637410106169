#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <variant>

#include "engine/core/log.h"

namespace engine::Prefs {
namespace {

namespace fs = std::filesystem;

// Every value the game has read or written this run, so reads never touch the disk and a
// write that failed to reach the file is still seen by the rest of the run.
using Value = std::variant<int, std::string>;

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::string file;  // "" for the in-memory fallback
    std::map<std::string, Value> values;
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

// Checks the file's structure, sets the durability options and loads every entry.
// Any failure means the file is not a usable store.
bool prepareAndLoad(Store& s, std::string& error) {
    sqlite3_busy_timeout(s.db, 2000);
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
    // WAL with a full sync on every commit: a write that returned is on the disk.
    if (!exec(s.db, "PRAGMA journal_mode=WAL", error)) return false;
    if (!exec(s.db, "PRAGMA synchronous=FULL", error)) return false;
    if (!exec(s.db,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
              "integer INTEGER, text TEXT)",
              error))
        return false;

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

bool openFile(Store& s, const std::string& file, std::string& error) {
    int rc = sqlite3_open_v2(file.c_str(), &s.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = sqliteError(s.db);
        closeDb(s);
        return false;
    }
    if (!prepareAndLoad(s, error)) {
        closeDb(s);
        return false;
    }
    return true;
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

std::string moveAside(const std::string& file) {
    std::string base = file + ".damaged-" + stamp();
    std::string target = base;
    for (int n = 2; fs::exists(target); n++) target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) log::error("prefs: could not move the damaged store ", file, " aside: ", ec.message());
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

bool openMemory(Store& s) {
    std::string error;
    s.file.clear();
    if (openFile(s, ":memory:", error)) return true;
    log::error("prefs: no store at all: ", error);
    return false;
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
    if (!store.db) {
        log::error("prefs: store is not open; \"", key, "\" is kept for this run only");
        return false;
    }
    if (upsertRow(key, value) != SQLITE_DONE) {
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
    if (openFile(store, file, error)) {
        releaseJournals(file);
        store.file = file;
        log::info("prefs: opened ", file, " (", store.values.size(), " entries)");
        return true;
    }
    if (!fs::exists(file))
        releaseJournals(file);
    else {
        std::string kept = moveAside(file);
        log::error("prefs: the store ", file, " is damaged (", error, "); kept as ", kept,
                   " and starting with an empty store");
        std::string again;
        if (openFile(store, file, again)) {
            store.file = file;
            return true;
        }
        error = again;
    }
    log::error("prefs: cannot open ", file, ": ", error, "; saved data lasts for this run only");
    openMemory(store);
    return false;
}

void close() {
    closeDb(store);
    store.values.clear();
    store.file.clear();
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
    if (!store.db) {
        log::error("prefs: store is not open; ", writes_.size(), " writes starting with \"",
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
