// A week of the whole program in one process, in virtual time: Oru's brain with its calendar and
// task sources over a folder of calendar files, football mode replaying the library's recorded
// matches one after another, a live match of the bundled service followed every afternoon, idle
// mode coming and going, football mode switched off and on and Oru's popover opened every
// evening. Every timer keeps its rhythm, and from the second day to the seventh nothing that a
// finished match or a passing day could leave behind accumulates.
#include "ProcessDirectories.h"
#include "RequestTally.h"
#include "support/SeededRandom.h"
#include "SilentAudioSystem.h"
#include "companion/OruStorage.h"
#include "live/RemoteShieldCache.h"
#include "live/VelarionClient.h"
#include "live/VelarionLiveLoader.h"
#include "match/MatchLibrary.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "platform/DefaultsStore.h"
#include "platform/Http.h"
#include "platform/Images.h"
#include "platform/NotificationCenter.h"
#include "platform/Random.h"
#include "platform/widgets/StatusBar.h"
#include "render/JerseyRecolorer.h"
#include "render/SkinRenderer.h"
#include "service/ZuvCatalogue.h"
#include "service/ZuvSchedule.h"
#include "service/ZuvService.h"
#include "shell/AppDelegate.h"
#include "shell/FutbolOruAnimator.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <any>
#include <gtest/gtest.h>
#include <malloc.h>
#include <map>
#include <string>

