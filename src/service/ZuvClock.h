#pragma once

#include <chrono>
#include <mutex>
#include <optional>

// The service's own notion of now, read from request threads. It runs from the wall clock
// at `speed` times real time, or stands still at a fixed instant (tests, demonstrations).
class ZuvClock {
public:
    ZuvClock(double speed, std::optional<double> fixedNow);

    // Seconds since 1970.
    double now() const;
    // Freezes the clock at that instant.
    void setNow(double secondsSince1970);

private:
    mutable std::mutex mutex_;
    double speed_;
    std::optional<double> frozenAt_;
    // Real time moves the clock through the steady clock, so a wall-clock step does not.
    double startedAt_;
    std::chrono::steady_clock::time_point startedTick_;
};
