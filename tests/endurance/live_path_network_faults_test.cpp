// The live path under network faults, end to end: a live match followed in football mode while
// the data service goes away, answers slowly, runs out of quota or withdraws events. Throughout,
// the strip gets a new picture at every pan step, the loader asks once every 30 s, and what the
// user sees, the written match file and the loader's log lines are exactly what the service's
// answers call for, nothing lost and nothing twice.
#include "FollowedLiveMatch.h"
#include "RequestTally.h"
#include "match/MatchLibrary.h"
#include "service/ZuvCatalogue.h"
#include "service/ZuvSchedule.h"
#include "support/ZuvKickoff.h"

namespace {

std::unique_ptr<ZuvService> startService(double now, quint16 port, RequestTally& tally) {
    ZuvService::Options options;
    options.port = port;
    options.fixedNow = now;
    options.logSink = tally.sink();
    auto service = std::make_unique<ZuvService>(options);
    QString error;
    EXPECT_TRUE(service->start(&error)) << error.toStdString();
    return service;
}

QStringList repeated(const QString& line, int times) {
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines.append(line);
    return lines;
}

} // namespace

TEST_F(FollowedLiveMatch, TheServiceGoingAwayAndComingBackOnItsPortLosesNothing) {
    // Half time of Paris Saint-Germain vs Arsenal at the bundled service: Fabián Ruiz's goal at 27'.
    const double kickoff = nextKickoff(psgArsenal, p.clock.now());
    RequestTally tally(QStringLiteral("/api/fixtures/%1").arg(psgArsenal));
    std::unique_ptr<ZuvService> service = startService(kickoff + 55 * 60, 0, tally);
    const quint16 port = service->port();
    follow(QUrl(service->baseUrl()));
    const LoadResult loaded = load(psgArsenal);
    ASSERT_TRUE(loaded.ok()) << loaded.error().description().toStdString();
    ASSERT_EQ(loadedEvents(), 1);

    EXPECT_EQ(run(30), steps(30));
    ASSERT_TRUE(waitUntil([&] { return tally.count() == 2; })) << "the load and one poll";
    const QByteArray fileBeforeTheOutage = matchFile(psgArsenal);
    ASSERT_FALSE(fileBeforeTheOutage.isEmpty());

    // Five minutes with the port closed: ten polls, each refused and logged once.
    service.reset();
    EXPECT_EQ(run(300), steps(300)) << "the strip animates while the service is away";
    EXPECT_EQ(matchFile(psgArsenal), fileBeforeTheOutage) << "a failed poll leaves the file as it was";
    EXPECT_EQ(loadedEvents(), 1);
    EXPECT_EQ(announcedMinutes(), QList<int>{27}) << "the goal was shown once and not replayed";

    // Back on the same port, the service's clock past Hakimi's goal (72').
    service = startService(kickoff + (72 + 17) * 60 + 30, port, tally);
    ASSERT_EQ(service->port(), port);
    EXPECT_EQ(run(30), steps(30));
    ASSERT_TRUE(waitUntil([&] { return tally.count() == 3; })) << "one poll, on the next tick";
    EXPECT_EQ(loadedEvents(), 2);
    // The reload replays the match from minute 0; both goals are shown once in that replay.
    EXPECT_EQ(run(60), steps(60));
    EXPECT_EQ(announcedMinutes(), (QList<int>{27, 27, 72}));
    EXPECT_EQ(MatchState::shared().homeScore.value(), 2);
    EXPECT_EQ(MatchPlaybackEngine::shared().appliedEvents.value(),
              MatchPlaybackEngine::shared().loadedMatch.value()->events);
    // Later polls rewrite the file with the same events (only the capture time moves).
    EXPECT_EQ(matchInFile(psgArsenal).value_or(PlaybackMatch{}).events,
              MatchPlaybackEngine::shared().loadedMatch.value()->events);

    const QString prefix = QStringLiteral("[VelarionLive] ");
    QStringList expected{prefix +
                         QStringLiteral("Cargado y arrancado fixture %1 (1 eventos)").arg(psgArsenal)};
    expected += repeated(prefix + QStringLiteral("Error en poll: network: Connection refused"), 10);
    expected += prefix + QStringLiteral("1 nuevos eventos (de 1 a 2). Recargando.");
    EXPECT_EQ(liveLines(), expected);
    // The service writes its request line once it has answered.
    EXPECT_TRUE(waitUntil([&] { return tally.count() == 5; }, 1000)) << "polls go on every 30 s";
    EXPECT_EQ(tally.count(), 5);
    EXPECT_EQ(maxExchangesInFlight, 1);
}