namespace {

constexpr double monday = 1780272000.0; // 2026-06-01 00:00:00 UTC
constexpr double minute = 60, hour = 3600, day = 24 * hour;
constexpr double panStep = 0.05;
constexpr double idleTransition = 420;
constexpr qint64 psgArsenal = 1544371;

QByteArray icalUtc(double seconds) {
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

QByteArray calendar(const QList<QByteArray>& lines) {
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tribunex//endurance//ES\r\n";
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// What the program holds that a finished match or a day could leave behind, by name.
using Counts = std::map<std::string, long long>;

template <class T> long long held(const platform::Published<T>& value) {
    return static_cast<long long>(value.subscriberCount());
}

int filesIn(const QString& directory) {
    return int(QDir(directory).entryList(QDir::Files).size());
}

class WeekInVirtualTime : public ::testing::Test {
protected:
    void SetUp() override {
        useDirectoriesOfThisProcess();
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        settings =
            std::make_unique<platform::IniDefaultsStore>(home.filePath(QStringLiteral("settings.ini")));
        previousDefaults = platform::DefaultsStore::install(settings.get());
        previousAudio = platform::AudioSystem::install(&audio);
        previousRandom = platform::RandomSource::install(&random);
        p.useResources(platform::Resources::defaultRoot());
        MatchLibrary::shared().reload();
        MatchPlaybackEngine::shared().stop();
        MatchState::shared().stopMatch();

        ZuvService::Options options;
        options.fixedNow = p.clock.now();
        options.logSink = fixtureRequests.sink();
        service = std::make_unique<ZuvService>(options);
        QString error;
        ASSERT_TRUE(service->start(&error)) << error.toStdString();
        client = std::make_unique<VelarionClient>(
            VelarionConfig{QUrl(service->baseUrl()), ZuvService::acceptedKey});
        previousClient = VelarionClient::install(client.get());

        layOutCalendars();
        OruStorage& storage = OruStorage::shared();
        storage.setFutbolOruMode(true);
        storage.setNoticesEnabled(true);
        storage.setAmbientSoundEnabled(true);
    }

    void TearDown() override {
        VelarionLiveLoader::shared().stop();
        delegate.reset();
        MatchPlaybackEngine::shared().stop();
        MatchState::shared().stopMatch();
        waitUntil([] { return platform::Http::exchangesInFlight() == 0; });
        VelarionClient::install(previousClient);
        platform::RandomSource::install(previousRandom);
        platform::AudioSystem::install(previousAudio);
        platform::DefaultsStore::install(previousDefaults);
    }

    // A training every evening at 19:00, a birthday on Tuesday morning, a task due on Wednesday
    // at noon and one already done, in the folders of ours that hold one item per file.
    void layOutCalendars() {
        const QString own = home.filePath(QStringLiteral("data/vandoro.tribunex"));
        writeFile(own + QStringLiteral("/calendars/personal/entrenamiento.ics"),
                  calendar({"BEGIN:VEVENT", "UID:entrenamiento@tribunex.test", "DTSTAMP:20260501T000000Z",
                            "DTSTART:" + icalUtc(monday - day + 19 * hour),
                            "DTEND:" + icalUtc(monday - day + 20 * hour), "RRULE:FREQ=DAILY",
                            "SUMMARY:Entrenamiento", "END:VEVENT"}));
        writeFile(own + QStringLiteral("/calendars/personal/cumple.ics"),
                  calendar({"BEGIN:VEVENT", "UID:cumple@tribunex.test", "DTSTAMP:20260501T000000Z",
                            "DTSTART:" + icalUtc(monday + day + 10 * hour),
                            "DTEND:" + icalUtc(monday + day + 11 * hour), "SUMMARY:Cumpleaños de Ana",
                            "END:VEVENT"}));
        writeFile(own + QStringLiteral("/tasks/personal/abono.ics"),
                  calendar({"BEGIN:VTODO", "UID:abono@tribunex.test", "DTSTAMP:20260501T000000Z",
                            "DUE:" + icalUtc(monday + 2 * day + 12 * hour), "SUMMARY:Renovar el abono",
                            "STATUS:NEEDS-ACTION", "END:VTODO"}));
        writeFile(own + QStringLiteral("/tasks/personal/hecha.ics"),
                  calendar({"BEGIN:VTODO", "UID:hecha@tribunex.test", "DTSTAMP:20260501T000000Z",
                            "DUE:" + icalUtc(monday + day), "SUMMARY:Pagar la cuota", "STATUS:COMPLETED",
                            "END:VTODO"}));
    }

    void launch() {
        delegate = std::make_unique<AppDelegate>();
        OruBrain& brain = delegate->brain();
        watches.push_back(brain.notices.subscribe([this](const auto&) { ++noticeRefreshes; }));
        watches.push_back(brain.mood.subscribe([this](const auto&) { ++moodChanges; }));
        watches.push_back(brain.currentIdleAnimationID.subscribe([this](const auto&) { ++idleRotations; }));
        watches.push_back(platform::NotificationCenter::shared().addObserver(
            MatchPlaybackEngine::matchPlaybackEvent, [this](const platform::Notification& n) {
                const auto event = std::any_cast<PlaybackEvent>(n.userInfo.at(QStringLiteral("event")));
                ++eventsShown;
                if (event.type == PlaybackEvent::EventType::fullTime)
                    fullTimeAt = p.clock.now();
            }));
        delegate->applicationDidFinishLaunching();
    }

    FutbolOruAnimator* animator() const { return delegate->futbolAnimator(); }
    bool idle() const { return animator() && animator()->idleItem(); }

    // What the real event loop does between timers: deliver its events and delete what was
    // handed to deleteLater.
    static void serviceQtLoop() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Time while the strip shows football: one pan step at a time, each of which must bring a
    // new picture to the field; the service's clock follows, and every reply is let in before
    // time moves on. Until `done` holds or `limit` seconds have passed.
    void watch(double limit, const std::function<bool()>& done = {}) {
        const int steps = int(std::lround(limit / panStep));
        for (int i = 0; i < steps && !(done && done()); ++i) {
            service->setNow(p.clock.now() + panStep);
            const bool wasIdle = idle();
            p.advance(panStep);
            if (platform::Http::exchangesInFlight() > 0) {
                EXPECT_TRUE(waitUntil([] { return platform::Http::exchangesInFlight() == 0; }));
            }
            if (!wasIdle && idle()) {
                EXPECT_TRUE(fullTimeAt.has_value());
                idleDelays.append(p.clock.now() - fullTimeAt.value_or(0));
            }
            const auto& field = animator() ? animator()->fieldItem() : nullptr;
            if (!field)
                continue;
            ++fieldSteps;
            if (field->image().cacheKey() != lastField)
                ++fieldFrames;
            lastField = field->image().cacheKey();
        }
        serviceQtLoop();
    }

    // Time with nothing to look at: big steps to `until` (to the microsecond the loop keeps).
    void rest(double until) {
        while (until - p.clock.now() > 1e-4) {
            const double step = std::min(hour, until - p.clock.now());
            service->setNow(p.clock.now() + step);
            p.advance(step);
            serviceQtLoop();
        }
    }

    void watchUntilIdle() {
        watch(30 * minute, [this] { return idle(); });
        EXPECT_TRUE(idle()) << "idle mode within half an hour at " << qint64(p.clock.now());
    }

    // Follows the first live match of the service from `from` for `seconds`, then stops polling.
    void followLive(double from, double seconds) {
        rest(from);
        const int requestsBefore = fixtureRequests.count();
        std::optional<qint64> followed;
        VelarionLiveLoader::shared().loadFirstLiveMatch(
            [&](auto result) { followed = result.ok() && result.value() ? result.value()->fixtureId : 0; });
        ASSERT_TRUE(waitUntil([&] { return followed.has_value(); }));
        EXPECT_EQ(*followed, psgArsenal);
        const auto& match = MatchPlaybackEngine::shared().loadedMatch.value();
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->meta.id, QStringLiteral("zuv-%1").arg(psgArsenal));
        EXPECT_EQ(MatchState::shared().broadcastMode.value(), MatchState::BroadcastMode::live);
        watch(seconds);
        // The service logs a request once it has answered it: let the last line arrive.
        waitUntil([&] { return fixtureRequests.count() - requestsBefore >= 1 + 10; }, 1000);
        livePolls.append(fixtureRequests.count() - requestsBefore);
        VelarionLiveLoader::shared().stop();
    }

    // The afternoon showing of Paris Saint-Germain vs Arsenal, 85 minutes after its kick-off
    // (Hakimi's goal comes at 89): the first match of the live list then.
    static double afternoonShowing(double dayStart) {
        const QList<ZuvCatalogueEntry>& entries = ZuvCatalogue::entries();
        qint64 slot = ZuvSchedule::slotAt(dayStart + 12 * hour);
        while (entries[ZuvSchedule::showingOfSlot(slot, int(entries.size())).entryIndex].fixtureId !=
               psgArsenal)
            ++slot;
        return double(slot * ZuvSchedule::slotSeconds) + 85 * minute;
    }

    void switchFootballMode(bool on) {
        OruStorage::shared().setFutbolOruMode(on);
        platform::NotificationCenter::shared().post(QStringLiteral("vandoro.oru.futbolMode.toggled"));
        p.runPending();
    }

    void selectInTurn(int turn) {
        const QList<MatchLibrary::MatchInfo>& matches = MatchLibrary::shared().availableMatches();
        OruStorage::shared().setSelectedMatchID(matches.at(turn % matches.size()).id);
    }

    // One day from 00:00 (the first begins with the launch and the match football mode starts
    // with). At 09:00 the next recorded match of the library; in the afternoon five minutes of
    // the live match, after which football mode is switched off; Oru's popover open for a minute
    // at 19:00; football mode on again at 21:00, with the next recorded match selected.
    void liveOneDay(int d) {
        const double start = monday + d * day;
        if (d == 0) {
            launch();
            watchUntilIdle();
        }
        rest(start + 9 * hour);
        selectInTurn(2 * d);
        MatchLibrary::shared().loadSelected();
        watchUntilIdle();

        followLive(afternoonShowing(start), 5 * minute);
        switchFootballMode(false);

        rest(start + 19 * hour);
        delegate->togglePopover();
        EXPECT_TRUE(delegate->popover()->isShown());
        for (int s = 0; s < 60; ++s) {
            p.advance(1);
            serviceQtLoop();
        }
        delegate->togglePopover();

        rest(start + 21 * hour);
        selectInTurn(2 * d + 1);
        switchFootballMode(true);
        watchUntilIdle();
        rest(start + day);
    }

    Counts census() const {
        const MatchState& state = MatchState::shared();
        const MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
        const OruBrain& brain = delegate->brain();
        int objects = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            objects += 1 + int(top->findChildren<QObject*>().size());
        return {
            {"timers on the run loop", p.loop.activeTimers()},
            {"notification observers", long(platform::NotificationCenter::shared().observerCount())},
            {"subscribers of the match state",
             held(state.homeTeam) + held(state.awayTeam) + held(state.homeScore) + held(state.awayScore) +
                 held(state.homeYellowCards) + held(state.awayYellowCards) + held(state.homeRedCards) +
                 held(state.awayRedCards) + held(state.minute) + held(state.second) + held(state.period) +
                 held(state.lastEvent) + held(state.broadcastMode)},
            {"subscribers of the playback engine", held(engine.isPlaying) + held(engine.currentEvent) +
                                                       held(engine.loadedMatch) + held(engine.appliedEvents)},
            {"subscribers of the brain", held(brain.state) + held(brain.notices) + held(brain.personality) +
                                             held(brain.mood) + held(brain.currentSkinID) +
                                             held(brain.currentIdleAnimationID) +
                                             held(brain.idleScheduler()->currentAnimationID)},
            {"subscribers of badge arrivals", held(RemoteShieldCache::shared().arrivals)},
            {"widgets", QApplication::allWidgets().size()},
            {"objects under the windows", objects},
            {"items on the strip", long(platform::StatusBar::system().items().size())},
            {"audio players held", audio.playersAlive()},
            {"skin cache entries", SkinRenderer::shared().cache().size()},
            {"recolour cache entries", JerseyRecolorer::shared().cache().size()},
            {"badges on disk", filesIn(RemoteShieldCache::shared().cacheDirectory())},
            {"converted live matches", filesIn(VelarionLiveLoader::tempDirectory())},
            {"exchanges in flight", platform::Http::exchangesInFlight()},
            {"notice sources", brain.adapters().size()},
        };
    }

    // What follows the content shown so far: the decoded images, within their budget.
    static Counts contentCensus() {
        return {
            {"decoded images", platform::Images::shared().cache().size()},
            {"decoded image bytes", platform::Images::shared().cache().bytes()},
            {"heap in use", long(mallinfo2().uordblks)},
        };
    }

    QStringList noticeTitles() const {
        QStringList titles;
        for (const OruNotice& notice : delegate->brain().notices.value())
            titles.append(notice.title);
        titles.sort();
        return titles;
    }

    QTemporaryDir home;
    VirtualPlatform p{monday};
    std::unique_ptr<platform::IniDefaultsStore> settings;
    SilentAudioSystem audio;
    SeededRandom random{20260601};
    RequestTally fixtureRequests{QStringLiteral("/api/fixtures/\\d+")};
    std::unique_ptr<ZuvService> service;
    std::unique_ptr<VelarionClient> client;
    std::unique_ptr<AppDelegate> delegate;
    std::vector<platform::Subscription> watches;

    int noticeRefreshes = 0, moodChanges = 0, idleRotations = 0, eventsShown = 0;
    std::optional<double> fullTimeAt;
    QList<double> idleDelays;
    QList<int> livePolls;
    long long fieldSteps = 0, fieldFrames = 0;
    qint64 lastField = 0;

private:
    platform::DefaultsStore* previousDefaults = nullptr;
    platform::AudioSystem* previousAudio = nullptr;
    platform::RandomSource* previousRandom = nullptr;
    VelarionClient* previousClient = nullptr;
};

} // namespace

TEST_F(WeekInVirtualTime, EveryTimerKeepsItsRhythmAndNothingAccumulates) {
    std::vector<Counts> nightly, content;
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE("day " + std::to_string(d + 1));
        const int refreshes = noticeRefreshes, moods = moodChanges, rotations = idleRotations;
        const qsizetype idlesBefore = idleDelays.size();
        liveOneDay(d);

        // Every minute's notices, every hour's mood drift, every idle rotation of the day (the
        // first day also has the brain's start, which gathers notices and picks an activity at once).
        const int atStart = d == 0 ? 1 : 0;
        EXPECT_EQ(noticeRefreshes - refreshes, 24 * 60 + atStart);
        EXPECT_EQ(moodChanges - moods, 24);
        EXPECT_EQ(idleRotations - rotations, 24 * 12 + atStart);
        // Both recorded matches went idle seven minutes after their full time (the first day's
        // launch adds one); the live one reloaded once, for Hakimi's goal.
        const int recorded = 2 + atStart;
        EXPECT_EQ(idleDelays.size() - idlesBefore, recorded);
        EXPECT_EQ(p.log.lines().filter(QStringLiteral("[Idle] Entrando a modo idle")).size(), recorded);
        EXPECT_EQ(p.log.lines().filter(QStringLiteral("[Idle] Saliendo de modo idle")).size(), 2);
        EXPECT_EQ(p.log.lines().filter(QRegularExpression("^\\[VelarionLive\\] \\d+ nuevos eventos")).size(),
                  1);
        // At midnight: the next training, the birthday on the first night, and from the second
        // on the task, due within a day and then overdue until it is done.
        const QStringList expected = d == 0 ? QStringList{"Cumpleaños de Ana", "Entrenamiento"}
                                            : QStringList{"Entrenamiento", "Renovar el abono"};
        EXPECT_EQ(noticeTitles(), expected);

        nightly.push_back(census());
        content.push_back(contentCensus());
        p.log.clear();
    }

