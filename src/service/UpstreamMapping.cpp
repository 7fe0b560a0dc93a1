/*
 * Turns raw API replies into the service's summary and detail records. Each public function first
 * hands the reply to responseElements, and its status and envelope errors are returned unchanged.
 * A DecodeError thrown while decoding elements or mapping events is caught and returned as a
 * malformed error. detailFromReply makes a second request through its callback only when the
 * matching fixture carries no events, and maps those events against that fixture.
 */
#include "service/UpstreamMapping.h"

using platform::DecodeError;
using platform::Error;
using platform::JsonReader;

namespace Upstream {

namespace {

Error malformedError(const DecodeError& e) {
    return Error{errorDomain, int(malformed),
                 QStringLiteral("Respuesta ilegible del proveedor: ") + e.description()};
}

// toZuvEvent can throw, so this is only called inside the try blocks of the public functions.
QList<ZUVEvent> zuvEvents(const QList<Event>& events, const Fixture& fixture) {
    QList<ZUVEvent> out;
    out.reserve(events.size());
    for (const Event& event : events)
        out.append(toZuvEvent(event, fixture));
    return out;
}

// On an envelope failure it sets *failure and returns an empty list; an element that fails to
// decode throws instead.
QList<Event> eventsOfReply(const HttpReply& reply, Error* failure) {
    auto elements = responseElements(reply);
    if (!elements) {
        *failure = elements.error();
        return {};
    }
    QList<Event> events;
    for (const JsonReader& element : elements.value())
        events.append(Event::fromJson(element));
    return events;
}

} // namespace

FixtureDetailResponse Detail::response() const {
    return {toFixtureDetail(fixture), events};
}

// kickoffUtc is already normalized UTC text; the fixture's timestamp and extra are not carried
// into the summary.
FixtureSummary toSummary(const Fixture& f) {
    FixtureSummary s;
    s.fixtureId = f.id;
    s.kickoffUtc = f.kickoffUtc;
    s.statusShort = f.statusShort;
    s.statusLong = f.statusLong;
    s.statusElapsed = f.elapsed;
    s.goalsHome = f.goalsHome;
    s.goalsAway = f.goalsAway;
    s.leagueId = f.leagueId;
    s.leagueName = f.leagueName;
    s.leagueCountry = f.leagueCountry;
    s.leagueLogo = f.leagueLogo;
    s.homeId = f.home.id;
    s.homeName = f.home.name;
    s.homeLogo = f.home.logo;
    s.awayId = f.away.id;
    s.awayName = f.away.name;
    s.awayLogo = f.away.logo;
    return s;
}

FixtureDetail toFixtureDetail(const FixtureSummary& s) {
    FixtureDetail d;
    d.fixtureId = s.fixtureId;
    d.leagueName = s.leagueName;
    d.homeName = s.homeName;
    d.homeLogo = s.homeLogo;
    d.awayName = s.awayName;
    d.awayLogo = s.awayLogo;
    d.kickoffUtc = s.kickoffUtc;
    d.statusShort = s.statusShort;
    d.statusLong = s.statusLong;
    d.statusElapsed = s.statusElapsed;
    d.goalsHome = s.goalsHome;
    d.goalsAway = s.goalsAway;
    return d;
}

ZUVEvent toZuvEvent(const Event& event, const Fixture& fixture) {
    // The side is decided by team id alone, so an event whose team plays on neither side fails the
    // whole reply.
    bool home = event.team.id == fixture.home.id;
    if (!home && event.team.id != fixture.away.id)
        throw DecodeError(event.path + QStringLiteral(".team.id"),
                          QStringLiteral("el equipo %1 no juega este partido").arg(event.team.id));
    const QString detail = event.detail.value_or(QString());
    const bool goal = event.type.compare(QLatin1String("Goal"), Qt::CaseInsensitive) == 0;
    // The comparison ignores case. Example: a "Goal" with detail "Own Goal" filed under the away
    // team counts for home.
    if (goal && detail.compare(QLatin1String("Own Goal"), Qt::CaseInsensitive) == 0)
        home = !home;

    ZUVEvent z;
    z.minute = event.elapsed;
    z.extraMinute = event.extra;
    z.side = home ? QStringLiteral("home") : QStringLiteral("away");
    z.eventType = event.type;
    // Only the type is renamed; eventDetail still carries the API's detail text as it came.
    if (goal && detail.compare(QLatin1String("Missed Penalty"), Qt::CaseInsensitive) == 0)
        z.eventType = QStringLiteral("Missed Penalty");
    z.eventDetail = event.detail;
    z.playerName = event.playerName;
    z.assistName = event.assistName;
    z.comments = event.comments;
    return z;
}

Summaries summariesFromReply(const HttpReply& reply) {
    auto elements = responseElements(reply);
    if (!elements)
        return elements.error();
    try {
        QList<FixtureSummary> out;
        for (const JsonReader& element : elements.value())
            out.append(toSummary(Fixture::fromJson(element)));
        return out;
    } catch (const DecodeError& e) {
        return malformedError(e);
    }
}

DetailResult detailFromReply(qint64 fixtureId, const HttpReply& fixtureReply,
                             const std::function<HttpReply()>& fetchEvents) {
    auto elements = responseElements(fixtureReply);
    if (!elements)
        return elements.error();
    try {
        // Elements are decoded in order until one has a matching id, so a bad element ahead of the
        // match still fails the reply. Elements after the match are never read.
        for (const JsonReader& element : elements.value()) {
            const Fixture fixture = Fixture::fromJson(element);
            if (fixture.id != fixtureId)
                continue;
            if (fixture.events)
                return Detail{toSummary(fixture), zuvEvents(*fixture.events, fixture)};
            if (!fetchEvents)
                throw DecodeError(element.pathOf(QStringLiteral("events")),
                                  QStringLiteral("falta la clave requerida"));
            Error failure;
            const QList<Event> events = eventsOfReply(fetchEvents(), &failure);
            // eventsOfReply fills in failure only when the events reply fails. Its error, such as
            // unavailable or rateLimited, is then returned instead of a detail without events.
            if (!failure.domain.isEmpty())
                return failure;
            return Detail{toSummary(fixture), zuvEvents(events, fixture)};
        }
    } catch (const DecodeError& e) {
        return malformedError(e);
    }
    // Reached when no element matches, including an empty "response".
    return Error{errorDomain, int(notFound),
                 QStringLiteral("El proveedor no tiene el partido %1").arg(fixtureId)};
}

} // namespace Upstream
