#pragma once
// The saved-data store: text keys to 32-bit integers or texts, on SQLite in the data folder.
// Every write is durable when the call returns. Only a file SQLite reports as no database,
// malformed, or holding a table of another shape is moved aside ("prefs.db.damaged-<time>")
// and replaced by an empty one; a busy store is waited for, an unreadable one refused, and a
// store that cannot be written is read as it stands with every write reporting failure.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::Prefs {

// Opens (creating if needed) <dir>/prefs.db. False when the saved data exists but cannot be
// read, or another program holds it past the wait (openError() says which; nothing was
// moved or changed): the game must not start on an empty store then. True otherwise, also
// when the store can be read but not written (writable() false) or there is none and none
// can be made (an empty store for this run, writable() false).
bool open(const std::string& dataDir);
std::string openError();
// Writes can reach the file.
bool writable();
// Progress of this run is not all saved: the store is not writable, or a write failed.
bool savingFailed();
void close();
bool isOpen();
// The file behind the store ("" when closed or in memory).
std::string path();

// A read of a key stored with the other kind gives the default and logs an error.
int getInt(const std::string& key, int defaultValue = 0);
std::string getString(const std::string& key, const std::string& defaultValue = "");
bool hasKey(const std::string& key);
enum class Kind { Absent, Integer, Text };
Kind kindOf(const std::string& key);

// Writes return false (and log an error) when the value could not be made durable; the
// value is still seen by later reads of this run.
bool setInt(const std::string& key, int value);
bool setString(const std::string& key, const std::string& value);

// Several writes made as one, for values that must never be seen apart (a purchase's coins
// and the item bought). commit() writes them in one SQLite transaction: when it returns true
// all of them are on the disk; when it returns false (logged) none of them is stored, not
// even for this run, so the caller can refuse what it was about to do.
//
//   Prefs::Batch b;
//   b.setInt("PlayerWeapon3", 1).setInt("TotalCoins", coins - price);
//   if (!b.commit()) ...;
class Batch {
public:
    Batch& setInt(const std::string& key, int value);
    Batch& setString(const std::string& key, const std::string& value);
    bool commit();
    bool empty() const { return writes_.empty(); }

private:
    std::vector<std::pair<std::string, std::variant<int, std::string>>> writes_;
};

}  // namespace engine::Prefs
