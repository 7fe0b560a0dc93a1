#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Bodies of the data service as it sends them, for tests that need a server to answer.
namespace zuv_samples {

inline QJsonObject event(qint64 minute, const QString& type, const QString& side, const QString& player) {
    return QJsonObject{{"minute", minute},
                       {"extra_minute", QJsonValue::Null},
                       {"side", side},
                       {"event_type", type},
                       {"event_detail", QJsonValue::Null},
                       {"player_name", player},
                       {"assist_name", QJsonValue::Null},
                       {"comments", QJsonValue::Null}};
}

// A fixture between two clubs outside the built-in shields, with `events` goals and cards
// alternating sides, and the score the goals add up to.
inline QByteArray detail(qint64 id, int events, const QString& status = QStringLiteral("2H")) {
    QJsonArray list;
    int home = 0, away = 0;
    for (int i = 0; i < events; ++i) {
        const bool isHome = i % 2 == 0;
        const bool goal = i % 3 == 0;
        if (goal)
            (isHome ? home : away)++;
        list.append(event(5 + i * 7, goal ? QStringLiteral("Goal") : QStringLiteral("Card"),
                          isHome ? QStringLiteral("home") : QStringLiteral("away"),
                          QStringLiteral("Jugador %1").arg(i + 1)));
    }
    const QJsonObject fixture{{"fixture_id", id},
                              {"league_name", "Liga de Prueba"},
                              {"home_name", "Club Norte"},
                              {"home_logo", "http://127.0.0.1:9/logos/1.png"},
                              {"away_name", "Club Sur"},
                              {"away_logo", QJsonValue::Null},
                              {"kickoff_utc", "2026-05-28T17:00:00Z"},
                              {"status_short", status},
                              {"status_long", "Second Half"},
                              {"status_elapsed", 60},
                              {"goals_home", home},
                              {"goals_away", away}};
    return QJsonDocument(QJsonObject{{"fixture", fixture}, {"events", list}}).toJson(QJsonDocument::Compact);
}

inline QJsonObject summary(qint64 id, const QString& home, const QString& away) {
    return QJsonObject{{"fixture_id", id},
                       {"kickoff_utc", "2026-05-28T17:00:00Z"},
                       {"status_short", "1H"},
                       {"status_long", "First Half"},
                       {"status_elapsed", 23},
                       {"goals_home", 1},
                       {"goals_away", 0},
                       {"last_synced_at", "2026-05-28T17:23:00Z"},
                       {"league_id", 2},
                       {"league_name", "Liga de Prueba"},
                       {"league_country", "World"},
                       {"league_logo", QJsonValue::Null},
                       {"home_id", id * 10 + 1},
                       {"home_name", home},
                       {"home_logo", QJsonValue::Null},
                       {"away_id", id * 10 + 2},
                       {"away_name", away},
                       {"away_logo", QJsonValue::Null}};
}

inline QByteArray list(const QJsonArray& fixtures) {
    return QJsonDocument(QJsonObject{{"count", fixtures.size()}, {"fixtures", fixtures}})
        .toJson(QJsonDocument::Compact);
}

} // namespace zuv_samples
