// The networks' place in the frame, their configuration (data/ads.json and the QA options
// --ads and --ads-latency) and the driver's `ads` and `ad` commands.
#include <fstream>
#include <sstream>

#include "engine/app/app.h"
#include "engine/app/options.h"
#include "engine/automation/driver.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "platform/adnet/backup.h"
#include "platform/adnet/overlay.h"
#include "platform/adnet/primary.h"

namespace platform::adnet {

namespace primary {
void resetPrimary();
}

namespace {

using json = nlohmann::json;

// Held in a function so that the map exists from its first use, whatever the order of static
// initialisation. These are the defaults; readFile() overwrites only the values the configuration
// gives.
std::map<AdKind, ShowTiming>& timings() {
    static std::map<AdKind, ShowTiming> t{{AdKind::Interstitial, {5, 5}},
                                          {AdKind::Rewarded, {15, 5}},
                                          {AdKind::AppOpen, {5, 0}},
                                          {AdKind::Banner, {0, 0}}};
    return t;
}

// Until ensureConfigured() sets this, endFrame() leaves the networks alone and resetNetworks()
// does not clear them.
bool g_configured = false;
bool g_appShell = false;                    // the game's own process (not a test binary) is running
NetworkConfig g_primaryBase, g_backupBase;  // as configured at start, for resets

// "--ads MODE" sets both networks; "--ads primary=MODE,backup=MODE" each one.
bool parseAdsOption(const std::string& value, std::map<std::string, QaMode>* out, std::string& why) {
    // Splits at commas and files each mode under its network, with "*" standing for both. A null
    // out makes this a pure check. On failure why holds the message, and out may already hold the
    // parts before the bad one.
    std::stringstream in(value);
    std::string part;
    bool any = false;
    while (std::getline(in, part, ',')) {
        any = true;
        std::string network = "*", mode = part;
        if (auto eq = part.find('='); eq != std::string::npos) {
            network = part.substr(0, eq);
            mode = part.substr(eq + 1);
            if (network != "primary" && network != "backup") {
                why = "unknown network \"" + network + "\" (primary or backup)";
                return false;
            }
        }
        QaMode m;
        if (!parseMode(mode, m)) {
            why =
                "unknown mode \"" + mode + "\" (normal, always-fill, never-fill, never-answer, fail-on-show)";
            return false;
        }
        if (out) (*out)[network] = m;
    }
    // Only an empty value gets here without a part, as getline() then yields nothing.
    if (!any) why = "expected a mode";
    return any;
}

bool parseLatencyOption(const std::string& value, double* out, std::string& why) {
    char* end = nullptr;
    double d = std::strtod(value.c_str(), &end);
    // An empty string leaves *end at the terminator and would pass for 0, so it is tested apart.
    // The range test is negated so that NaN, which fails both comparisons, is refused too.
    if (value.empty() || *end || !(d >= 0 && d <= 60)) {
        why = "expected seconds from 0 to 60";
        return false;
    }
    if (out) *out = d;
    return true;
}

// Registers during static initialisation. The option callbacks only check the value, with a null
// out; applyOptions() parses it again and puts it to use.
[[maybe_unused]] const bool optionsAdded = [] {
    engine::addStartupHook([](const engine::Options&) { g_appShell = true; });
    engine::addOption(
        {"ads", "MODE",
         "QA: how the ad networks answer: normal, always-fill, never-fill, never-answer, fail-on-show "
         "(or primary=MODE,backup=MODE)",
         [](const std::string& v, std::string& why) { return parseAdsOption(v, nullptr, why); }});
    engine::addOption(
        {"ads-latency", "SECONDS", "QA: every ad network answers after this many seconds",
         [](const std::string& v, std::string& why) { return parseLatencyOption(v, nullptr, why); }});
    return true;
}();

SimNetwork* networkNamed(const std::string& name) {
    if (name == "primary") return &primary::network();
    if (name == "backup") return &backup::network();
    return nullptr;
}

void applyOptions() {
    const auto& extra = engine::options().extra;
    std::string why;
    // Ads interrupt play: scripted, headless and offscreen runs and test binaries see them
    // only when they ask with --ads (or the driver's `ad` mode), so a script that does not
    // know about ads plays on as written.
    bool interactive =
        g_appShell && !engine::options().automation && engine::options().backend == engine::Backend::Windowed;
    // Replaces whatever mode the networks had until now; an explicit --ads skips this and is
    // applied below.
    if (!interactive && !extra.count("ads")) {
        primary::network().config().mode = QaMode::NeverFill;
        backup::network().config().mode = QaMode::NeverFill;
    }
    if (auto it = extra.find("ads"); it != extra.end()) {
        // The map is walked in key order and "*" sorts before letters, so a named network wins
        // wherever it stands: "primary=never-fill,normal" leaves primary on never-fill and puts
        // backup on normal.
        std::map<std::string, QaMode> modes;
        if (parseAdsOption(it->second, &modes, why))
            for (auto& [net, mode] : modes) {
                if (net == "*" || net == "primary") primary::network().config().mode = mode;
                if (net == "*" || net == "backup") backup::network().config().mode = mode;
            }
    }
    if (auto it = extra.find("ads-latency"); it != extra.end()) {
        double d = -1;
        if (parseLatencyOption(it->second, &d, why)) {
            primary::network().config().latencyOverride = d;
            backup::network().config().latencyOverride = d;
            // The option can shorten the start-up wait but not lengthen it: with 3 s configured, a
            // value of 1 gives 1 and a value of 10 leaves 3.
            primary::network().config().initLatency = std::min(primary::network().config().initLatency, d);
            backup::network().config().initLatency = std::min(backup::network().config().initLatency, d);
        }
    }
    if (auto seed = engine::options().seed) {
        primary::network().reseed(*seed);
        backup::network().reseed(*seed);
    }
}

void readFile() {
    std::string path = engine::assetsDir() + "/ads.json";
    std::ifstream in(path);
    if (!in) {
        engine::log::error(path, ": cannot be read; the ad networks run on their defaults");
        return;
    }
    // The last argument turns parse exceptions off, so broken JSON comes back as a discarded value
    // for the next test to catch.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::error(path, ": not a JSON object; the ad networks run on their defaults");
        return;
    }
    if (doc.contains("primary")) loadConfig(primary::network().config(), doc["primary"], path + " /primary");
    if (doc.contains("backup")) loadConfig(backup::network().config(), doc["backup"], path + " /backup");
    if (doc.contains("fullScreen") && doc["fullScreen"].is_object())
        for (auto& [name, entry] : doc["fullScreen"].items()) {
            AdKind kind;
            if (!parseKind(name, kind) || !entry.is_object()) {
                engine::log::error(path, " /fullScreen/", name,
                                   ": expected an ad kind with length and closeAfter");
                // One bad entry is reported and passed over; the others still apply.
                continue;
            }
            // A reference into the map, so a value that is absent or not a number keeps its
            // default. Negative numbers become 0.
            ShowTiming& t = timings()[kind];
            if (entry.contains("length") && entry["length"].is_number())
                t.length = std::max(0.0, entry["length"].get<double>());
            if (entry.contains("closeAfter") && entry["closeAfter"].is_number())
                t.closeAfter = std::max(0.0, entry["closeAfter"].get<double>());
        }
}

// Publishes the game's real time to both networks at the end of every frame, waits for
// what has fallen due, and runs what their threads handed to the main thread.
class AdNetSystem : public engine::System {
public:
    int order() const override { return 200; }
    void endFrame() override {
        // Takes real time because a showing ad holds the game's time scale at 0.
        overlay::update(engine::Time::realDeltaTime());
        if (!g_configured) return;
        double now = engine::Time::realTime();
        primary::network().advanceTo(now);
        backup::network().advanceTo(now);
        // Comes after both advances, so that what the two networks queued in them is handled in
        // this same frame.
        drainMainThreadQueue();
    }
    void worldReset() override { resetNetworks(); }
};

[[maybe_unused]] const bool systemAdded = [] {
    // Static, so the pointer handed to the world stays valid after this lambda returns.
    static AdNetSystem system;
    engine::World::get().addSystem(&system);
    return true;
}();

json requestJson(const RequestRecord& r) {
    return {{"id", r.id},         {"network", r.network}, {"kind", kindName(r.kind)}, {"unit", r.unit},
            {"extras", r.extras}, {"time", r.time},       {"outcome", r.outcome}};
}

// Lists primary's requests before backup's, not merged by time.
void adsCommand(const json&, json& reply) {
    ensureConfigured();
    json requests = json::array();
    for (auto* n : {&primary::network(), &backup::network()})
        for (auto& r : n->requests()) requests.push_back(requestJson(r));
    json st = overlay::state();
    reply["banners"] = st["banners"];
    reply["full_screen"] = st["full_screen"];
    reply["requests"] = requests;
    reply["primary"] = {{"initialized", primary::isInitialized()},
                        {"mode", modeName(primary::network().config().mode)}};
    reply["backup"] = {{"initialized", backup::isInitialized()},
                       {"mode", modeName(backup::network().config().mode)}};
}

// The overlay actions return an empty string on success or the reason they could not be done,
// which becomes the CommandError at the end; bad network arguments throw directly. The reply
// carries the full-screen state after the action, null when no ad is left.
void adCommand(const json& command, json& reply) {
    using engine::automation::CommandError;
    ensureConfigured();
    std::string action = engine::automation::stringField(command, "action");
    std::string error;
    if (action == "complete")
        error = overlay::completeShowing();
    else if (action == "close")
        error = overlay::closeShowing();
    else if (action == "skip")
        error = overlay::skipShowing();
    else if (action == "click")
        error = overlay::clickShowing();
    else if (action == "fail_next_load" || action == "mode") {
        std::string net =
            command.contains("network") ? engine::automation::stringField(command, "network") : "primary";
        SimNetwork* n = networkNamed(net);
        if (!n) throw CommandError("unknown network \"" + net + "\" (primary or backup)");
        if (action == "mode") {
            QaMode mode;
            std::string m = engine::automation::stringField(command, "mode");
            if (!parseMode(m, mode))
                throw CommandError("unknown mode \"" + m +
                                   "\" (normal, always-fill, never-fill, never-answer, fail-on-show)");
            // Changes the live configuration only. g_primaryBase and g_backupBase keep the
            // starting mode, which resetNetworks() hands back.
            n->config().mode = mode;
        } else {
            AdKind kind;
            std::string k = engine::automation::stringField(command, "kind");
            if (!parseKind(k, kind))
                throw CommandError("unknown ad kind \"" + k +
                                   "\" (banner, interstitial, rewarded, app_open)");
            n->failNextLoad(kind);
        }
    } else {
        throw CommandError("unknown ad action \"" + action +
                           "\" (complete, close, skip, click, fail_next_load, mode)");
    }
    if (!error.empty()) throw CommandError(error);
    reply["full_screen"] = overlay::state()["full_screen"];
}

[[maybe_unused]] const bool commandsAdded = [] {
    engine::automation::registerCommand("ads", adsCommand);
    engine::automation::registerCommand("ad", adCommand);
    return true;
}();

}  // namespace

ShowTiming& showTiming(AdKind kind) {
    // Must come first, or the caller could read a default that the configuration file is about to
    // replace.
    ensureConfigured();
    return timings()[kind];
}

void ensureConfigured() {
    if (g_configured) return;
    // Set before the work, so that a call back into here from the steps below returns at once
    // instead of starting over.
    g_configured = true;
    readFile();
    applyOptions();
    // Saved after both the file and the options are applied, so a reset goes back to what the run
    // started with, options included.
    g_primaryBase = primary::network().config();
    g_backupBase = backup::network().config();
}

void resetNetworks() {
    // The overlay goes first and drops its ad without calling onClosed, so no close event is
    // posted to a network about to be cleared. The queue is drained last, so leftover events are
    // not held over to the next frame.
    overlay::reset();
    if (g_configured) {
        primary::network().clear(g_primaryBase);
        backup::network().clear(g_backupBase);
    }
    primary::resetPrimary();
    backup::resetBackup();
    drainMainThreadQueue();
}

}  // namespace platform::adnet
