#include "companion/OruStorage.h"
#include "companion/Personality.h"
#include "match/MatchCoreFixture.h"
#include "match/MatchPlaybackEngine.h"
#include "platform/DesktopNotifier.h"
#include "shell/GoalAlerts.h"
#include "support/PrivateSessionBus.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"

#include <QDBusArgument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Real Madrid against Bayern: Caldera scores at 3', Bayern answers at 5'.
QByteArray twoGoals() {
    const QJsonArray events{
        QJsonObject{{"minute", 0}, {"type", "kickoff"}},
        QJsonObject{{"minute", 3}, {"type", "goal"}, {"side", "home"}, {"player", "Bruno Caldera"}},
        QJsonObject{{"minute", 5}, {"type", "goal"}, {"side", "away"}, {"player", "Lukas Brenner"}},
        QJsonObject{{"minute", 90}, {"type", "fullTime"}}};
    const QJsonObject root{
        {"meta", QJsonObject{{"id", "zuv-4242"}, {"date", ""}, {"competition", "Amistoso"}}},
        {"teams", QJsonObject{{"home", Team::realMadrid.toJson()}, {"away", Team::bayernMunich.toJson()}}},
        {"final_score", QJsonObject{{"home", 1}, {"away", 1}}},
        {"events", events}};
    return QJsonDocument(root).toJson();
}

} // namespace

