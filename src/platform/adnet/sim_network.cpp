/*
 * Runs queued jobs on a worker thread for each network, ordered by due time against a clock that
 * only the frame loop moves forward. post() queues a job, advanceTo() publishes the time and
 * waits, and run() fires what is due. mutex_ guards the queue, the random generator and the
 * request log, and is released while a job runs so that the job can call post(), decide() or
 * setOutcome(). Work for the game goes the other way, through one queue shared by all networks
 * that drainMainThreadQueue() empties.
 */
#include "platform/adnet/sim_network.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"

namespace platform::adnet {

namespace {
const std::pair<AdKind, const char*> kKinds[] = {{AdKind::Banner, "banner"},
                                                 {AdKind::Interstitial, "interstitial"},
                                                 {AdKind::Rewarded, "rewarded"},
                                                 {AdKind::AppOpen, "app_open"}};
const std::pair<QaMode, const char*> kModes[] = {{QaMode::Normal, "normal"},
                                                 {QaMode::AlwaysFill, "always-fill"},
                                                 {QaMode::NeverFill, "never-fill"},
                                                 {QaMode::NeverAnswer, "never-answer"},
                                                 {QaMode::FailOnShow, "fail-on-show"}};

// A frame never waits longer than this for a network's thread; a thread that is that late
// is late, and its events come a frame later rather than the game standing still.
constexpr auto kBarrierLimit = std::chrono::milliseconds(500);

struct MainQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};
// Built on the first call, which C++ makes thread-safe, so a network's thread may be the first to
// post here.
MainQueue& mainQueue() {
    static MainQueue q;
    return q;
}
}  // namespace

const char* kindName(AdKind kind) {
    for (auto& [k, n] : kKinds)
        if (k == kind) return n;
    return "?";
}
// When nothing matches, `out` is left untouched, so the caller must test the result before reading
// it.
bool parseKind(const std::string& text, AdKind& out) {
    for (auto& [k, n] : kKinds)
        if (text == n) return out = k, true;
    return false;
}
const char* modeName(QaMode mode) {
    for (auto& [m, n] : kModes)
        if (m == mode) return n;
    return "?";
}
bool parseMode(const std::string& text, QaMode& out) {
    for (auto& [m, n] : kModes)
        if (text == n) return out = m, true;
    return false;
}

// An override of 0 counts and removes the latency for every kind; only a negative one falls
// through to the per-kind table, then to one second.
double NetworkConfig::latencyOf(AdKind kind) const {
    if (latencyOverride >= 0) return latencyOverride;
    auto it = latency.find(kind);
    return it == latency.end() ? 1.0 : it->second;
}

// The fixed seed gives the same draws on every run until reseed(). The thread starts in the body
// because run() uses the other members, which must exist by then.
SimNetwork::SimNetwork(std::string name) : name_(std::move(name)), rng_(0x5eed) {
    thread_ = std::thread([this] { run(); });
}

// Setting stop_ under the mutex keeps the worker from missing the wake-up between its test and its
// wait. join() lets a running job finish; jobs still queued are dropped.
SimNetwork::~SimNetwork() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SimNetwork::reseed(uint64_t seed) {
    std::lock_guard lock(mutex_);
    // Mixing in the name gives networks that share a seed different sequences.
    rng_.seed(seed ^ std::hash<std::string>{}(name_));
}

void SimNetwork::clear(const NetworkConfig& config) {
    std::unique_lock lock(mutex_);
    // Gives a running job time to finish, so that what it posts or records is wiped too. After the
    // limit the reset goes ahead anyway.
    idle_.wait_for(lock, kBarrierLimit, [&] { return !busy_; });
    jobs_.clear();
    requests_.clear();
    failNext_.clear();
    config_ = config;
    now_ = 0;
}

// With the clock at 2.0, a job posted for 1.5 becomes due just after 2.0, so a barrier already
// waiting at 2.0 does not wait for it.
void SimNetwork::post(double due, std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        // Never due before the next published time: what is posted during a frame fires at
        // the end of a later frame, whichever thread posted it.
        due = std::max(due, now_.load() + 1e-9);
        jobs_.push_back({due, nextOrder_++, std::move(work)});
    }
    wake_.notify_all();
}

void SimNetwork::advanceTo(double time) {
    std::unique_lock lock(mutex_);
    // The clock never runs backwards here: an earlier time leaves it as it was, and only clear()
    // returns it to 0. It changes under the mutex so that the worker cannot miss it.
    now_ = std::max(now_.load(), time);
    wake_.notify_all();
    double t = now_;
    bool done = idle_.wait_for(lock, kBarrierLimit, [&] {
        // A running job has already left jobs_, so the queue alone would look finished while its
        // handler is still at work.
        if (busy_) return false;
        return std::none_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due <= t; });
    });
    if (!done) engine::log::error("Ad network ", name_, ": its thread is late; its events follow later");
}

void SimNetwork::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Picks the earliest due job, and among equals the one posted first. At clock 1.0, jobs
        // (due 1.0, order 5), (1.0, 3) and (0.8, 7) run as 7, 3, 5.
        auto dueJob = [&] {
            auto best = jobs_.end();
            double t = now_;
            for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
                if (it->due <= t &&
                    (best == jobs_.end() || std::tie(it->due, it->order) < std::tie(best->due, best->order)))
                    best = it;
            return best;
        };
        wake_.wait(lock, [&] { return stop_ || dueJob() != jobs_.end(); });
        if (stop_) return;
        auto it = dueJob();
        // The job is moved out before the lock is released, since a post() during its run may
        // reallocate the vector. busy_ is set under the same lock, so advanceTo() never sees the
        // job in neither place.
        Job job = std::move(*it);
        jobs_.erase(it);
        busy_ = true;
        lock.unlock();
        job.work();
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

