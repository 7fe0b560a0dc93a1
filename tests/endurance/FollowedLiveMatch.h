#pragma once

#include "ProcessDirectories.h"
#include "support/SeededRandom.h"
#include "SilentAudioSystem.h"
#include "live/VelarionClient.h"
#include "live/VelarionLiveLoader.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "platform/Http.h"
#include "platform/NotificationCenter.h"
#include "platform/Random.h"
#include "platform/widgets/StatusBar.h"
#include "service/ZuvService.h"
#include "shell/FutbolOruAnimator.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <any>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// A live match being followed in football mode, in virtual time: the animator on the strip,
// the live loader over the real client polling a real server on loopback. Time moves one pan
// step (0.05 s) at a time, so that every step must bring a new picture to the field, and the
// reply of every poll is let in before time moves on (unless a test holds it on purpose).
class FollowedLiveMatch : public ::testing::Test {
protected:
    using LoadResult = platform::Result<std::monostate, LiveLoadError>;
    enum class Replies { awaited, leftPending };

    static constexpr double panStep = 0.05;

    void SetUp() override {
        useDirectoriesOfThisProcess();
        ASSERT_TRUE(VelarionLiveLoader::tempDirectory().startsWith(runtimeDirectoryOfThisProcess()));
        previousAudio_ = platform::AudioSystem::install(&audio_);
        // Which scene plays is no concern here, but a run can be repeated.
        previousRandom_ = platform::RandomSource::install(&random_);
        MatchPlaybackEngine::shared().stop();
        MatchState::shared().stopMatch();

        eventWatch_ = platform::NotificationCenter::shared().addObserver(
            MatchPlaybackEngine::matchPlaybackEvent, [this](const platform::Notification& n) {
                announced.append(std::any_cast<PlaybackEvent>(n.userInfo.at(QStringLiteral("event"))));
            });
        animator = std::make_unique<FutbolOruAnimator>();
        animator->start();
    }

    void TearDown() override {
        loader_.reset();
        if (animator)
            animator->stop();
        animator.reset();
        MatchPlaybackEngine::shared().stop();
        waitUntil([] { return platform::Http::exchangesInFlight() == 0; });
        VelarionClient::install(nullptr);
        platform::RandomSource::install(previousRandom_);
        platform::AudioSystem::install(previousAudio_);
    }

    // The client and loader over the service at `base` (its "/api" root).
    void follow(const QUrl& base) {
        client_ = std::make_unique<VelarionClient>(VelarionConfig{base, ZuvService::acceptedKey});
        loader_ = std::make_unique<VelarionLiveLoader>(client_.get());
    }
    VelarionLiveLoader& loader() { return *loader_; }

