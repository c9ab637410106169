#pragma once
// The machinery under both simulated ad networks: each network runs its own thread, as a
// phone SDK does, and answers requests there after a latency, filling or failing each one
// by its fill rate, or never answering. Latencies are measured on the game's real-time
// clock, which the frame loop publishes to the network at the end of every frame; the
// frame then waits (briefly) until the network's thread has fired everything due by then,
// so a scripted run sees every event in the same frame on every run while the events still
// come from another thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace platform::adnet {

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };
const char* kindName(AdKind kind);
bool parseKind(const std::string& text, AdKind& out);

// QA overrides of a network's behaviour.
enum class QaMode { Normal, AlwaysFill, NeverFill, NeverAnswer, FailOnShow };
const char* modeName(QaMode mode);
bool parseMode(const std::string& text, QaMode& out);

// Extra parameters of a request ("npa": "1" for non-personalised ads).
using Extras = std::map<std::string, std::string>;

// One request the network has seen, for the driver's `ads` and for QA.
struct RequestRecord {
    int id = 0;
    std::string network;
    AdKind kind = AdKind::Banner;
    std::string unit;  // ad unit id or placement
    Extras extras;
    double time = 0;                  // game real time of the request
    std::string outcome = "pending";  // pending, filled, failed, unanswered
};

// What a network's behaviour is read from (data/ads.json, then the QA overrides).
struct NetworkConfig {
    double initLatency = 0.5;
    std::map<AdKind, double> latency;            // seconds per kind
    std::map<AdKind, double> fillRate;           // 0..1 per kind
    std::map<std::string, double> unitFillRate;  // per ad unit id or placement
    double showFailRate = 0;
    QaMode mode = QaMode::Normal;
    double latencyOverride = -1;  // QA: every latency, when >= 0
    double latencyOf(AdKind kind) const;
};

class SimNetwork {
public:
    explicit SimNetwork(std::string name);
    ~SimNetwork();
    SimNetwork(const SimNetwork&) = delete;
    SimNetwork& operator=(const SimNetwork&) = delete;

    const std::string& name() const { return name_; }
    NetworkConfig& config() { return config_; }

    // Runs `work` on the network's thread once the published clock reaches `due`.
    void post(double due, std::function<void()> work);
    // The clock as the frame loop last published it.
    double now() const { return now_.load(); }
    // Frame loop: publish the game's real time and wait until everything due has fired.
    void advanceTo(double time);

    // Decides a load's outcome (called on the network's thread, in request order).
    enum class Answer { Fill, Fail, Silent };
    Answer decide(AdKind kind, const std::string& unit);
    bool decideShowFailure();
    // QA: the next load of that kind fails.
    void failNextLoad(AdKind kind);

    int record(AdKind kind, const std::string& unit, const Extras& extras);
    void setOutcome(int request, const std::string& outcome);
    std::vector<RequestRecord> requests() const;

    void reseed(uint64_t seed);
    // Forgets pending work, requests and QA requests, sets the clock back to 0 and the
    // behaviour back to `config` (World::reset between tests).
    void clear(const NetworkConfig& config);

private:
    void run();

    struct Job {
        double due;
        uint64_t order;
        std::function<void()> work;
    };

    std::string name_;
    NetworkConfig config_;
    std::atomic<double> now_{0};
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Job> jobs_;
    uint64_t nextOrder_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    std::mt19937_64 rng_;
    std::map<AdKind, int> failNext_;
    std::vector<RequestRecord> requests_;
    std::thread thread_;
};

// Work handed from a network's thread to the frame loop: run at the end of the frame, on
// the main thread, in the order posted.
void runOnMainThread(std::function<void()> work);
// Frame loop side (also used by tests that drive the networks without a frame loop).
void drainMainThreadQueue();

// How long a full-screen ad of a kind plays and when its close button appears (data/ads.json).
struct ShowTiming {
    double length = 5, closeAfter = 5;
};
ShowTiming& showTiming(AdKind kind);

// Reads data/ads.json and the QA options once, before the first use of a network.
void ensureConfigured();
// Back to the configured behaviour (tests, World::reset).
void resetNetworks();

// Reads data/ads.json's entry for that network; a broken file is logged and the defaults kept.
void loadConfig(NetworkConfig& config, const nlohmann::json& entry, const std::string& where);

}  // namespace platform::adnet
