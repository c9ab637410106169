#pragma once
// The saved-data store: text keys to 32-bit integers or texts, on SQLite in the data folder.
// Every write is durable when the call returns. A store that cannot be opened or read is
// moved aside ("prefs.db.damaged-<time>") and replaced by an empty one, with an error logged.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::Prefs {

// Opens (creating if needed) <dir>/prefs.db. Returns false only if no store could be made
// at all; the game then runs with an in-memory store and says so in the log.
bool open(const std::string& dataDir);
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