    LoadResult load(qint64 id) {
        std::optional<LoadResult> result;
        loader_->loadFixture(id, [&](LoadResult r) { result = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        lastFieldKey_ = fieldKey();
        return result.value_or(LoadResult(LiveLoadError{platform::Error{"test", 0, "sin respuesta"}}));
    }

    // Moves virtual time by `seconds` one pan step at a time and answers how many of those
    // steps brought a new picture to the field.
    int run(double seconds, Replies replies = Replies::awaited) {
        const int steps = int(std::lround(seconds / panStep));
        int frames = 0;
        for (int i = 0; i < steps; ++i) {
            p.advance(panStep);
            maxExchangesInFlight = std::max(maxExchangesInFlight, platform::Http::exchangesInFlight());
            if (replies == Replies::awaited)
                awaitReplies();
            else
                QCoreApplication::processEvents();
            const qint64 key = fieldKey();
            if (key != lastFieldKey_)
                ++frames;
            lastFieldKey_ = key;
        }
        return frames;
    }
    static int steps(double seconds) { return int(std::lround(seconds / panStep)); }

    // Lets the replies under way arrive and be handled, with virtual time standing still.
    static void awaitReplies() {
        if (platform::Http::exchangesInFlight() > 0) {
            EXPECT_TRUE(waitUntil([] { return platform::Http::exchangesInFlight() == 0; }))
                << "a reply on loopback took more than five seconds";
        }
    }

    QStringList liveLines() const {
        QStringList lines;
        for (const QString& line : p.log.lines())
            if (line.startsWith(QLatin1String("[VelarionLive] ")))
                lines.append(line);
        return lines;
    }

    static QByteArray matchFile(qint64 id) {
        QFile file(VelarionLiveLoader::tempDirectory() + QStringLiteral("/zuv-%1.json").arg(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static std::optional<PlaybackMatch> matchInFile(qint64 id) {
        auto decoded = PlaybackMatch::decode(matchFile(id));
        if (!decoded)
            return std::nullopt;
        return std::move(decoded).value();
    }
    static qsizetype loadedEvents() {
        const auto& match = MatchPlaybackEngine::shared().loadedMatch.value();
        return match ? match->events.size() : -1;
    }

    QList<int> announcedMinutes() const {
        QList<int> minutes;
        for (const PlaybackEvent& event : announced)
            minutes.append(event.minute);
        return minutes;
    }

    // A goal as the service stores it.
    static QJsonObject goal(int minute, const QString& side, const QString& player) {
        return QJsonObject{{"minute", minute},
                           {"extra_minute", QJsonValue::Null},
                           {"side", side},
                           {"event_type", "Goal"},
                           {"event_detail", "Normal Goal"},
                           {"player_name", player},
                           {"assist_name", QJsonValue::Null},
                           {"comments", QJsonValue::Null}};
    }
    // `n` goals by turns, home first, the k-th at minute 8 k.
    static QList<QJsonObject> goals(int n) {
        QList<QJsonObject> list;
        for (int k = 1; k <= n; ++k)
            list.append(goal(8 * k, k % 2 ? QStringLiteral("home") : QStringLiteral("away"),
                             QStringLiteral("Jugador %1").arg(k)));
        return list;
    }
    // A fixture of two clubs without logos (so no badge is fetched beside the polls).
    static QByteArray detail(qint64 id, const QList<QJsonObject>& events) {
        QJsonArray list;
        for (const QJsonObject& event : events)
            list.append(event);
        const QJsonObject fixture{{"fixture_id", id},
                                  {"league_name", "Liga de Prueba"},
                                  {"home_name", "Club Norte"},
                                  {"home_logo", QJsonValue::Null},
                                  {"away_name", "Club Sur"},
                                  {"away_logo", QJsonValue::Null},
                                  {"kickoff_utc", "2026-05-28T17:00:00Z"},
                                  {"status_short", "2H"},
                                  {"status_long", "Second Half"},
                                  {"status_elapsed", 70},
                                  {"goals_home", QJsonValue::Null},
                                  {"goals_away", QJsonValue::Null}};
        return QJsonDocument(QJsonObject{{"fixture", fixture}, {"events", list}})
            .toJson(QJsonDocument::Compact);
    }
    static LoopbackHttpServer::Route detailRoute(qint64 id, const QList<QJsonObject>& events) {
        return {200, "application/json", detail(id, events)};
    }
    static QString detailPath(qint64 id) { return QStringLiteral("/api/fixtures/%1").arg(id); }

    qint64 fieldKey() const {
        return animator && animator->fieldItem() ? animator->fieldItem()->image().cacheKey() : 0;
    }

    VirtualPlatform p;
    std::unique_ptr<FutbolOruAnimator> animator;
    // Every playback event the program announced, in order.
    QList<PlaybackEvent> announced;
    int maxExchangesInFlight = 0;

private:
    SilentAudioSystem audio_;
    SeededRandom random_{7300};
    platform::AudioSystem* previousAudio_ = nullptr;
    platform::RandomSource* previousRandom_ = nullptr;
    platform::Subscription eventWatch_;
    std::unique_ptr<VelarionClient> client_;
    std::unique_ptr<VelarionLiveLoader> loader_;
    qint64 lastFieldKey_ = 0;
};
