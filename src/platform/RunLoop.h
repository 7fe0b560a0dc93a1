#pragma once

#include <functional>
#include <memory>

namespace platform {

// A scheduled timer. Destroying the handle cancels it, so an owner that keeps its
// timers as members never gets a call after it is gone.
class Timer {
public:
    virtual ~Timer() = default;
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
};

using TimerHandle = std::unique_ptr<Timer>;

// The main run loop: timers and "run later on the main queue".
// Production uses the Qt event loop; tests use VirtualRunLoop and move time by hand.
class RunLoop {
public:
    virtual ~RunLoop() = default;

    // Calls `callback` after `seconds`, and again every `seconds` when `repeats`.
    virtual TimerHandle schedule(double seconds, bool repeats, std::function<void()> callback) = 0;

    // Runs `task` on a later turn of the loop, never inside this call.
    virtual void post(std::function<void()> task) = 0;

    static RunLoop& shared();
    // Replaces the process-wide loop; nullptr restores the Qt loop. Returns the previous one.
    static RunLoop* install(RunLoop* loop);
};

// Runs `task` once after `seconds` on the shared loop, with nobody owning the timer: for work
// that must happen even when whoever asked for it is gone by then.
void runAfter(double seconds, std::function<void()> task);

class QtRunLoop final : public RunLoop {
public:
    TimerHandle schedule(double seconds, bool repeats, std::function<void()> callback) override;
    void post(std::function<void()> task) override;
};

} // namespace platform
