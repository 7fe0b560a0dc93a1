/*
 * Serves a scripted football data API on a loopback server, driven by a clock the test sets. The
 * constructor sends both routes to answer(). answer() checks the key header first, then any
 * switched-on fault, and then builds fixtures from the shared now_. The followed fixture's status,
 * elapsed minute, score and event list are all worked out from now_ minus kickoff_, using the
 * timetable in offsetOf(). now_ and fault_ are atomics, so the test can call setNow() or
 * setFault() between or during requests, and the next answer picks the change up.
 */
#pragma once

// A football data API on loopback whose replies follow one scripted match through a day held
// by the test: before kick-off it is "NS", then first half, half time, second half and full
// time, its events appearing as their minute comes. A second fixture is always in play, so
// the live list is never only the followed one. Faults can be switched on at any moment.

#include "support/LoopbackHttpServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

class ScriptedUpstream {
public:
    // One scripted match event. The match moment is minute plus extra. type and detail are
    // compared with "Goal", "Own Goal" and "Missed Penalty" when the score is counted.
    struct Event {
        int minute = 0;
        std::optional<int> extra;
        bool home = true; // the team the API files it under (the player's)
        QString type;
        QString detail;
        QString player;
    };
    // Every fault except none and slow replaces the scripted data with its own reply. slow waits
    // 1.5 s and then answers as usual.
    enum class Fault { none, tooManyRequests, serverError, malformed, slow, dailyLimitReached };

    // Only followedId has a score, events and a timetable. otherId is a fixed fixture that exists
    // only for the live list.
    static constexpr qint64 followedId = 5001;
    static constexpr qint64 otherId = 5002;
    // A request is answered with data only if its x-apisports-key header equals this value
    // exactly.
    static constexpr const char* key = "clave-de-prueba";

    // Minutes from kick-off: half time from 47 to 62, full time from 110.
    static constexpr double halfTimeFrom = 47, secondHalfFrom = 62, fullTimeFrom = 110;

    // Both routes call answer(). The flag tells it whether the request came in on the events
    // route.
    ScriptedUpstream(double kickoff, QList<Event> events) : kickoff_(kickoff), events_(std::move(events)) {
        server_.setRoute(QStringLiteral("/fixtures"), [this](const LoopbackHttpServer::Request& r) {
            return answer(r, false);
        });
        server_.setRoute(QStringLiteral("/fixtures/events"), [this](const LoopbackHttpServer::Request& r) {
            return answer(r, true);
        });
    }

    // The port is whatever the loopback server is listening on, so the URL must be read after
    // construction.
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.port()); }
    // now is in seconds on the same clock as kickoff. answer() reads it once for each request.
    void setNow(double now) { now_ = now; }
    void setFault(Fault fault) { fault_ = fault; }
    int requestCount() const { return int(server_.requests().size()); }
    QList<LoopbackHttpServer::Request> requests() const { return server_.requests(); }

    // Real seconds from kick-off at which an event happens.
    static double offsetOf(const Event& e) {
        const double minute = e.minute + e.extra.value_or(0);
        return 60 * (e.minute <= 45 ? minute : minute + (secondHalfFrom - 45));
    }
    // The events the API knows of at `now`.
    QList<Event> eventsAt(double now) const {
        QList<Event> out;
        for (const Event& e : events_) {
            // The comparison uses time since kick-off, so nothing shows up before kick-off unless
            // an offset is negative.
            if (now - kickoff_ >= offsetOf(e))
                out.append(e);
        }
        return out;
    }

