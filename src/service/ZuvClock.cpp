/*
 * Reads seconds since 1970 from the wall clock once, then advances by steady-clock time times
 * speed. With speed 60, ten real seconds move now() by 600.
 */
#include "service/ZuvClock.h"

ZuvClock::ZuvClock(double speed, std::optional<double> fixedNow)
    : speed_(speed), frozenAt_(fixedNow),
      startedAt_(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()),
      startedTick_(std::chrono::steady_clock::now()) {}

double ZuvClock::now() const {
    std::lock_guard lock(mutex_);
    if (frozenAt_)
        return *frozenAt_;
    const double real =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startedTick_).count();
    return startedAt_ + real * speed_;
}

void ZuvClock::setNow(double secondsSince1970) {
    std::lock_guard lock(mutex_);
    frozenAt_ = secondsSince1970;
}
