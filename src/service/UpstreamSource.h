#pragma once

#include "platform/Result.h"
#include "service/UpstreamMapping.h"

#include <QDate>
#include <QList>

// Where the service gets real matches from. Calls block until the answer or the error is in:
// the service already answers each request start to finish on one of its own worker threads,
// and the cache is filled the same way, never from a thread with an event loop to keep going.
// Errors carry Upstream::errorDomain and an Upstream::ErrorCode.
class UpstreamSource {
public:
    virtual ~UpstreamSource() = default;

    virtual Upstream::Summaries liveFixtures() = 0;
    // Fixtures kicking off on a day of the UTC calendar.
    virtual Upstream::Summaries fixturesOn(const QDate& utcDay) = 0;
    virtual Upstream::DetailResult fixture(qint64 fixtureId) = 0;
};
