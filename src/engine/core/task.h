#pragma once
// Timed sequences as C++20 coroutines. A sequence is a function returning engine::Task; it
// runs until its first wait when started, then the frame loop resumes it once its wait is
// over (after update, before late update).
//
//   engine::Task Gun::ZoomDelay() {
//       co_await engine::wait(0.5f);        // scaled time: stands still at time scale 0
//       co_await engine::wait_realtime(1);  // real time: runs on while paused
//       co_await engine::next_frame();
//       co_await OtherSequence();           // runs a nested sequence to its end
//   }
#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

struct Wait {
    enum class Kind { None, NextFrame, Scaled, Real, Until };
    Kind kind = Kind::None;
    double until = 0;
    long frame = 0;
    std::function<bool()> predicate;
    bool ready() const;
};

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Wait wait;
        Handle child;
        Handle parent;
        bool done = false;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle h) noexcept { h.promise().done = true; }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() { destroy(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.promise().done; }
    // Resumes the innermost running sequence if its wait is over, and goes on through any
    // nested sequences that end. Returns true once the whole sequence has finished.
    bool tick();

    // co_await OtherSequence(): the nested one runs to its end first.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.promise().done; }
        void await_suspend(Handle parent) noexcept {
            parent.promise().child = child;
            child.promise().parent = parent;
            parent.promise().wait = {};
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & { return Awaiter{handle_}; }
    Awaiter operator co_await() && { return Awaiter{handle_}; }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Seconds of scaled time (stands still while the time scale is 0). Always at least a frame.
WaitAwaiter wait(double seconds);
// Seconds of real time, unaffected by the time scale.
WaitAwaiter wait_realtime(double seconds);
// The next frame.
WaitAwaiter next_frame();
// What wait_until builds its wait with.
WaitAwaiter waitUntilPredicate(std::function<bool()> predicate);

// Until the predicate holds (checked once a frame).
//
// Name a predicate that holds objects first (`auto filled = [bar] {...};
// co_await wait_until(filled);`): GCC 12 lowers a capturing lambda written inside a co_await
// expression wrongly, moving the wait's copy from the wrong slot of the coroutine frame and
// destroying the real captures besides, so a captured Ref or shared_ptr loses a count and
// its control block is freed under its last holder. Such a temporary is refused here, at
// compile time, instead of corrupting the heap at a scene change.
template <class F>
WaitAwaiter wait_until(F&& predicate) {
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "wait_until: name a predicate that captures objects before co_await (a temporary lambda "
                  "with such captures inside co_await is miscompiled by GCC 12)");
    return waitUntilPredicate(std::function<bool()>(std::forward<F>(predicate)));
}

}  // namespace engine
