#pragma once

#include "live/VelarionRecords.h"
#include "platform/Result.h"
#include "service/UpstreamRecords.h"

#include <QList>
#include <functional>

// The upstream API's fixtures and events as the service's own reply records.
//
// Sides: an event's "side" is the side the event counts for in the program, which adds a
// goal event to the score of its side. The API files an event under the team of the player
// involved, so an own goal is filed under the team that conceded it; its side is therefore
// the other team, the one whose score it raises. A missed penalty arrives as a "Goal" event:
// it is passed on as the type "Missed Penalty", which raises no score.
namespace Upstream {

// A fixture with its events: what the cache stores and the detail reply is made of.
struct Detail {
    FixtureSummary fixture;
    QList<ZUVEvent> events;

    bool operator==(const Detail&) const = default;
    FixtureDetailResponse response() const;
};

// The summary leaves last_synced_at to the cache that records when it was fetched.
FixtureSummary toSummary(const Fixture& fixture);
FixtureDetail toFixtureDetail(const FixtureSummary& fixture);
// Throws DecodeError at the event's team id when the team plays on neither side.
ZUVEvent toZuvEvent(const Event& event, const Fixture& fixture);

using Summaries = platform::Result<QList<FixtureSummary>>;
using DetailResult = platform::Result<Detail>;

// A list reply (/fixtures?live=all, /fixtures?date=...).
Summaries summariesFromReply(const HttpReply& reply);
// The reply about one fixture (/fixtures?id=N) with the events it carries; when it carries
// none, those of the events reply (/fixtures/events?fixture=N) that `fetchEvents` brings, and
// without it the reply fails at the missing "events". A reply without that fixture is notFound.
DetailResult detailFromReply(qint64 fixtureId, const HttpReply& fixtureReply,
                             const std::function<HttpReply()>& fetchEvents = {});

} // namespace Upstream
