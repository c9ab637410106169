#pragma once
// The running game world: the active scene, the objects that survive scene loads, the
// behaviour lists the frame loop walks, running sequences, pending destroys and the engine
// systems (input, physics, rendering, audio, UI) that hook into the frame.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

// An engine subsystem taking part in the frame. Hooks are called in the order of `order()`.
class System {
public:
    virtual ~System() = default;
    virtual int order() const { return 0; }
    virtual void beginFrame() {}  // before fixed steps: input polling
    virtual void fixedStep() {}   // after behaviours' fixedUpdate: physics and contacts
    virtual void lateFrame() {}   // after late update: animation sampling
    virtual void render() {}      // scene, then widgets
    virtual void endFrame() {}    // after destroys and scene switches
    virtual void sceneUnloading(Scene& scene) {}
    virtual void worldReset() {}  // World::reset: drop anything pending
};

class World {
public:
    static World& get();

    // Tears everything down (tests and process end): destroys all scenes and sequences,
    // resets time. Systems stay registered.
    void reset();

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // The active scene, then the scene of the objects that survive loads.
    std::array<Scene*, 2> loadedScenes() { return {active_.get(), persistent_.get()}; }

    void addSystem(System* system);
    void removeSystem(System* system);

    // One frame in the order of the architecture: input, fixed steps, update, sequences,
    // late update, render, then destroys and a pending scene switch.
    void frame(double realDt);
    // Runs `frames` frames of `dt` each (tests and headless runs).
    void step(int frames, double dt = 1.0 / 60.0);

    // Application focus: reaches every active behaviour's onApplicationPause.
    void applicationPause(bool paused);
    void applicationQuit();

    // Scene switching (used by SceneManager): replaces the active scene at the end of the frame.
    void queueSceneSwitch(std::function<void()> switcher) { pendingSwitch_ = std::move(switcher); }
    // Destroys every object of the active scene and installs a fresh empty one.
    Scene& replaceActiveScene(std::string name, int buildIndex);

    // Internals used by GameObject, Behaviour and Task bookkeeping.
    void queueDestroy(GameObject* object, float delay);
    void queueDestroy(Component* component);
    void destroyNow(GameObject* object);
    void behaviourActivated(Behaviour* b);
    void behaviourDeactivated(Behaviour* b);
    void addSequence(Behaviour* owner, std::string name, Task task);
    void stopSequences(Behaviour* owner, std::string_view name, bool all);
    int countSequences(const Behaviour* owner, std::string_view name) const;
    void endSequencesOf(Behaviour* owner);
    size_t sequenceCount() const;
    size_t updatingBehaviours() const { return updating_.size(); }
    void flushStarts();

private:
    World();
    void runUpdates(void (Behaviour::*hook)());
    void resumeSequences();
    void processDestroys();
    void compact();

    struct SequenceEntry {
        Behaviour* owner;
        Ref<Behaviour> ownerRef;
        std::string name;
        Task task;
        bool stopped = false;
        bool running = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<System*> systems_;
    std::vector<Behaviour*> updating_;
    bool updatingDirty_ = false;
    std::vector<Behaviour*> startQueue_;
    std::vector<std::unique_ptr<SequenceEntry>> sequences_;
    bool sequencesDirty_ = false;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::function<void()> pendingSwitch_;
    int iterating_ = 0;
};

}  // namespace engine

namespace engine {
template <class T>
T* findObjectOfType(bool includeInactive) {
    for (Scene* s : World::get().loadedScenes())
        for (auto& root : s->roots())
            if (auto* t = root->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* s : World::get().loadedScenes())
        for (auto& root : s->roots())
            for (auto* t : root->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}
}  // namespace engine
