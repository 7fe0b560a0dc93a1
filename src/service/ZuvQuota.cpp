/*
 * Counts requests against a daily limit under a mutex; both public calls first roll the day's
 * count over when now falls in a new UTC day.
 */
#include "service/ZuvQuota.h"

#include "service/ZuvTime.h"

#include <algorithm>
#include <cmath>

// A negative limit becomes 0, which refuses every request.
ZuvQuota::ZuvQuota(qint64 dailyLimit) : dailyLimit_(std::max<qint64>(dailyLimit, 0)) {}

void ZuvQuota::rollOver(double now) {
    // floor keeps times before 1970 in the earlier day: 86399.5 is day 0, 86400 is day 1, -1 is
    // day -1.
    const qint64 day = qint64(std::floor(now / 86400.0));
    if (day_ != day) {
        day_ = day;
        usedToday_ = 0;
    }
}

bool ZuvQuota::tryCount(double now) {
    std::lock_guard lock(mutex_);
    rollOver(now);
    if (usedToday_ >= dailyLimit_)
        return false;
    ++usedToday_;
    ++total_;
    lastCallAt_ = now;
    return true;
}

QuotaResponse ZuvQuota::snapshot(double now) {
    std::lock_guard lock(mutex_);
    rollOver(now);
    QuotaResponse quota;
    quota.totalRequests = total_;
    // Never negative: usedToday_ only grows while below the limit.
    quota.dailyRemaining = dailyLimit_ - usedToday_;
    quota.dailyLimit = dailyLimit_;
    if (lastCallAt_)
        quota.lastCallAt = ZuvTime::isoUtc(*lastCallAt_);
    return quota;
}
