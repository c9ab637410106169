/*
 * Runs the frame: starts, fixed steps, updates, sequences, late updates, the systems' late work
 * and rendering, then queued destruction and a pending scene switch. Behaviours sit in one flat
 * list and remember their slot; leaving only nulls the slot, so hooks may enable and disable one
 * another during a walk, and compact closes the gaps at the end of the frame. Sequences work
 * alike, with a stopped flag and a later sweep. Queued objects live until the destroy phase, while
 * destroyNow frees at once.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

World& World::get() {
    // Never destroyed: at process exit other modules' statics may already be gone, and the
    // app shell tears the scenes down itself (reset) while everything still stands.
    static World* world = new World();
    return *world;
}

World::World()
    : active_(std::make_unique<Scene>("Empty", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

// The scenes are cleared while the lists still stand, because behaviours being destroyed take
// themselves off them. Registered systems stay and are told last, when the world is empty again.
void World::reset() {
    pendingSwitch_ = nullptr;
    for (auto* s : systems_) s->sceneUnloading(*active_);
    active_->clear();
    persistent_->clear();
    active_ = std::make_unique<Scene>("Empty", -1);
    sequences_.clear();
    updating_.clear();
    startQueue_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayed_.clear();
    Time::reset();
    for (auto* s : systems_) s->worldReset();
}

// Adding a system twice has no effect. The stable sort keeps systems of equal order in the order
// they were added.
void World::addSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
    systems_.push_back(system);
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](System* a, System* b) { return a->order() < b->order(); });
}

void World::removeSystem(System* system) { std::erase(systems_, system); }

void World::behaviourActivated(Behaviour* b) {
    // A slot below 0 means "not in the list", so a repeated activation adds no second entry.
    if (b->updateSlot_ < 0) {
        b->updateSlot_ = int(updating_.size());
        updating_.push_back(b);
    }
    // started_ is not reset on disable, so start() runs once in a behaviour's life, however often
    // it is enabled.
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.push_back(b);
    }
}

void World::behaviourDeactivated(Behaviour* b) {
    if (b->updateSlot_ >= 0) {
        // Nulled rather than erased: a walk may be under way, and erasing would shift the slots
        // the other behaviours remember.
        updating_[b->updateSlot_] = nullptr;
        b->updateSlot_ = -1;
        updatingDirty_ = true;
    }
    if (b->startQueued_) {
        // The entry becomes null in place, since flushStarts may be going through this queue by
        // index.
        std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
        b->startQueued_ = false;
    }
}

void World::flushStarts() {
    // Starts may enable further behaviours; those start in the same flush.
    for (size_t i = 0; i < startQueue_.size(); i++) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        b->startQueued_ = false;
        startQueue_[i] = nullptr;
        // One that is inactive by now loses its place here and is queued again by its next
        // activation.
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        // Set before the call, so a start() that disables and re-enables its own behaviour does
        // not queue itself again.
        b->started_ = true;
        b->start();
    }
    startQueue_.clear();
}

void World::runUpdates(void (Behaviour::*hook)()) {
    // The count is fixed up front: behaviours activated by a hook are appended behind it and wait
    // for the next pass. Indexing stays valid even if the vector grows.
    size_t n = updating_.size();
    for (size_t i = 0; i < n; i++) {
        Behaviour* b = updating_[i];
        // A behaviour created during update has not started yet, so this frame's lateUpdate passes
        // it over.
        if (b && b->started_) (b->*hook)();
    }
}

// Slides live entries down in order and renumbers them: A, null, C becomes A in slot 0 and C in
// slot 1. It must not run during a walk.
void World::compact() {
    if (!updatingDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < updating_.size(); r++) {
        Behaviour* b = updating_[r];
        if (!b) continue;
        b->updateSlot_ = int(w);
        updating_[w++] = b;
    }
    updating_.resize(w);
    updatingDirty_ = false;
}

void World::addSequence(Behaviour* owner, std::string name, Task task) {
    auto e = std::make_unique<SequenceEntry>();
    e->owner = owner;
    // The raw pointer serves for comparison; the Ref tells whether the owner still lives. Without
    // it, a new behaviour at a reused address could be taken for the old owner.
    e->ownerRef = owner;
    e->name = std::move(name);
    e->task = std::move(task);
    owner->sequences_++;
    // The entry is held by unique_ptr, so this pointer stays good when the tick starts more
    // sequences and the vector grows.
    SequenceEntry* raw = e.get();
    sequences_.push_back(std::move(e));
    // A sequence runs to its first wait as soon as it is started.
    raw->running = true;
    bool done = raw->task.tick();
    raw->running = false;
    // If the sequence was stopped during its own tick, stopSequences has already lowered the
    // owner's count; doing it again would make the count wrong.
    if (done && !raw->stopped) {
        raw->stopped = true;
        if (raw->ownerRef) raw->owner->sequences_--;
        sequencesDirty_ = true;
    }
}

void World::stopSequences(Behaviour* owner, std::string_view name, bool all) {
    if (owner->sequences_ == 0) return;
    for (auto& e : sequences_) {
        if (e->stopped || e->owner != owner || !e->ownerRef) continue;
        if (!all && e->name != name) continue;
        // Only flagged, because a sequence may stop itself and its coroutine frame must not be
        // freed while it runs. The sweep in resumeSequences frees it.
        e->stopped = true;
        owner->sequences_--;
        sequencesDirty_ = true;
    }
}

int World::countSequences(const Behaviour* owner, std::string_view name) const {
    if (owner->sequences_ == 0) return 0;
    int n = 0;
    for (auto& e : sequences_)
        if (!e->stopped && e->owner == owner && e->ownerRef && e->name == name) n++;
    return n;
}

void World::endSequencesOf(Behaviour* owner) { stopSequences(owner, {}, true); }

size_t World::sequenceCount() const {
    size_t n = 0;
    for (auto& e : sequences_) n += !e->stopped;
    return n;
}

void World::resumeSequences() {
    // Sequences started from here on have already run to their first wait in addSequence; they are
    // next looked at in the following frame.
    size_t n = sequences_.size();
    for (size_t i = 0; i < n; i++) {
        SequenceEntry* e = sequences_[i].get();
        if (e->stopped) continue;
        // The owner is gone, and with it the count that would be lowered.
        if (!e->ownerRef) {
            e->stopped = true;
            sequencesDirty_ = true;
            continue;
        }
        e->running = true;
        bool done = e->task.tick();
        e->running = false;
        if (done && !e->stopped) {
            e->stopped = true;
            if (e->ownerRef) e->owner->sequences_--;
            sequencesDirty_ = true;
        }
    }
    if (sequencesDirty_) {
        // Moving the finished ones out first: destroying a coroutine frame may start or stop
        // other sequences through destructors, which must not see a half-erased list.
        std::vector<std::unique_ptr<SequenceEntry>> finished;
        auto mid = std::stable_partition(sequences_.begin(), sequences_.end(),
                                         [](auto& e) { return !e->stopped || e->running; });
        for (auto it = mid; it != sequences_.end(); ++it) finished.push_back(std::move(*it));
        sequences_.erase(mid, sequences_.end());
        // Cleared before the frames are destroyed, so a stop made by a destructor marks the list
        // again for the next sweep.
        sequencesDirty_ = false;
        finished.clear();
    }
}

// The delay counts scaled time, so it stands still while the game is paused. Zero or less means
// this frame's destroy phase.
void World::queueDestroy(GameObject* object, float delay) {
    if (delay > 0) {
        delayed_.push_back({object, Time::time() + delay});
        return;
    }
    destroyQueue_.push_back(object);
}

void World::queueDestroy(Component* component) { componentDestroyQueue_.push_back(component); }

void World::destroyNow(GameObject* object) {
    // The flag also ends re-entry when a destroy hook asks for the same object again.
    if (!object || object->destroyQueued_) return;
    // Disable hooks first (the whole subtree leaves the hierarchy), then destroy hooks.
    object->refreshActive(false);
    object->destroyQueued_ = true;
    object->runDestroyHooks();
    // Ownership is taken out of the sibling list or scene first, so the object's destructors run
    // after that list is whole again.
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = object->parent_) {
        auto& sib = p->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == object; });
        if (it != sib.end()) {
            owned = std::move(*it);
            sib.erase(it);
        }
    } else if (object->scene_) {
        owned = object->scene_->releaseRoot(object);
    }
    // `owned` frees the object and its subtree here; every Ref to them turns null.
}

void World::processDestroys() {
    double now = Time::time();
    // The index stays put after an erase, since the next entry has moved into its place. Entries
    // that are due join the queue handled below in this same call.
    for (size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].object) {
            delayed_.erase(delayed_.begin() + i);
        } else if (delayed_[i].at <= now + 1e-9) {
            destroyQueue_.push_back(delayed_[i].object);
            delayed_.erase(delayed_.begin() + i);
        } else {
            i++;
        }
    }
    // Hooks may queue more destruction, which the next round picks up. After 8 rounds the rest
    // stays queued for the next frame, so hooks that keep queueing cannot hang this one.
    for (size_t guard = 0; guard < 8 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
         guard++) {
        // Taken into a local list, so hooks can add to the member queue during the walk.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            // Null when the component was queued twice or went away with its object.
            if (!c) continue;
            GameObject& go = c->gameObject();
            // A component still enabled leaves the update list and gets onDisable before its
            // sequences end and onDestroy runs; one that never awoke gets no onDestroy.
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                if (auto* b = dynamic_cast<Behaviour*>(c)) behaviourDeactivated(b);
                c->onDisable();
            }
            if (auto* b = dynamic_cast<Behaviour*>(c)) endSequencesOf(b);
            if (c->awoken_ && !c->destroyed_) c->onDestroy();
            c->destroyed_ = true;
            std::erase_if(go.components_, [&](auto& p) { return p.get() == c; });
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objs)
            if (ref) destroyNow(ref.get());
    }
}

// Systems are told while the old scene is still full. The persistent scene is untouched, and the
// caller receives an empty scene to fill; references to the old one are invalid afterwards.
Scene& World::replaceActiveScene(std::string name, int buildIndex) {
    for (auto* s : systems_) s->sceneUnloading(*active_);
    // The old scene's behaviours leave the start queue as they are destroyed; surviving
    // objects made this frame keep their pending start.
    active_->clear();
    active_ = std::make_unique<Scene>(std::move(name), buildIndex);
    return *active_;
}

void World::frame(double realDt) {
    Time::beginFrame(realDt);
    for (auto* s : systems_) s->beginFrame();
    flushStarts();
    // From an empty accumulator, a 0.05 s frame at scale 1 runs two steps and leaves about 0.01 s
    // owed to later frames.
    int steps = Time::fixedStepsDue();
    for (int i = 0; i < steps; i++) {
        Time::beginFixedStep();
        iterating_++;
        runUpdates(&Behaviour::fixedUpdate);
        iterating_--;
        for (auto* s : systems_) s->fixedStep();
        Time::endFixedStep();
        // Behaviours created in one fixed step are started before the next.
        flushStarts();
    }
    flushStarts();
    iterating_++;
    runUpdates(&Behaviour::update);
    iterating_--;
    resumeSequences();
    iterating_++;
    runUpdates(&Behaviour::lateUpdate);
    iterating_--;
    for (auto* s : systems_) s->lateFrame();
    for (auto* s : systems_) s->render();
    processDestroys();
    // Switching here, after the walks and queued destroys, means no hook loop is holding the old
    // scene's behaviours. The callback is moved out first, so a switch requested while it runs is
    // kept for the next frame.
    if (pendingSwitch_) {
        auto sw = std::move(pendingSwitch_);
        pendingSwitch_ = nullptr;
        sw();
    }
    // Comes after destruction and the switch, so the gaps they leave are closed too.
    compact();
    for (auto* s : systems_) s->endFrame();
}

void World::step(int frames, double dt) {
    for (int i = 0; i < frames; i++) frame(dt);
}

// Walks a copy, since a hook that enables a behaviour may grow the list and invalidate the loop's
// iterators.
void World::applicationPause(bool paused) {
    auto list = updating_;
    for (Behaviour* b : list)
        if (b) b->onApplicationPause(paused);
}

// Unlike the update hooks, this also reaches behaviours whose start() has not run yet.
void World::applicationQuit() {
    auto list = updating_;
    for (Behaviour* b : list)
        if (b) b->onApplicationQuit();
}

}  // namespace engine
