#pragma once

#include "platform/JsonReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The bodies the data service answers with. Each is read strictly from one JSON object:
// a required key that is missing, null or of the wrong JSON type fails the whole body
// (one bad event fails the whole fixture) with a DecodeError naming its key path.
// Integers are 64-bit; timestamps stay the strings the service sends.

struct HealthResponse {
    QString status;
    QString version;

    bool operator==(const HealthResponse&) const = default;
    static HealthResponse fromJson(const platform::JsonReader& reader);
};

// The daily request budget of the API key.
struct QuotaResponse {
    qint64 totalRequests = 0;
    std::optional<qint64> dailyRemaining;
    std::optional<qint64> dailyLimit;
    std::optional<QString> lastCallAt;

    bool operator==(const QuotaResponse&) const = default;
    static QuotaResponse fromJson(const platform::JsonReader& reader);
};

// One fixture of a list; lists are keyed by fixtureId.
struct FixtureSummary {
    qint64 fixtureId = 0;
    std::optional<QString> kickoffUtc;
    std::optional<QString> statusShort;
    std::optional<QString> statusLong;
    std::optional<qint64> statusElapsed;
    std::optional<qint64> goalsHome;
    std::optional<qint64> goalsAway;
    std::optional<QString> lastSyncedAt;
    std::optional<qint64> leagueId;
    std::optional<QString> leagueName;
    std::optional<QString> leagueCountry;
    std::optional<QString> leagueLogo;
    qint64 homeId = 0;
    QString homeName;
    std::optional<QString> homeLogo;
    qint64 awayId = 0;
    QString awayName;
    std::optional<QString> awayLogo;

    bool operator==(const FixtureSummary&) const = default;
    static FixtureSummary fromJson(const platform::JsonReader& reader);
};

struct FixturesListResponse {
    // Carried, never compared with the array: the array's length is what counts.
    qint64 count = 0;
    QList<FixtureSummary> fixtures;

    bool operator==(const FixturesListResponse&) const = default;
    static FixturesListResponse fromJson(const platform::JsonReader& reader);
};

struct FixtureDetail {
    qint64 fixtureId = 0;
    std::optional<QString> leagueName;
    QString homeName;
    std::optional<QString> homeLogo;
    QString awayName;
    std::optional<QString> awayLogo;
    std::optional<QString> kickoffUtc;
    std::optional<QString> statusShort;
    std::optional<QString> statusLong;
    std::optional<qint64> statusElapsed;
    std::optional<qint64> goalsHome;
    std::optional<qint64> goalsAway;

    bool operator==(const FixtureDetail&) const = default;
    static FixtureDetail fromJson(const platform::JsonReader& reader);
};

// One event as the service's cache stores it.
struct ZUVEvent {
    qint64 minute = 0;
    std::optional<qint64> extraMinute;
    // Passed on unchanged to the recorded match ("home" / "away").
    std::optional<QString> side;
    QString eventType;
    std::optional<QString> eventDetail;
    std::optional<QString> playerName;
    std::optional<QString> assistName;
    std::optional<QString> comments;

    bool operator==(const ZUVEvent&) const = default;
    static ZUVEvent fromJson(const platform::JsonReader& reader);
};

struct FixtureDetailResponse {
    FixtureDetail fixture;
    QList<ZUVEvent> events;

    bool operator==(const FixtureDetailResponse&) const = default;
    static FixtureDetailResponse fromJson(const platform::JsonReader& reader);
};

size_t qHash(const FixtureSummary& fixture, size_t seed = 0);
size_t qHash(const ZUVEvent& event, size_t seed = 0);

// Parses a whole body into one of the records above; throws platform::DecodeError.
template <class T> T decodeBody(const QByteArray& body) {
    return T::fromJson(platform::JsonReader::parseDocument(body));
}
