#pragma once
// The saved-data store: text keys to 32-bit integers or texts, on SQLite in the data folder.
// Every write is durable when the call returns. A store that cannot be opened or read is
// moved aside ("prefs.db.damaged-<time>") and replaced by an empty one, with an error logged.
#include <string>

namespace engine::Prefs {

// Opens (creating if needed) <dir>/prefs.db. Returns false only if no store could be made
// at all; the game then runs with an in-memory store and says so in the log.
bool open(const std::string& dataDir);
void close();
bool isOpen();

int getInt(const std::string& key, int defaultValue = 0);
void setInt(const std::string& key, int value);
std::string getString(const std::string& key, const std::string& defaultValue = "");
void setString(const std::string& key, const std::string& value);
bool hasKey(const std::string& key);

}  // namespace engine::Prefs
