#pragma once

#include "platform/JsonReader.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// The football data API's replies as it sends them. Every reply is an envelope
// {"get", "parameters", "errors", "results", "paging", "response": [...]}; the elements of
// "response" are read strictly, like the service's own bodies: one bad element fails the
// whole reply with a DecodeError naming its key path ("response[2].teams.home.id").
namespace Upstream {

// Errors of the upstream API carry this domain and one of these codes.
inline const QString errorDomain = QStringLiteral("upstream");
enum ErrorCode {
    rejected = 1, // the API answered with errors of its own (bad key, bad parameter...)
    rateLimited,  // 429, or the API's own "request limit" errors
    unavailable,  // no answer, 5xx and every other status but 200
    malformed,    // a body that is not the documented shape
    notFound,     // a reply about one fixture that does not hold it
};

struct HttpReply {
    int status = 200; // 0: no answer, the reason in the body
    QByteArray body;
};

struct Team {
    qint64 id = 0;
    QString name;
    std::optional<QString> logo;
};

struct Event {
    QString path; // where the element was read, for errors found later
    qint64 elapsed = 0;
    std::optional<qint64> extra;
    Team team;
    std::optional<qint64> playerId;
    std::optional<QString> playerName;
    std::optional<qint64> assistId;
    std::optional<QString> assistName;
    QString type;
    std::optional<QString> detail;
    std::optional<QString> comments;

    static Event fromJson(const platform::JsonReader& reader);
};

struct Fixture {
    QString path;
    qint64 id = 0;
    // "yyyy-MM-ddTHH:mm:ssZ", from the offset date the API sends.
    QString kickoffUtc;
    std::optional<qint64> timestamp;
    QString statusShort;
    QString statusLong;
    std::optional<qint64> elapsed;
    std::optional<qint64> extra; // minutes added on to the period being played
    qint64 leagueId = 0;
    QString leagueName;
    std::optional<QString> leagueCountry;
    std::optional<QString> leagueLogo;
    Team home;
    Team away;
    std::optional<qint64> goalsHome;
    std::optional<qint64> goalsAway;
    // Only replies about one fixture carry its events.
    std::optional<QList<Event>> events;

    static Fixture fromJson(const platform::JsonReader& reader);
};

// Reads the envelope of one reply: the HTTP status, the API's own "errors", then the
// "response" array, whose elements come back as readers ("response[i]"). A reply that is
// one page of several fails: a partial list must not pass for the whole one.
platform::Result<std::vector<platform::JsonReader>> responseElements(const HttpReply& reply);

// "yyyy-MM-ddTHH:mm:ssZ" from an ISO 8601 date-time with "Z" or an offset; nothing for a
// date-time without one, whose instant is unknown.
std::optional<QString> utcFromOffsetDate(const QString& text);

} // namespace Upstream