TEST_F(FollowedLiveMatch, ASlowServiceNeverRunsTwoPollsAtOnceAndALateReplyChangesNothing) {
    constexpr qint64 id = 7301;
    LoopbackHttpServer server;
    server.setRoute(detailPath(id), detailRoute(id, goals(2)));
    follow(server.url("/api"));
    ASSERT_TRUE(load(id).ok());

    // A reply held for 14 s, inside the client's 15 s: nothing moves until it comes.
    server.setRoute(detailPath(id), detailRoute(id, goals(3)).held());
    EXPECT_EQ(run(30, Replies::leftPending), steps(30));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount(detailPath(id)) == 1; }));
    EXPECT_EQ(run(14, Replies::leftPending), steps(14)) << "the strip animates while the reply is held";
    EXPECT_EQ(loadedEvents(), 2);
    EXPECT_EQ(liveLines().size(), 1);
    EXPECT_EQ(server.releaseHeld(detailPath(id)), 1);
    awaitReplies();
    EXPECT_EQ(loadedEvents(), 3);

    // The next one is held past the time-out: logged once, and the tick after it is on time.
    EXPECT_EQ(run(16, Replies::leftPending), steps(16));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount(detailPath(id)) == 1; }));
    EXPECT_EQ(run(15, Replies::leftPending), steps(15));
    awaitReplies();
    EXPECT_EQ(loadedEvents(), 3);
    server.setRoute(detailPath(id), detailRoute(id, goals(4)));
    EXPECT_EQ(run(15), steps(15));
    EXPECT_EQ(loadedEvents(), 4);
    EXPECT_EQ(server.heldCount(detailPath(id)), 1) << "the timed-out request still waits at the server";

    // Its answer, by now with two more goals and sent into a closed connection, is heard by nobody.
    const auto onShow = MatchPlaybackEngine::shared().loadedMatch.value();
    server.setRoute(detailPath(id), detailRoute(id, goals(6)));
    EXPECT_EQ(server.releaseHeld(detailPath(id)), 1);
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(run(2), steps(2));
    EXPECT_EQ(MatchPlaybackEngine::shared().loadedMatch.value(), onShow);

    EXPECT_EQ(liveLines(), (QStringList{
                               QStringLiteral("[VelarionLive] Cargado y arrancado fixture 7301 (2 eventos)"),
                               QStringLiteral("[VelarionLive] 1 nuevos eventos (de 2 a 3). Recargando."),
                               QStringLiteral("[VelarionLive] Error en poll: network: sin respuesta en 15 s"),
                               QStringLiteral("[VelarionLive] 1 nuevos eventos (de 3 a 4). Recargando."),
                           }));
    EXPECT_EQ(server.requestCount(detailPath(id)), 4) << "the load and one poll every 30 s";
    EXPECT_EQ(maxExchangesInFlight, 1) << "the time-out ends a poll before the next one starts";
    EXPECT_EQ(matchInFile(id).value_or(PlaybackMatch{}).events,
              MatchPlaybackEngine::shared().loadedMatch.value()->events);
}

