#pragma once
// Everything the game remembers between runs, in one place: every key of the saved-data
// store with its kind and the value a reader gets when it is missing. Game code reads and
// writes through these keys so that no key's text is spelled anywhere else.
//
//   int coins = progress::get(progress::keys::TotalCoins);
//   progress::set(progress::playerWeapon(3), 1);            // "PlayerWeapon3"
//   int unlocked = progress::get(progress::keys::LevelsUnlocked, progress::LevelsUnlockedInMenu);
#include <string>
#include <vector>

namespace game::progress {

enum class Kind { Integer, Text };

struct IntKey {
    std::string name;
    int fallback = 0;  // what a reader gets for a missing entry, unless it passes its own
};

struct TextKey {
    std::string name;
    std::string fallback;
};

namespace keys {
// Coins and progress.
extern const IntKey TotalCoins;      // the coin balance; never negative
extern const IntKey LevelsUnlocked;  // highest level that may be started (1..15)
// One-time hints and prompts.
extern const IntKey showhandonce;  // the hand tutorial of mission 2 has been shown
extern const IntKey BuyHint;       // the buy hint has been followed
extern const IntKey RateClicked;   // the rate page has been opened
// Settings.
extern const IntKey Graphics;             // 0 low, 1 high
extern const IntKey ScreenRes;            // 0 low, 1 high; default by the settings rule
extern const IntKey ViewDistance;         // 0 near, 1 far; default by the settings rule
extern const TextKey MotionBlur;          // "True" or "False"; default by the settings rule
extern const IntKey SettingsChangedOnce;  // the in-mission settings were saved once
extern const IntKey AimSensitivity;       // saved aim sensitivity in hundredths; absent: the scene's
extern const IntKey Screenshot;           // number of the next screenshot file
// Daily reward.
extern const IntKey M_Day;    // reward-day counter, 0..7
extern const TextKey M_time;  // local date-time the last gift became available
// Consent.
extern const IntKey showConsent;
extern const IntKey setConsent;
extern const IntKey onetime;
extern const IntKey Coming_From_OtherScene;
}  // namespace keys

// "PlayerWeapon" + N: 1 when the rifle with item number N is owned (no separator, no
// leading zeros: rifle 3 is "PlayerWeapon3").
IntKey playerWeapon(int itemNumber);

// Readers that disagree on a missing "LevelsUnlocked": the menu opens level 1, while the
// unlock at mission completion starts from 0.
inline constexpr int LevelsUnlockedInMenu = 1;
inline constexpr int LevelsUnlockedAtCompletion = 0;

// The settings rule: what a missing "ScreenRes", "ViewDistance" or "MotionBlur" reads as.
struct SettingsDefaults {
    int screenRes;
    int viewDistance;
    std::string motionBlur;
};
// At mission start: while the settings were never saved, the device's memory decides
// (more than 2000 MB: high), afterwards high. Discarding unsaved settings uses high.
SettingsDefaults settingsDefaults(bool settingsChangedOnce, int deviceMemoryMb);
inline const SettingsDefaults HighSettings{1, 1, "True"};

// Typed access over the engine's store. Reads of a missing key give the key's fallback,
// or the reader's own default. Writes are durable when they return true; a failed write
// is logged by the store and still seen by later reads of this run.
int get(const IntKey& key);
int get(const IntKey& key, int defaultValue);
bool set(const IntKey& key, int value);
std::string get(const TextKey& key);
std::string get(const TextKey& key, const std::string& defaultValue);
bool set(const TextKey& key, const std::string& value);
bool has(const IntKey& key);
bool has(const TextKey& key);

// The stored form of the one text flag ("MotionBlur"): "True" / "False".
std::string flagText(bool on);
// Reads "True"/"False" (any letter case, surrounding blanks ignored); anything else gives
// `fallback` and a log line, since the game never writes such a text.
bool parseFlag(const std::string& text, bool fallback);

// Coins. addCoins reads the balance (default 0) and writes it back at once; the balance
// stays within 32 bits. spendCoins refuses a price above the balance (or a negative one)
// and leaves the balance unchanged.
int coins();
// A reward whose write fails is logged, kept for this run, and written again before the next
// write of the progress (coinsSaved() false until then): it is never lost silently.
int addCoins(int amount);
bool coinsSaved();
bool spendCoins(int price);
// A purchase: the price comes off the balance and `item` becomes 1 in one transaction of the
// store, so a crash can never take the coins without the item nor give the item for free.
// Refused (false, nothing stored) when the price is negative or above the balance, or when
// the store cannot make the pair durable (logged).
bool buyWithCoins(const IntKey& item, int price);

// The whole catalogue, for tools and tests: each key once, with its kind.
struct Entry {
    std::string name;
    Kind kind;
};
const std::vector<Entry>& catalogue();

}  // namespace game::progress
