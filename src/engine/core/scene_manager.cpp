/*
 * Loads scenes in two steps through an installed Loader: prepare checks and reads a scene by name,
 * then switchTo replaces the active scene and builds the new one in it. Because prepare comes
 * first, a refused scene leaves the current one running. The three kinds of load differ in when
 * the switch happens: loadScene queues it with the World, loadSceneAsync leaves it to AsyncLoads
 * at a frame's end, and loadSceneNow makes it inside the call. Calls by build index are turned
 * into names first.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/world.h"

namespace engine::SceneManager {

namespace {

// Progress an asynchronous load gains per frame: 0.3, 0.6, 0.9, as a load that reads its
// file over a few frames would report.
constexpr float kProgressPerFrame = 0.3f;
// A load waits at this value until activation is allowed; 1 is reported only after the switch.
constexpr float kHeldProgress = 0.9f;

// The operation is shared with the caller, who reads its progress and sets allowSceneActivation.
// The prepared data is opaque here and is passed unchanged from the loader's prepare to its build.
struct PendingAsync {
    std::shared_ptr<AsyncOperation> op;
    std::shared_ptr<void> prepared;
    std::string name;
    int buildIndex;
};

struct State;
State& state();

void switchTo(const std::shared_ptr<void>& prepared, const std::string& name, int buildIndex);

// Advances asynchronous loads at the very end of each frame, after everything that may
// allow their activation has run.
class AsyncLoads : public System {
public:
    int order() const override { return 1 << 30; }
    void endFrame() override;
    void worldReset() override;
};

struct State {
    Loader loader;
    // True from a loadScene call until its queued switch starts to run.
    bool plainPending = false;
    std::vector<PendingAsync> async;
    AsyncLoads system;
    bool systemAdded = false;
    // The World is given a pointer to a member of this static State. The flag keeps later loads
    // from registering it a second time.
    void ensureSystem() {
        if (systemAdded) return;
        World::get().addSystem(&system);
        systemAdded = true;
    }
};

State& state() {
    static State s;
    return s;
}

// With activation allowed, a new load shows 0.3 and 0.6 after its first two frames, then reaches
// 0.9 and switches in the third. One that is not allowed stays in the list at 0.9 without blocking
// those behind it.
void AsyncLoads::endFrame() {
    auto& list = state().async;
    for (size_t i = 0; i < list.size(); i++) {
        AsyncOperation& op = *list[i].op;
        if (op.progress < kHeldProgress) {
            op.progress = std::min(kHeldProgress, op.progress + kProgressPerFrame);
            // Repeated float additions may end just short of 0.9; snapping to it avoids spending
            // another frame on the rounding error.
            if (op.progress + 1e-4f >= kHeldProgress) op.progress = kHeldProgress;
            else continue;
        }
        if (!op.allowSceneActivation) continue;
        // Taken out of the list before the switch, because building the scene can run code that
        // starts another load or clears the list, and a reference into it would then be invalid.
        PendingAsync p = std::move(list[i]);
        list.erase(list.begin() + long(i));
        switchTo(p.prepared, p.name, p.buildIndex);
        p.op->progress = 1.f;
        p.op->isDone = true;
        break;  // one scene switch per frame; the list may have changed
    }
}

// Drops the waiting loads so that none of them switches the scene after the reset.
void AsyncLoads::worldReset() {
    state().async.clear();
    state().plainPending = false;
}

// An index outside the build list gives an empty name, which the callers report as an error.
std::string nameOf(int buildIndex) {
    auto& list = ProjectSettings::get().buildList;
    if (buildIndex < 0 || buildIndex >= int(list.size())) return {};
    return list[size_t(buildIndex)];
}

// Returns null on refusal and then makes sure error has text, even if the loader gave no reason.
std::shared_ptr<void> prepare(const std::string& name, std::string& error) {
    if (!state().loader.prepare) {
        error = "no scene loader is installed";
        return nullptr;
    }
    auto p = state().loader.prepare(name, error);
    if (!p && error.empty()) error = "scene \"" + name + "\" was refused";
    return p;
}

// The old scene is already replaced when build runs, so a failed build is logged and there is no
// going back to it.
void switchTo(const std::shared_ptr<void>& prepared, const std::string& name, int buildIndex) {
    Scene& scene = World::get().replaceActiveScene(name, buildIndex);
    std::string error;
    if (!state().loader.build(prepared, scene, error))
        log::error("scene \"", name, "\" could not be built: ", error);
    else
        log::info("scene \"", name, "\" loaded");
}

}  // namespace

void setLoader(Loader loader) {
    state().loader = std::move(loader);
}

int sceneCountInBuildSettings() {
    return int(ProjectSettings::get().buildList.size());
}
int activeSceneIndex() {
    return World::get().activeScene().buildIndex();
}
std::string activeSceneName() {
    return World::get().activeScene().name();
}

void loadScene(const std::string& name) {
    std::string error;
    auto prepared = prepare(name, error);
    if (!prepared) {
        log::error("cannot load scene \"", name, "\": ", error);
        return;
    }
    int index = ProjectSettings::get().buildIndexOf(name);
    state().plainPending = true;
    // The lambda runs after this function has returned, so it captures its own copies of the name
    // and the prepared data.
    World::get().queueSceneSwitch([prepared, name, index] {
        // Cleared before the switch: if the new scene calls loadScene while it is being built, the
        // flag that call sets must survive.
        state().plainPending = false;
        switchTo(prepared, name, index);
    });
}

void loadScene(int buildIndex) {
    std::string name = nameOf(buildIndex);
    if (name.empty()) {
        log::error("cannot load scene ", buildIndex, ": not in the build list");
        return;
    }
    loadScene(name);
}

// Never returns null. A refused scene gives an operation that is already done and marked failed,
// so a caller waiting on isDone does not wait forever.
std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    std::string error;
    auto prepared = prepare(name, error);
    if (!prepared) {
        log::error("cannot load scene \"", name, "\": ", error);
        op->failed = true;
        op->isDone = true;
        return op;
    }
    state().ensureSystem();
    state().async.push_back({op, prepared, name, ProjectSettings::get().buildIndexOf(name)});
    return op;
}

std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex) {
    std::string name = nameOf(buildIndex);
    if (name.empty()) {
        log::error("cannot load scene ", buildIndex, ": not in the build list");
        auto op = std::make_shared<AsyncOperation>();
        op->failed = true;
        op->isDone = true;
        return op;
    }
    return loadSceneAsync(name);
}

// The active scene is replaced before this returns, so pointers to its objects must not be used
// afterwards. On refusal the scene stays and the reason is copied to error, which may be null.
bool loadSceneNow(const std::string& name, std::string* error) {
    std::string err;
    auto prepared = prepare(name, err);
    if (!prepared) {
        log::error("cannot load scene \"", name, "\": ", err);
        if (error) *error = err;
        return false;
    }
    switchTo(prepared, name, ProjectSettings::get().buildIndexOf(name));
    return true;
}

bool loadSceneNow(int buildIndex, std::string* error) {
    std::string name = nameOf(buildIndex);
    if (name.empty()) {
        std::string err = "scene " + std::to_string(buildIndex) + " is not in the build list";
        log::error("cannot load scene: ", err);
        if (error) *error = err;
        return false;
    }
    return loadSceneNow(name, error);
}

// An asynchronous load counts as pending for as long as it is held back by allowSceneActivation.
bool loadPending() {
    return state().plainPending || !state().async.empty();
}

}  // namespace engine::SceneManager