class GoalAlertsTest : public MatchCoreTest {
protected:
    void SetUp() override {
        MatchCoreTest::SetUp();
        p.useResources(platform::Resources::defaultRoot());
        path = dir.filePath(QStringLiteral("zuv-4242.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(twoGoals());
        file.close();
        setQuietHoursAround(std::nullopt);
    }

    // Quiet hours that hold the present hour, or none at all.
    void setQuietHoursAround(std::optional<int> hoursFromNow) {
        Personality personality = Personality::defaultPreset();
        personality.quietHours.enabled = hoursFromNow.has_value();
        const int hour = platform::Clock::shared().localNow().time().hour();
        personality.quietHours.startHour = (hour + 24 + hoursFromNow.value_or(0)) % 24;
        personality.quietHours.endHour = (personality.quietHours.startHour + 2) % 24;
        OruStorage::shared().savePersonality(personality);
    }

    // Loads and plays the document as the live loader does on every poll with news, then
    // lets the playback run `seconds` of virtual time.
    void loadAndPlay(double seconds, MatchState::BroadcastMode mode = MatchState::BroadcastMode::live) {
        MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
        ASSERT_TRUE(engine.loadMatch(path).ok());
        MatchState::shared().broadcastMode = mode;
        engine.play();
        p.advance(seconds);
        p.runPending();
    }

    // The third minute, the goal's slow motion, and not yet the fifth minute.
    static double pastTheFirstGoal() {
        const MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
        return 3 * engine.secondsPerMinute +
               MatchPlaybackEngine::slowMotionSeconds(PlaybackEvent::EventType::goal) +
               engine.secondsPerMinute;
    }

    VirtualPlatform p;
    QTemporaryDir dir;
    QString path;
};

// The real path: the playback engine, the alerts and the desktop's notification service on a
// bus of the test's own. The live loader reloads a match three times after its first goal;
// the goal is announced each time and shown once.
TEST_F(GoalAlertsTest, ALiveGoalReloadedThreeTimesIsOneNotificationOnTheBus) {
    PrivateSessionBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << bus.error().toStdString();
    RecordingNotificationService service;
    ASSERT_TRUE(service.serve(bus.connect(QStringLiteral("notification-service"))));
    platform::DBusDesktopNotifier notifier(bus.connect(QStringLiteral("tribunex")));
    platform::DesktopNotifier* previous = platform::DesktopNotifier::install(&notifier);

    {
        GoalAlerts alerts;
        for (int load = 0; load < 4; ++load)
            loadAndPlay(pastTheFirstGoal());
        EXPECT_EQ(MatchState::shared().homeScore.value(), 1);
        EXPECT_EQ(MatchState::shared().awayScore.value(), 0);
        // The second goal comes after: once it is there, nothing sent before it is still on its way.
        loadAndPlay(20);
        ASSERT_TRUE(waitUntil([&] { return service.calls().size() >= 2; }));
        MatchPlaybackEngine::shared().stop();
    }
    platform::DesktopNotifier::install(previous);

    ASSERT_EQ(service.calls().size(), 2);
    const auto& first = service.calls().at(0);
    EXPECT_EQ(first.appName, QStringLiteral("Tribunex"));
    EXPECT_EQ(first.appIcon, QStringLiteral("vandoro.tribunex"));
    EXPECT_EQ(first.summary, QStringLiteral("¡GOL de Real Madrid!"));
    EXPECT_EQ(first.body, QStringLiteral("Real Madrid 1 – 0 Bayern München · 3' · Bruno Caldera"));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("vandoro.tribunex"));
    // The scoring side's shield travels as raw RGBA.
    const QDBusArgument image = first.hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray data;
    image.beginStructure();
    image >> width >> height >> stride >> alpha >> bits >> channels >> data;
    image.endStructure();
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_TRUE(alpha);
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(data.size(), stride * height);
    EXPECT_EQ(service.calls().at(1).body,
              QStringLiteral("Real Madrid 1 – 1 Bayern München · 5' · Lukas Brenner"));
}

// When a goal is told at all: live or recorded, the user's switches, Oru's quiet hours.
TEST_F(GoalAlertsTest, ShowsAGoalOnlyWhereTheUserWantsItAndNeverInQuietHours) {
    struct Case {
        const char* what;
        MatchState::BroadcastMode mode;
        std::optional<bool> liveSwitch, recordedSwitch;
        std::optional<int> quietFromNow;
        int shown;
    };
    using Mode = MatchState::BroadcastMode;
    const Case cases[] = {
        {"live, by default", Mode::live, {}, {}, {}, 1},
        {"live, switched off", Mode::live, false, {}, {}, 0},
        {"recorded, by default", Mode::recorded, {}, {}, {}, 0},
        {"recorded, switched on", Mode::recorded, {}, true, {}, 1},
        {"live, in quiet hours", Mode::live, {}, {}, 0, 0},
        {"live, quiet hours later today", Mode::live, {}, {}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        p.defaults.removeObject(OruStorage::Key::goalAlertsLive);
        p.defaults.removeObject(OruStorage::Key::goalAlertsRecorded);
        if (c.liveSwitch)
            OruStorage::shared().setGoalAlertsLive(*c.liveSwitch);
        if (c.recordedSwitch)
            OruStorage::shared().setGoalAlertsRecorded(*c.recordedSwitch);
        setQuietHoursAround(c.quietFromNow);
        const qsizetype before = p.notifications.shown().size();
        {
            GoalAlerts alerts;
            loadAndPlay(pastTheFirstGoal(), c.mode);
            MatchPlaybackEngine::shared().stop();
        }
        EXPECT_EQ(p.notifications.shown().size() - before, c.shown);
    }
}

// The scoreboard's words: a fan's own goal is golden, the rival's is told as such, and a
// live side counts as the favourite under its service name too.
TEST(GoalAlertText, SpeaksToTheFanOfEitherSide) {
    PlaybackMatch match;
    match.meta.id = QStringLiteral("zuv-7");
    match.teams.home.code = QStringLiteral("GER");
    match.teams.home.displayName = QStringLiteral("Germany");
    match.teams.away.code = QStringLiteral("SPA");
    match.teams.away.displayName = QStringLiteral("Spain");
    PlaybackEvent goal;
    goal.type = PlaybackEvent::EventType::goal;
    goal.minute = 33;
    goal.side = QStringLiteral("away");
    goal.player = QStringLiteral("Fernando Torres");
    match.events = {goal};

    struct Case {
        QString favourite, summary;
    };
    const Case cases[] = {
        {QStringLiteral("ESP"), QStringLiteral("¡GOOOOOOL de Spain!")},
        {QStringLiteral("ALE"), QStringLiteral("GOL RIVAL: Spain")},
        {QStringLiteral("RMA"), QStringLiteral("¡GOL de Spain!")},
        {QString(), QStringLiteral("¡GOL de Spain!")},
    };
    for (const Case& c : cases) {
        const GoalAlerts::Text text = GoalAlerts::textFor(match, goal, c.favourite);
        EXPECT_EQ(text.summary, c.summary) << c.favourite.toStdString();
        EXPECT_EQ(text.body, QStringLiteral("Germany 0 – 1 Spain · 33' · Fernando Torres"));
    }
}
