/*
 * Decodes the API's reply envelope and its fixture and event elements into Upstream records, and
 * sorts each failure into an ErrorCode. responseElements turns any status but 200 into an error
 * through statusError. It then requires an "errors" field and refuses a reply that has error
 * messages, that is one page of several, or whose result count disagrees with its array. Otherwise
 * it hands back a reader for each element. Fixture::fromJson and Event::fromJson read those
 * elements; a DecodeError thrown while reading the envelope is returned as malformed.
 */
#include "service/UpstreamRecords.h"

#include "service/ZuvTime.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

using platform::DecodeError;
using platform::Error;
using platform::JsonReader;

namespace Upstream {

namespace {

Team teamFrom(const JsonReader& reader) {
    // id and name are read as required, logo as optional.
    return {reader.integer(QStringLiteral("id")), reader.string(QStringLiteral("name")),
            reader.optionalString(QStringLiteral("logo"))};
}

// A message may be a string or nested JSON. Objects and arrays are written back as compact JSON,
// and numbers, booleans and null go through QVariant's text.
QString compactText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// The API's "errors" is an empty array when all went well, otherwise an object of
// {"field": "message"} (sometimes an array of messages). Returns the messages, or nothing.
QStringList errorMessages(const QJsonValue& errors, bool* limitReached) {
    QStringList messages;
    if (errors.isObject()) {
        const QJsonObject object = errors.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            messages << it.key() + QStringLiteral(": ") + compactText(it.value());
            // Only the keys "requests" and "rateLimit" mark a limit error. The flag is set but
            // never cleared here, so each caller starts it at false.
            if (it.key() == QLatin1String("requests") || it.key() == QLatin1String("rateLimit"))
                *limitReached = true;
        }
    } else {
        // A value that is neither an object nor an array reads as an empty array and yields no
        // messages. statusError relies on this when the body has no "errors".
        for (const QJsonValue& element : errors.toArray())
            messages << compactText(element);
    }
    return messages;
}

Error error(ErrorCode code, const QString& description) {
    return Error{errorDomain, int(code), description};
}

using Elements = platform::Result<std::vector<JsonReader>>;

Elements statusError(const HttpReply& reply) {
    // Status 0 comes from the fetch itself, with the transport's reason in the body.
    if (reply.status == 0)
        return error(unavailable, QStringLiteral("El proveedor no respondió (") + QString::fromUtf8(reply.body) + ')');
    // A failed status may still carry the API's envelope; its message says more than the number.
    QString message = QStringLiteral("HTTP %1").arg(reply.status);
    // Example: a 429 whose body holds {"errors":{"requests":"…"}} becomes "HTTP 429: requests: …"
    // inside the limit message. The status alone picks the code here, not the limit flag.
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    if (document.isObject()) {
        bool limit = false;
        const QStringList messages = errorMessages(document.object().value(QStringLiteral("errors")), &limit);
        if (!messages.isEmpty())
            message += QStringLiteral(": ") + messages.join(QStringLiteral("; "));
    }
    if (reply.status == 429)
        return error(rateLimited, QStringLiteral("Límite de peticiones del proveedor (") + message + ')');
    if (reply.status == 401 || reply.status == 403)
        return error(rejected, QStringLiteral("El proveedor rechazó la petición (") + message + ')');
    // Every other status, 3xx and 5xx included, is unavailable.
    return error(unavailable, QStringLiteral("El proveedor no está disponible (") + message + ')');
}

} // namespace

std::optional<QString> utcFromOffsetDate(const QString& text) {
    // Qt would read a date-time without a zone as local time; here that is no instant at all.
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-][0-9]{2}:?[0-9]{2})$"));
    // A date alone, or a date-time with no trailing Z or ±hh:mm / ±hhmm offset, is refused before
    // Qt parses it.
    if (!text.contains(QLatin1Char('T')) || !zoned.match(text).hasMatch())
        return std::nullopt;
    const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dateTime.isValid())
        return std::nullopt;
    // Converted through whole seconds since 1970, so any milliseconds are dropped.
    return ZuvTime::isoUtc(double(dateTime.toSecsSinceEpoch()));
}

Event Event::fromJson(const JsonReader& reader) {
    Event e;
    // The element's path is kept because a team that plays neither side is only found later, in
    // toZuvEvent, which reports it at this path.
    e.path = reader.path();
    const JsonReader time = reader.child(QStringLiteral("time"));
    e.elapsed = time.integer(QStringLiteral("elapsed"));
    e.extra = time.optionalInteger(QStringLiteral("extra"));
    e.team = teamFrom(reader.child(QStringLiteral("team")));
    // player and assist may be absent; when present, their id and name are each optional.
    if (const auto player = reader.optionalChild(QStringLiteral("player"))) {
        e.playerId = player->optionalInteger(QStringLiteral("id"));
        e.playerName = player->optionalString(QStringLiteral("name"));
    }
    if (const auto assist = reader.optionalChild(QStringLiteral("assist"))) {
        e.assistId = assist->optionalInteger(QStringLiteral("id"));
        e.assistName = assist->optionalString(QStringLiteral("name"));
    }
    e.type = reader.string(QStringLiteral("type"));
    e.detail = reader.optionalString(QStringLiteral("detail"));
    e.comments = reader.optionalString(QStringLiteral("comments"));
    return e;
}