private:
    // Builds a reply with a compact JSON body and the given HTTP status.
    static LoopbackHttpServer::Route json(int status, const QJsonObject& body) {
        return {status, "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }

    // results is the length of response and paging is always page 1 of 1. errors is an empty array
    // here, while the error replies in answer() use an object.
    static QJsonObject envelope(const QString& get, const QJsonObject& parameters, const QJsonArray& response) {
        return {{QStringLiteral("get"), get},
                {QStringLiteral("parameters"), parameters},
                {QStringLiteral("errors"), QJsonArray()},
                {QStringLiteral("results"), response.size()},
                {QStringLiteral("paging"), QJsonObject{{QStringLiteral("current"), 1}, {QStringLiteral("total"), 1}}},
                {QStringLiteral("response"), response}};
    }

    // A team entry holding an id, a name and a logo URL built from that id.
    static QJsonObject team(qint64 id, const QString& name) {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("name"), name},
                {QStringLiteral("logo"), QStringLiteral("https://media.example/teams/%1.png").arg(id)}};
    }

    // kickoff is seconds since the epoch. It becomes both an ISO date-time in UTC and a
    // whole-second timestamp. Each empty optional is written as JSON null, which is how the
    // not-started state sends elapsed and goals.
    QJsonObject fixture(qint64 id, double kickoff, const QString& statusShort, const QString& statusLong,
                        std::optional<int> elapsed, std::optional<int> homeGoals, std::optional<int> awayGoals) const {
        // QJsonObject takes values and not optionals, so each missing field gets this null value.
        const QJsonValue none(QJsonValue::Null);
        return {{QStringLiteral("fixture"),
                 QJsonObject{{QStringLiteral("id"), id},
                             {QStringLiteral("date"),
                              QDateTime::fromSecsSinceEpoch(qint64(kickoff), Qt::UTC).toString(Qt::ISODate)},
                             {QStringLiteral("timestamp"), qint64(kickoff)},
                             {QStringLiteral("status"),
                              QJsonObject{{QStringLiteral("long"), statusLong},
                                          {QStringLiteral("short"), statusShort},
                                          {QStringLiteral("elapsed"), elapsed ? QJsonValue(*elapsed) : none}}}}},
                {QStringLiteral("league"), QJsonObject{{QStringLiteral("id"), 140},
                                                       {QStringLiteral("name"), QStringLiteral("Liga Norte")},
                                                       {QStringLiteral("country"), QStringLiteral("Spain")}}},
                {QStringLiteral("teams"),
                 QJsonObject{{QStringLiteral("home"), id == followedId ? team(541, QStringLiteral("Atlético Ribera"))
                                                                       : team(700, QStringLiteral("Esporte Várzea"))},
                             {QStringLiteral("away"), id == followedId ? team(529, QStringLiteral("Unión Costera"))
                                                                       : team(701, QStringLiteral("Clube Serra"))}}},
                {QStringLiteral("goals"),
                 QJsonObject{{QStringLiteral("home"), homeGoals ? QJsonValue(*homeGoals) : none},
                             {QStringLiteral("away"), awayGoals ? QJsonValue(*awayGoals) : none}}}};
    }

    // The events the API knows of at now. The team field comes from Event::home, player id is
    // always 1, and assist and comments are always null.
    QJsonArray eventsJson(double now) const {
        QJsonArray out;
        for (const Event& e : eventsAt(now)) {
            const QJsonValue none(QJsonValue::Null);
            out.append(QJsonObject{
                {QStringLiteral("time"), QJsonObject{{QStringLiteral("elapsed"), e.minute},
                                                     {QStringLiteral("extra"), e.extra ? QJsonValue(*e.extra) : none}}},
                {QStringLiteral("team"), e.home ? team(541, QStringLiteral("Atlético Ribera"))
                                                : team(529, QStringLiteral("Unión Costera"))},
                {QStringLiteral("player"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), e.player}}},
                {QStringLiteral("assist"), QJsonObject{{QStringLiteral("id"), none}, {QStringLiteral("name"), none}}},
                {QStringLiteral("type"), e.type},
                {QStringLiteral("detail"), e.detail},
                {QStringLiteral("comments"), none}});
        }
        return out;
    }

    // The followed fixture at `now`, with its events when asked for one fixture.
    QJsonObject followed(double now, bool withEvents) const {
        // minutes is negative before kick-off, which gives the "NS" branch below.
        const double minutes = (now - kickoff_) / 60;
        int home = 0, away = 0;
        for (const Event& e : eventsAt(now)) {
            // Only "Goal" events count toward the score, and a missed penalty is skipped even
            // though its type is "Goal".
            if (e.type != QLatin1String("Goal") || e.detail == QLatin1String("Missed Penalty"))
                continue;
            // An own goal scores for the other side. A home own goal adds to away.
            const bool forHome = e.detail == QLatin1String("Own Goal") ? !e.home : e.home;
            ++(forHome ? home : away);
        }
        QJsonObject f;
        // The status is chosen by how many minutes have passed. For example, 50 minutes is half
        // time because 47 ≤ 50 < 62, and 110 or more is full time.
        if (minutes < 0)
            f = fixture(followedId, kickoff_, "NS", "Not Started", std::nullopt, std::nullopt, std::nullopt);
        else if (minutes < halfTimeFrom)
            f = fixture(followedId, kickoff_, "1H", "First Half", std::min(45, int(minutes) + 1), home, away);
        else if (minutes < secondHalfFrom)
            f = fixture(followedId, kickoff_, "HT", "Halftime", 45, home, away);
        else if (minutes < fullTimeFrom)
            f = fixture(followedId, kickoff_, "2H", "Second Half",
                        std::min(90, int(minutes - (secondHalfFrom - 45)) + 1), home, away);
        else
            f = fixture(followedId, kickoff_, "FT", "Match Finished", 90, home, away);
        // Only the single-fixture lookup by id passes withEvents, so event lists appear nowhere
        // else.
        if (withEvents)
            f.insert(QStringLiteral("events"), eventsJson(now));
        return f;
    }

    // Half time counts as live, so the followed fixture stays in the live list from 0 up to but
    // not including 110 minutes.
    bool followedIsLive(double now) const {
        const double minutes = (now - kickoff_) / 60;
        return minutes >= 0 && minutes < fullTimeFrom;
    }

    // The routing callback. It takes the request and builds the HTTP reply from the scripted
    // state.
    LoopbackHttpServer::Route answer(const LoopbackHttpServer::Request& request, bool eventsPath) const {
        // The key is checked before any fault, so a bad key always gets the token error. That
        // reply still has status 200, with the error inside the body.
        if (request.headers.value("x-apisports-key") != key)
            return json(200, QJsonObject{{QStringLiteral("get"), QStringLiteral("fixtures")},
                                         {QStringLiteral("parameters"), QJsonArray()},
                                         {QStringLiteral("errors"),
                                          QJsonObject{{QStringLiteral("token"), QStringLiteral("Error/Missing token")}}},
                                         {QStringLiteral("results"), 0},
                                         {QStringLiteral("response"), QJsonArray()}});
        // fault_ is read once, so a fault switched on during this call affects only later
        // requests.
        switch (fault_.load()) {
        case Fault::none:
            break;
        case Fault::tooManyRequests:
            return json(429, QJsonObject{{QStringLiteral("message"), QStringLiteral("Too many requests")}});
        case Fault::serverError:
            return {502, "text/html", "<html>Bad Gateway</html>"};
        case Fault::malformed:
            return {200, "application/json", "{\"get\":\"fixtures\",\"response\":[{\"fixture\":"};
        case Fault::slow:
            // Blocks this request for 1.5 s and then falls through to the normal answer below.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            break;
        case Fault::dailyLimitReached:
            return json(200, QJsonObject{{QStringLiteral("errors"),
                                          QJsonObject{{QStringLiteral("requests"),
                                                       QStringLiteral("You have reached the request limit for the day")}}},
                                         {QStringLiteral("response"), QJsonArray()}});
        }
        // One snapshot of now, so status, score and events in a single reply all describe the same
        // instant.
        const double now = now_;
        // The query is everything after the first '?'. A target with no '?' gives an empty query
        // and ends in the 404 below.
        const QUrlQuery query(request.target.section(QLatin1Char('?'), 1));
        // Events are served only inside an id lookup. The separate events route answers 404 once
        // the key and fault checks have passed.
        if (eventsPath)
            return json(404, {});
        QJsonArray response;
        QJsonObject parameters;
        // The parameters are checked in order live, date, id, and the first one present decides
        // the reply. parameters echoes the one that was used.
        if (query.queryItemValue(QStringLiteral("live")) == QLatin1String("all")) {
            parameters.insert(QStringLiteral("live"), QStringLiteral("all"));
            if (followedIsLive(now))
                response.append(followed(now, false));
            // The other fixture is always appended, so a live list holds one or two entries and is
            // never empty.
            response.append(fixture(otherId, kickoff_ - 3600, "2H", "Second Half", 70, 1, 1));
        } else if (query.hasQueryItem(QStringLiteral("date"))) {
            const QString date = query.queryItemValue(QStringLiteral("date"));
            parameters.insert(QStringLiteral("date"), date);
            // The date is compared with the kickoff's UTC calendar date in ISO form. Any other
            // date gives an empty response with results 0.
            if (QDateTime::fromSecsSinceEpoch(qint64(kickoff_), Qt::UTC).date().toString(Qt::ISODate) == date)
                response.append(followed(now, false));
        } else if (query.hasQueryItem(QStringLiteral("id"))) {
            const QString id = query.queryItemValue(QStringLiteral("id"));
            parameters.insert(QStringLiteral("id"), id);
            // An unknown id gets status 200 with an empty response, not a 404.
            if (id == QString::number(followedId))
                response.append(followed(now, true));
        } else {
            // A request with none of the three parameters is treated as an unknown route.
            return json(404, {});
        }
        return json(200, envelope(QStringLiteral("fixtures"), parameters, response));
    }

    LoopbackHttpServer server_;
    const double kickoff_;
    const QList<Event> events_;
    // Written by setNow() and read by answer(). It is atomic so the two can run on different
    // threads.
    std::atomic<double> now_{0};
    // Written by setFault() and read once at the start of each answer().
    std::atomic<Fault> fault_{Fault::none};
};
