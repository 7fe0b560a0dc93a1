#pragma once

#include "live/VelarionRecords.h"

#include <QtGlobal>
#include <mutex>
#include <optional>

// The daily request budget of the one accepted key. The day is the UTC day of the service's
// clock, so a frozen test clock moved past midnight gives a fresh budget.
class ZuvQuota {
public:
    explicit ZuvQuota(qint64 dailyLimit);

    // Counts one request at `now`; false (and nothing counted) once the day's budget is spent.
    bool tryCount(double now);
    QuotaResponse snapshot(double now);

private:
    void rollOver(double now);

    std::mutex mutex_;
    qint64 dailyLimit_;
    qint64 total_ = 0;
    qint64 usedToday_ = 0;
    std::optional<qint64> day_;
    std::optional<double> lastCallAt_;
};