Fixture Fixture::fromJson(const JsonReader& reader) {
    Fixture f;
    f.path = reader.path();
    const JsonReader fixture = reader.child(QStringLiteral("fixture"));
    f.id = fixture.integer(QStringLiteral("id"));
    const QString date = fixture.string(QStringLiteral("date"));
    const auto kickoff = utcFromOffsetDate(date);
    if (!kickoff)
        throw DecodeError(fixture.pathOf(QStringLiteral("date")),
                          QStringLiteral("fecha sin zona horaria o ilegible «") + date + QStringLiteral("»"));
    f.kickoffUtc = *kickoff;
    f.timestamp = fixture.optionalInteger(QStringLiteral("timestamp"));
    const JsonReader status = fixture.child(QStringLiteral("status"));
    f.statusShort = status.string(QStringLiteral("short"));
    f.statusLong = status.string(QStringLiteral("long"));
    f.elapsed = status.optionalInteger(QStringLiteral("elapsed"));
    f.extra = status.optionalInteger(QStringLiteral("extra"));

    const JsonReader league = reader.child(QStringLiteral("league"));
    f.leagueId = league.integer(QStringLiteral("id"));
    f.leagueName = league.string(QStringLiteral("name"));
    f.leagueCountry = league.optionalString(QStringLiteral("country"));
    f.leagueLogo = league.optionalString(QStringLiteral("logo"));

    const JsonReader teams = reader.child(QStringLiteral("teams"));
    f.home = teamFrom(teams.child(QStringLiteral("home")));
    f.away = teamFrom(teams.child(QStringLiteral("away")));
    // Equal ids on both sides are refused, because an event's side is later decided by team id
    // alone.
    if (f.home.id == f.away.id)
        throw DecodeError(teams.pathOf(QStringLiteral("away")) + QStringLiteral(".id"),
                          QStringLiteral("el mismo equipo en los dos lados"));

    const JsonReader goals = reader.child(QStringLiteral("goals"));
    f.goalsHome = goals.optionalInteger(QStringLiteral("home"));
    f.goalsAway = goals.optionalInteger(QStringLiteral("away"));

    // events is set whenever the key yields a list, even an empty one. Leaving it unset is what
    // makes detailFromReply ask for the events separately.
    if (const auto events = reader.optionalObjects(QStringLiteral("events"))) {
        f.events.emplace();
        for (const JsonReader& element : *events)
            f.events->append(Event::fromJson(element));
    }
    return f;
}

Elements responseElements(const HttpReply& reply) {
    // Any status but 200 goes to statusError, even another 2xx.
    if (reply.status != 200)
        return statusError(reply);
    try {
        const JsonReader envelope = JsonReader::parseDocument(reply.body);
        const QJsonValue errors = envelope.object().value(QStringLiteral("errors"));
        // A missing "errors", or one of another type, makes the reply malformed rather than
        // passing it as a success.
        if (!errors.isArray() && !errors.isObject())
            throw DecodeError(QStringLiteral("errors"), QStringLiteral("se esperaba un objeto o una lista"));
        bool limit = false;
        const QStringList messages = errorMessages(errors, &limit);
        if (!messages.isEmpty()) {
            const QString text = messages.join(QStringLiteral("; "));
            // Example: {"token":"…"} gives rejected with "token: …"; an object with a "requests"
            // key gives rateLimited.
            return limit ? error(rateLimited, QStringLiteral("Límite de peticiones del proveedor: ") + text)
                         : error(rejected, QStringLiteral("El proveedor respondió con errores: ") + text);
        }
        if (const auto paging = envelope.optionalChild(QStringLiteral("paging"))) {
            // paging may be absent. When present, both numbers are required, and current equal to
            // or past total passes.
            const qint64 current = paging->integer(QStringLiteral("current"));
            const qint64 total = paging->integer(QStringLiteral("total"));
            if (current < total)
                throw DecodeError(
                    paging->pathOf(QStringLiteral("total")),
                    QStringLiteral("respuesta incompleta: página %1 de %2").arg(current).arg(total));
        }
        std::vector<JsonReader> elements = envelope.objects(QStringLiteral("response"));
        const qint64 results = envelope.integer(QStringLiteral("results"));
        // The announced count must equal the array length, so a cut-short array is caught even
        // when paging says it is complete.
        if (results != qint64(elements.size()))
            throw DecodeError(
                QStringLiteral("results"),
                QStringLiteral("anuncia %1 resultados y trae %2").arg(results).arg(elements.size()));
        return elements;
    } catch (const DecodeError& e) {
        // DecodeErrors from parsing the body, reading the envelope keys or checking paging all
        // become malformed here.
        return error(malformed, QStringLiteral("Respuesta ilegible del proveedor: ") + e.description());
    }
}

} // namespace Upstream