// A poll still under way when the user leaves its fixture, for another live fixture or for a
// recorded match, answers into a match that is no longer followed: it must not take the strip back.
TEST_F(FollowedLiveMatch, AReplyForAFixtureNoLongerFollowedIsDropped) {
    constexpr qint64 left = 7302, next = 7303;
    LoopbackHttpServer server;
    struct Case {
        const char* name;
        std::function<void()> leave;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"another live fixture",
         [&] {
             server.setRoute(detailPath(next), detailRoute(next, goals(1)));
             ASSERT_TRUE(load(next).ok());
         },
         [&] {
             EXPECT_EQ(MatchPlaybackEngine::shared().loadedMatch.value()->meta.id,
                       QStringLiteral("zuv-%1").arg(next));
             EXPECT_EQ(loader().polledFixtureId(), next);
         }},
        {"a recorded match",
         [&] {
             loader().stop();
             MatchLibrary::shared().loadSelected();
         },
         [&] {
             EXPECT_EQ(MatchPlaybackEngine::shared().loadedMatch.value()->meta.id,
                       QStringLiteral("rm_vs_bayern_2026_05_28"));
             EXPECT_EQ(MatchState::shared().broadcastMode.value(), MatchState::BroadcastMode::recorded);
             EXPECT_FALSE(loader().isPolling());
         }},
    };
    follow(server.url("/api"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setRoute(detailPath(left), detailRoute(left, goals(1)));
        ASSERT_TRUE(load(left).ok());
        // The service has many more events by the time it answers the poll.
        server.setRoute(detailPath(left), detailRoute(left, goals(50)).held());
        run(30, Replies::leftPending);
        ASSERT_TRUE(waitUntil([&] { return server.heldCount(detailPath(left)) == 1; }));
        c.leave();
        p.log.clear();
        const QByteArray fileOfTheLeftFixture = matchFile(left);

        EXPECT_EQ(server.releaseHeld(detailPath(left)), 1);
        awaitReplies();
        EXPECT_EQ(run(1), steps(1));
        c.check();
        EXPECT_EQ(liveLines(), QStringList()) << "a poll of a fixture no longer followed says nothing";
        EXPECT_EQ(matchFile(left), fileOfTheLeftFixture);
    }
}

// Seven minutes after a full time the strip goes idle; a live match loaded from there (the idle
// item's panel is where the user picks one) brings the scoreboard and field back with that
// match, not the recorded one football mode started with.
TEST_F(FollowedLiveMatch, ALiveMatchLoadedInIdleModeIsTheOneShown) {
    constexpr qint64 id = 7306;
    LoopbackHttpServer server;
    server.setRoute(detailPath(id), detailRoute(id, goals(2)));
    follow(server.url("/api"));

    PlaybackEvent fullTime;
    fullTime.type = PlaybackEvent::EventType::fullTime;
    platform::NotificationCenter::shared().post(MatchPlaybackEngine::matchPlaybackEvent,
                                                {{QStringLiteral("event"), fullTime}});
    MatchPlaybackEngine::shared().stop();
    run(421);
    ASSERT_TRUE(animator->idleItem());
    ASSERT_EQ(animator->fieldItem(), nullptr);

    ASSERT_TRUE(load(id).ok());
    EXPECT_EQ(animator->idleItem(), nullptr);
    ASSERT_TRUE(animator->fieldItem() && animator->scoreboardItem());
    EXPECT_EQ(MatchPlaybackEngine::shared().loadedMatch.value()->meta.id, QStringLiteral("zuv-%1").arg(id));
    EXPECT_EQ(MatchState::shared().broadcastMode.value(), MatchState::BroadcastMode::live);
    EXPECT_EQ(MatchState::shared().homeTeam->displayName, QStringLiteral("Club Norte"));
    EXPECT_EQ(run(30), steps(30));
    EXPECT_EQ(announcedMinutes().mid(1), (QList<int>{8, 16}));

    // Polls now compare with the live match: one more goal reloads it.
    server.setRoute(detailPath(id), detailRoute(id, goals(3)));
    EXPECT_EQ(run(30), steps(30));
    EXPECT_EQ(loadedEvents(), 3);
    EXPECT_EQ(liveLines().value(1),
              QStringLiteral("[VelarionLive] 1 nuevos eventos (de 2 a 3). Recargando."));
}

