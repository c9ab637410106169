/*
 * Reads and writes the game's saved values through key objects that carry the stored name and the
 * fallback for a missing entry. Coins get extra care: the coinsUnsaved flag remembers a balance
 * whose write failed, and both set functions use it to try again before they store something else.
 * A purchase goes through a batch instead, which writes the item and the new balance together.
 */
#include "progress/progress.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace game::progress {

namespace keys {
const IntKey TotalCoins{"TotalCoins", 0};
const IntKey LevelsUnlocked{"LevelsUnlocked", LevelsUnlockedAtCompletion};
const IntKey showhandonce{"showhandonce", 0};
const IntKey BuyHint{"BuyHint", 0};
const IntKey RateClicked{"RateClicked", 0};
const IntKey Graphics{"Graphics", 1};
const IntKey ScreenRes{"ScreenRes", 1};
const IntKey ViewDistance{"ViewDistance", 1};
const TextKey MotionBlur{"MotionBlur", "True"};
const IntKey SettingsChangedOnce{"SettingsChangedOnce", 0};
const IntKey AimSensitivity{"AimSensitivity", 100};
const IntKey Screenshot{"Screenshot", 1};
const IntKey M_Day{"M_Day", 1};
// The daily reward's clock text is the engine clock's fixed form, which keeps seconds.
const TextKey M_time{"M_time", "2019-06-12T18:32:00"};
const IntKey showConsent{"showConsent", 0};
const IntKey setConsent{"setConsent", 0};
const IntKey onetime{"onetime", 0};
const IntKey Coming_From_OtherScene{"Coming_From_OtherScene", 0};
}  // namespace keys

// Builds a fresh key on each call, with 0 (not owned) as the fallback.
IntKey playerWeapon(int itemNumber) {
    return IntKey{"PlayerWeapon" + std::to_string(itemNumber), 0};
}

SettingsDefaults settingsDefaults(bool settingsChangedOnce, int deviceMemoryMb) {
    // Exactly 2000 MB still gets the low defaults, unless the settings were saved once.
    if (settingsChangedOnce || deviceMemoryMb > 2000) return HighSettings;
    return SettingsDefaults{0, 0, "False"};
}

int get(const IntKey& key) {
    return engine::Prefs::getInt(key.name, key.fallback);
}
int get(const IntKey& key, int defaultValue) {
    return engine::Prefs::getInt(key.name, defaultValue);
}
namespace {
// A coin balance that did not reach the store: written again before the next write.
bool coinsUnsaved = false;
// Writes the balance the store still holds for this run. The flag goes back up on failure, so the
// next write of another key tries again.
void retryUnsavedCoins() {
    if (!coinsUnsaved) return;
    coinsUnsaved = false;
    if (!engine::Prefs::setInt(keys::TotalCoins.name, coins())) {
        coinsUnsaved = true;
        return;
    }
    engine::log::info("progress: the coin balance ", coins(), " is saved now");
}
}  // namespace

bool set(const IntKey& key, int value) {
    // Compared by address, so callers must pass keys::TotalCoins itself; a copy with the same name
    // would not update coinsUnsaved. The coin write skips the retry because it replaces the
    // pending balance anyway.
    if (&key != &keys::TotalCoins) retryUnsavedCoins();
    bool saved = engine::Prefs::setInt(key.name, value);
    if (&key == &keys::TotalCoins) coinsUnsaved = !saved;
    return saved;
}
std::string get(const TextKey& key) {
    return engine::Prefs::getString(key.name, key.fallback);
}
std::string get(const TextKey& key, const std::string& defaultValue) {
    return engine::Prefs::getString(key.name, defaultValue);
}
bool set(const TextKey& key, const std::string& value) {
    retryUnsavedCoins();
    return engine::Prefs::setString(key.name, value);
}
bool has(const IntKey& key) {
    return engine::Prefs::hasKey(key.name);
}
bool has(const TextKey& key) {
    return engine::Prefs::hasKey(key.name);
}

std::string flagText(bool on) {
    return on ? "True" : "False";
}

// Drops blanks and lowers the case before comparing. The casts matter: isspace and tolower are
// undefined for negative char values.
bool parseFlag(const std::string& text, bool fallback) {
    std::string t;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            t += char(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true") return true;
    if (t == "false") return false;
    engine::log::error("stored flag \"", text, "\" is neither True nor False; using ", flagText(fallback));
    return fallback;
}

int coins() {
    return get(keys::TotalCoins);
}

int addCoins(int amount) {
    // Added in 64 bits so the sum cannot overflow before the clamp: 2147483000 + 1000 becomes
    // 2147483647, and 50 - 80 becomes 0.
    long long total = (long long)coins() + amount;
    total = std::clamp<long long>(total, 0, INT_MAX);
    if (!set(keys::TotalCoins, int(total)))
        engine::log::error("progress: ", amount, " coins could not be saved (balance ", total,
                           "); they are written again with the next save");
    // The new balance is returned even when the write failed; coinsSaved() tells the two cases
    // apart.
    return int(total);
}

bool coinsSaved() {
    return !coinsUnsaved;
}

bool spendCoins(int price) {
    int balance = coins();
    // A price equal to the balance is accepted and leaves 0. The bounds also keep the subtraction
    // from going negative.
    if (price < 0 || price > balance) return false;
    set(keys::TotalCoins, balance - price);
    return true;
}

// With a balance of 300 and a price of 120, the batch holds the item at 1 and the coins at 180. A
// failed commit returns before the flag is touched, so a pending coin retry stays pending.
bool buyWithCoins(const IntKey& item, int price) {
    int balance = coins();
    if (price < 0 || price > balance) return false;
    engine::Prefs::Batch purchase;
    purchase.setInt(item.name, 1).setInt(keys::TotalCoins.name, balance - price);
    if (!purchase.commit()) return false;
    coinsUnsaved = false;  // the balance written holds any reward not saved before
    return true;
}

const std::vector<Entry>& catalogue() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A new key must be added to these lists by hand.
    static const std::vector<Entry> all = [] {
        std::vector<Entry> v;
        for (const IntKey* k :
             {&keys::TotalCoins, &keys::LevelsUnlocked, &keys::showhandonce, &keys::BuyHint,
              &keys::RateClicked, &keys::Graphics, &keys::ScreenRes, &keys::ViewDistance,
              &keys::SettingsChangedOnce, &keys::AimSensitivity, &keys::Screenshot, &keys::M_Day,
              &keys::showConsent, &keys::setConsent, &keys::onetime, &keys::Coming_From_OtherScene})
            v.push_back({k->name, Kind::Integer});
        for (const TextKey* k : {&keys::MotionBlur, &keys::M_time}) v.push_back({k->name, Kind::Text});
        // A pattern that stands for the numbered rifle keys, not a name to look up in the store.
        v.push_back({"PlayerWeapon<N>", Kind::Integer});
        return v;
    }();
    return all;
}

}  // namespace game::progress
