#pragma once

#include "live/VelarionClient.h"
#include "live/VelarionLiveLoader.h"
#include "match/MatchCoreFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/WaitUntil.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The data service as the panels meet it: a real HTTP server on loopback behind the shared
// client, and the shared match core reset around every test. Replies come through the real
// Qt loop; what they set off on our own run loop is drained as they are waited for.
class LiveServiceTest : public MatchCoreTest {
protected:
    void SetUp() override {
        MatchCoreTest::SetUp();
        VelarionClient::install(&client);
    }

    void TearDown() override {
        // Polling started by a load must not outlive the test (nor its virtual run loop).
        VelarionLiveLoader::shared().stop();
        VelarionClient::install(nullptr);
        MatchCoreTest::TearDown();
    }

    void serve(const QString& path, int status, const QByteArray& body) {
        LoopbackHttpServer::Route route;
        route.status = status;
        route.body = body;
        server.setRoute(path, route);
    }

    bool settle(const std::function<bool()>& done) {
        return waitUntil([&] {
            p.runPending();
            return done();
        });
    }

    // A live list of the given FixtureSummary objects (JSON texts).
    static QByteArray liveList(const QStringList& fixtures) {
        return QStringLiteral(R"({"count": %1, "fixtures": [%2]})")
            .arg(fixtures.size())
            .arg(fixtures.join(QStringLiteral(", ")))
            .toUtf8();
    }

    // The detail of a fixture with one home goal.
    static QByteArray detail(qint64 id, const QString& home, const QString& away) {
        return QStringLiteral(R"({"fixture": {"fixture_id": %1, "home_name": "%2", "away_name": "%3",
                                              "league_name": "Premier League", "status_elapsed": 12},
                                  "events": [{"minute": 9, "event_type": "Goal", "side": "home",
                                              "player_name": "Saka"}]})")
            .arg(id)
            .arg(home, away)
            .toUtf8();
    }

    LoopbackHttpServer server;
    VelarionClient client{{server.url(QStringLiteral("/api")), QStringLiteral("key")}};
};