TEST_F(FollowedLiveMatch, AnHourOfSpentQuotaIsLoggedOnEveryTickAndChangesNothingElse) {
    constexpr qint64 id = 7304;
    LoopbackHttpServer server;
    server.setRoute(detailPath(id), detailRoute(id, goals(3)));
    follow(server.url("/api"));
    ASSERT_TRUE(load(id).ok());
    p.log.clear();

    server.setRoute(detailPath(id), {429, "application/json", R"({"error":"cuota_diaria_agotada"})"});
    const QByteArray fileBefore = matchFile(id);
    EXPECT_EQ(run(3600), steps(3600)) << "the strip animates for the whole hour";
    EXPECT_EQ(server.requestCount(detailPath(id)), 1 + 120) << "one poll every 30 s";
    EXPECT_EQ(liveLines(),
              repeated(QStringLiteral("[VelarionLive] Error en poll: cuota_diaria_agotada"), 120));
    EXPECT_EQ(matchFile(id), fileBefore);
    EXPECT_EQ(loadedEvents(), 3);
    EXPECT_EQ(announcedMinutes(), (QList<int>{8, 16, 24})) << "played once, never restarted";

    // The next day's budget: the first poll brings the new goal.
    p.log.clear();
    server.setRoute(detailPath(id), detailRoute(id, goals(4)));
    EXPECT_EQ(run(30), steps(30));
    EXPECT_EQ(liveLines(), QStringList{"[VelarionLive] 1 nuevos eventos (de 3 a 4). Recargando."});
    EXPECT_EQ(loadedEvents(), 4);
    EXPECT_EQ(matchInFile(id).value_or(PlaybackMatch{}).events,
              MatchPlaybackEngine::shared().loadedMatch.value()->events);
}

// The loader reloads only on more events than the engine holds: an event withdrawn by the
// service, one replaced by another, or none at all leave the match on show alone, while the
// file follows the service. The count to beat stays the engine's, not the last poll's.
TEST_F(FollowedLiveMatch, FewerEventsThanBeforeLeaveTheMatchOnShowAlone) {
    constexpr qint64 id = 7305;
    LoopbackHttpServer server;
    server.setRoute(detailPath(id), detailRoute(id, goals(5)));
    follow(server.url("/api"));
    ASSERT_TRUE(load(id).ok());
    const auto onShow = MatchPlaybackEngine::shared().loadedMatch.value();

    QList<QJsonObject> replaced = goals(5);
    replaced[2] = goal(30, QStringLiteral("home"), QStringLiteral("Otro Jugador"));
    struct Poll {
        const char* served;
        QList<QJsonObject> events;
        qsizetype engineHolds;
        QStringList lines;
    };
    const Poll polls[] = {
        {"one goal withdrawn", goals(4), 5, {}},
        {"the five again", goals(5), 5, {}},
        {"one of the five replaced", replaced, 5, {}},
        {"none at all", {}, 5, {}},
        {"six", goals(6), 6, {"[VelarionLive] 1 nuevos eventos (de 5 a 6). Recargando."}},
    };
    for (const Poll& poll : polls) {
        SCOPED_TRACE(poll.served);
        p.log.clear();
        server.setRoute(detailPath(id), detailRoute(id, poll.events));
        EXPECT_EQ(run(30), steps(30));
        EXPECT_EQ(liveLines(), poll.lines);
        EXPECT_EQ(loadedEvents(), poll.engineHolds);
        const auto written = matchInFile(id);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->events.size(), poll.events.size()) << "the file is the service's latest answer";
        if (poll.engineHolds == 5) {
            EXPECT_EQ(MatchPlaybackEngine::shared().loadedMatch.value(), onShow);
        }
    }
    // The five goals were shown once while the service withdrew and replaced them, then the six
    // of the reload once each.
    EXPECT_EQ(run(90), steps(90));
    EXPECT_EQ(announcedMinutes(), (QList<int>{8, 16, 24, 32, 40, 8, 16, 24, 32, 40, 48}));
    EXPECT_EQ(MatchState::shared().homeScore.value(), 3);
    EXPECT_EQ(MatchState::shared().awayScore.value(), 3);
}