SimNetwork::Answer SimNetwork::decide(AdKind kind, const std::string& unit) {
    std::lock_guard lock(mutex_);
    // Forced failures come before the mode, so they work under AlwaysFill too. Each one is used up
    // by a single load.
    if (auto it = failNext_.find(kind); it != failNext_.end() && it->second > 0) {
        it->second--;
        return Answer::Fail;
    }
    switch (config_.mode) {
        case QaMode::AlwaysFill:
        case QaMode::FailOnShow:
            return Answer::Fill;
        case QaMode::NeverFill:
            return Answer::Fail;
        case QaMode::NeverAnswer:
            return Answer::Silent;
        case QaMode::Normal:
            break;
    }
    // A rate for the unit beats the rate for its kind, and with neither the load fills. The draw
    // lies in [0, 1), so a rate of 0 never fills and 1 always does.
    double rate = 1.0;
    if (auto u = config_.unitFillRate.find(unit); u != config_.unitFillRate.end())
        rate = u->second;
    else if (auto k = config_.fillRate.find(kind); k != config_.fillRate.end())
        rate = k->second;
    return std::uniform_real_distribution<double>(0, 1)(rng_) < rate ? Answer::Fill : Answer::Fail;
}

bool SimNetwork::decideShowFailure() {
    std::lock_guard lock(mutex_);
    if (config_.mode == QaMode::FailOnShow) return true;
    // The other modes return without a draw, so they do not advance the random sequence.
    if (config_.mode != QaMode::Normal) return false;
    return std::uniform_real_distribution<double>(0, 1)(rng_) < config_.showFailRate;
}

void SimNetwork::failNextLoad(AdKind kind) {
    std::lock_guard lock(mutex_);
    failNext_[kind]++;
}

int SimNetwork::record(AdKind kind, const std::string& unit, const Extras& extras) {
    std::lock_guard lock(mutex_);
    RequestRecord r;
    // Ids start at 1 and equal the index plus one, which setOutcome() relies on. Records must
    // therefore not be removed singly or reordered.
    r.id = int(requests_.size()) + 1;
    r.network = name_;
    r.kind = kind;
    r.unit = unit;
    r.extras = extras;
    r.time = now_;
    requests_.push_back(r);
    return r.id;
}

void SimNetwork::setOutcome(int request, const std::string& outcome) {
    std::lock_guard lock(mutex_);
    // An id outside the log is ignored, as when a job reports on a request that clear() has
    // forgotten.
    if (request >= 1 && request <= int(requests_.size())) requests_[size_t(request) - 1].outcome = outcome;
}

std::vector<RequestRecord> SimNetwork::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void runOnMainThread(std::function<void()> work) {
    std::lock_guard lock(mainQueue().mutex);
    mainQueue().work.push_back(std::move(work));
}

void drainMainThreadQueue() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mainQueue().mutex);
        // The batch is taken under the lock but run without it, so work may call runOnMainThread()
        // itself. What it adds waits for the next drain.
        batch.swap(mainQueue().work);
    }
    for (auto& w : batch) w();
}

// Only keys present in the entry are considered, so the others keep the values `config` came in
// with. An error in one key does not stop the reading of the rest.
void loadConfig(NetworkConfig& config, const nlohmann::json& entry, const std::string& where) {
    if (!entry.is_object()) {
        engine::log::error(where, ": expected an object; the network keeps its defaults");
        return;
    }
    auto number = [&](const nlohmann::json& v, const std::string& path, double min, double max, double& out) {
        if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
            engine::log::error(where, path, ": expected a number from ", min, " to ", max);
            return;
        }
        out = v.get<double>();
    };
    auto perKind = [&](const char* key, std::map<AdKind, double>& out, double max) {
        if (!entry.contains(key)) return;
        const auto& v = entry[key];
        if (v.is_number()) {
            double d = 0;
            number(v, std::string("/") + key, 0, max, d);
            for (auto& [k, n] : kKinds) out[k] = d;
            return;
        }
        if (!v.is_object()) {
            engine::log::error(where, "/", key, ": expected a number or an object by ad kind");
            return;
        }
        for (auto& [name, value] : v.items()) {
            AdKind kind;
            if (!parseKind(name, kind)) {
                engine::log::error(where, "/", key, "/", name,
                                   ": not an ad kind (banner, interstitial, rewarded, app_open)");
                continue;
            }
            number(value, std::string("/") + key + "/" + name, 0, max, out[kind]);
        }
    };
    if (entry.contains("initLatency"))
        number(entry["initLatency"], "/initLatency", 0, 60, config.initLatency);
    if (entry.contains("showFailRate"))
        number(entry["showFailRate"], "/showFailRate", 0, 1, config.showFailRate);
    perKind("latency", config.latency, 60);
    perKind("fillRate", config.fillRate, 1);
    if (entry.contains("unitFillRate")) {
        if (!entry["unitFillRate"].is_object())
            engine::log::error(where, "/unitFillRate: expected an object of ad unit ids");
        else
            for (auto& [unit, value] : entry["unitFillRate"].items())
                number(value, "/unitFillRate/" + unit, 0, 1, config.unitFillRate[unit]);
    }
}

}  // namespace platform::adnet
