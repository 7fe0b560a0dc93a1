/*
 * Builds a path and query for each upstream question and passes it to the injected fetch. The
 * reply goes to the Upstream parsers, which build the summaries or the detail.
 */
#include "service/UpstreamApi.h"

UpstreamApi::UpstreamApi(Fetch fetch) : fetch_(std::move(fetch)) {}

Upstream::Summaries UpstreamApi::liveFixtures() {
    return Upstream::summariesFromReply(fetch_(QStringLiteral("/fixtures?live=all")));
}

Upstream::Summaries UpstreamApi::fixturesOn(const QDate& utcDay) {
    // An invalid date is refused before any request is made.
    if (!utcDay.isValid())
        return platform::Error{Upstream::errorDomain, int(Upstream::rejected),
                               QStringLiteral("Fecha no válida")};
    return Upstream::summariesFromReply(
        fetch_(QStringLiteral("/fixtures?date=") + utcDay.toString(Qt::ISODate)));
}

Upstream::DetailResult UpstreamApi::fixture(qint64 fixtureId) {
    const QString id = QString::number(fixtureId);
    // The events fetch is passed as a callback, so detailFromReply decides whether the second
    // request happens at all.
    return Upstream::detailFromReply(fixtureId, fetch_(QStringLiteral("/fixtures?id=") + id), [&] {
        return fetch_(QStringLiteral("/fixtures/events?fixture=") + id);
    });
}
