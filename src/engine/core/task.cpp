/*
 * Drives a chain of nested coroutines by hand: tick follows the child links from the outermost
 * sequence to the innermost, asks that one's Wait whether it is over and resumes it alone. The
 * factory functions stamp a Wait with the current frame or a deadline, and co_await moves it into
 * the promise, where the next tick finds it.
 */
#include "engine/core/task.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

bool Wait::ready() const {
    switch (kind) {
        case Kind::None:
            return true;
        case Kind::NextFrame:
            return Time::frameCount() > frame;
        case Kind::Scaled:
            // The frame test makes even a wait of 0 seconds last until the next frame; 1e-9
            // absorbs rounding in the summed time.
            return Time::frameCount() > frame && Time::time() + 1e-9 >= until;
        case Kind::Real:
            return Time::frameCount() > frame && Time::realTime() + 1e-9 >= until;
        case Kind::Until:
            // An empty predicate counts as over, since calling one would throw.
            return !predicate || predicate();
    }
    return true;
}

// An exception ends only the sequence that threw; one awaiting it carries on as if it had finished
// normally.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("sequence stopped by an exception: ", e.what());
    } catch (...) {
        log::error("sequence stopped by an unknown exception");
    }
    done = true;
}

bool Task::tick() {
    if (!handle_) return true;
    // Bounds a sequence that keeps awaiting nested ones which end at once; without it the frame
    // would never go on.
    for (int guard = 0; guard < 10000; guard++) {
        Handle leaf = handle_;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (leaf.promise().done) {
            if (leaf == handle_) return true;
            Handle parent = leaf.promise().parent;
            // Unlinked before the parent resumes, because the awaited Task may then destroy the
            // child's frame and leave this handle dangling.
            parent.promise().child = {};
            parent.promise().wait = {};
            continue;
        }
        if (!leaf.promise().wait.ready()) return false;
        // Cleared first, so that a kind of None after the resume means no new wait was set.
        leaf.promise().wait = {};
        leaf.resume();
        if (leaf.promise().done) continue;   // resume the awaiting sequence this frame
        if (leaf.promise().child) continue;  // a nested sequence starts right away
        if (leaf.promise().wait.kind == Wait::Kind::None) continue;
        return false;
    }
    log::error("sequence did not wait in 10000 steps; it is treated as finished");
    return true;
}

WaitAwaiter wait(double seconds) {
    Wait w;
    w.kind = Wait::Kind::Scaled;
    w.until = Time::time() + seconds;
    w.frame = Time::frameCount();
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter wait_realtime(double seconds) {
    Wait w;
    w.kind = Wait::Kind::Real;
    w.until = Time::realTime() + seconds;
    w.frame = Time::frameCount();
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter next_frame() {
    Wait w;
    w.kind = Wait::Kind::NextFrame;
    w.frame = Time::frameCount();
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter waitUntilPredicate(std::function<bool()> predicate) {
    Wait w;
    w.kind = Wait::Kind::Until;
    w.predicate = std::move(predicate);
    return WaitAwaiter{std::move(w)};
}

}  // namespace engine