    for (const double delay : idleDelays)
        EXPECT_NEAR(delay, idleTransition, panStep + 1e-6);
    EXPECT_EQ(livePolls, QList<int>(7, 1 + 10)) << "the load, then a poll every 30 s for five minutes";
    EXPECT_EQ(fieldFrames, fieldSteps) << "a new picture at every pan step while the field shows";

    // From the second night on, nothing that a finished match or a day could leave behind grows.
    for (size_t d = 2; d < nightly.size(); ++d)
        EXPECT_EQ(nightly[d], nightly[1]) << "night " << d + 1;
    EXPECT_EQ(nightly.back().at("exchanges in flight"), 0);
    // The decoded images and the heap (allocator noise aside) from the third night: by then every
    // match of the library has played once, so the images and documents a match brings are all
    // known. (A sanitizer's allocator keeps no books of its use and reports nothing;
    // LeakSanitizer watches the heap there.)
    const long long heapBefore = content[2].at("heap in use"), heapAfter = content.back().at("heap in use");
    for (size_t d = 3; d < content.size(); ++d) {
        EXPECT_EQ(content[d].at("decoded images"), content[2].at("decoded images")) << "night " << d + 1;
        EXPECT_EQ(content[d].at("decoded image bytes"), content[2].at("decoded image bytes"))
            << "night " << d + 1;
    }
    if (heapBefore > 0) {
        EXPECT_LT(heapAfter - heapBefore, 256 * 1024) << heapBefore << " → " << heapAfter;
    }
}
