#include "live/VelarionLiveLoader.h"

#include "live/VelarionAdapter.h"
#include "match/IdleModeExit.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QSaveFile>

namespace {

const QString fileDomain = QStringLiteral("VelarionLive");

void logLine(const QString& line) {
    platform::log(QStringLiteral("[VelarionLive] ") + line);
}

} // namespace

QString LiveLoadError::description() const {
    if (const VelarionError* error = velarion())
        return error->description();
    return std::get<platform::Error>(cause).description;
}

VelarionLiveLoader::VelarionLiveLoader(VelarionClient* client)
    : client_(client), self_(std::make_shared<VelarionLiveLoader*>(this)) {}

VelarionLiveLoader::~VelarionLiveLoader() {
    // Replies still in flight find nobody to report to.
    self_.reset();
}

VelarionLiveLoader& VelarionLiveLoader::shared() {
    static VelarionLiveLoader loader;
    return loader;
}

VelarionClient& VelarionLiveLoader::client() const {
    return client_ ? *client_ : VelarionClient::shared();
}

QString VelarionLiveLoader::tempDirectory() {
    const QString base = platform::privateTemporaryDirectory();
    return base.isEmpty() ? QString() : base + QStringLiteral("/velarion");
}

platform::Result<QString> VelarionLiveLoader::writeTempJSON(const PlaybackMatch& match, const QString& name) {
    const QString directory = tempDirectory();
    if (directory.isEmpty())
        return platform::Error{fileDomain, 1, QStringLiteral("no hay directorio temporal privado")};
    // A failure here shows up as a failed write just below.
    QDir().mkpath(directory);
    const QString path = directory + QLatin1Char('/') + name + QStringLiteral(".json");
    QSaveFile file(path);
    const QByteArray bytes = match.encode();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return platform::Error{fileDomain, 2,
                               QStringLiteral("no se pudo escribir ") + path + QStringLiteral(": ") +
                                   file.errorString()};
    return path;
}

void VelarionLiveLoader::loadFirstLiveMatch(FirstDone done) {
    const std::weak_ptr<VelarionLiveLoader*> weak = self_;
    client().liveFixtures([weak, done = std::move(done)](VelarionResult<FixturesListResponse> list) {
        if (!list)
            return done(LiveLoadError{list.error()});
        if (list->fixtures.isEmpty()) {
            logLine(QStringLiteral("No hay partidos en vivo en el cache del ZUV"));
            return done(std::optional<FirstLiveMatch>());
        }
        auto self = weak.lock();
        if (!self)
            return;
        const FixtureSummary& first = list->fixtures.first();
        FirstLiveMatch result{first.homeName + QStringLiteral(" vs ") + first.awayName, first.fixtureId};
        (*self)->loadFixture(first.fixtureId,
                             [done, result](platform::Result<std::monostate, LiveLoadError> loaded) {
                                 if (!loaded)
                                     return done(loaded.error());
                                 done(std::optional<FirstLiveMatch>(result));
                             });
    });
}

void VelarionLiveLoader::loadFixture(qint64 id, Done done) {
    const std::weak_ptr<VelarionLiveLoader*> weak = self_;
    client().fixture(id, [weak, id, done = std::move(done)](VelarionResult<FixtureDetailResponse> detail) {
        if (!detail)
            return done(LiveLoadError{detail.error()});
        const PlaybackMatch match = VelarionAdapter::toPlaybackMatch(*detail);
        const auto file = writeTempJSON(match, match.meta.id);
        if (!file)
            return done(LiveLoadError{file.error()});

        MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
        const auto loaded = engine.loadMatch(file.value());
        if (!loaded)
            return done(LiveLoadError{loaded.error()});
        MatchState::shared().broadcastMode = MatchState::BroadcastMode::live;
        if (IdleModeExit* animator = IdleModeExit::current())
            animator->exitIdleMode();
        engine.play();
        logLine(
            QStringLiteral("Cargado y arrancado fixture %1 (%2 eventos)").arg(id).arg(match.events.size()));
        if (auto self = weak.lock())
            (*self)->startPolling(id);
        done(std::monostate{});
    });
}

void VelarionLiveLoader::stop() {
    pollTimer_.reset();
    polledFixtureId_.reset();
    ++pollRound_;
}

void VelarionLiveLoader::startPolling(qint64 fixtureId) {
    pollTimer_.reset();
    polledFixtureId_ = fixtureId;
    ++pollRound_;
    pollTimer_ = platform::RunLoop::shared().schedule(
        pollInterval, true, [weak = std::weak_ptr<VelarionLiveLoader*>(self_), fixtureId] {
            if (auto self = weak.lock())
                (*self)->poll(fixtureId);
        });
}

void VelarionLiveLoader::poll(qint64 fixtureId) {
    // A poll still waiting when the next tick comes is not cancelled: both finish, each
    // comparing with the engine as it is by then. One that answers after polling stopped or
    // moved to another fixture is dropped whole: the user has left that match, and reloading
    // it would take the strip back from the one they chose.
    const std::weak_ptr<VelarionLiveLoader*> weak = self_;
    const quint64 round = pollRound_;
    client().fixture(fixtureId, [weak, round](VelarionResult<FixtureDetailResponse> detail) {
        const auto self = weak.lock();
        if (!self || (*self)->pollRound_ != round)
            return;
        if (!detail) {
            logLine(QStringLiteral("Error en poll: ") + detail.error().description());
            return;
        }
        const PlaybackMatch match = VelarionAdapter::toPlaybackMatch(*detail);
        // Rewritten every time, also when nothing changed.
        const auto file = writeTempJSON(match, match.meta.id);
        if (!file) {
            logLine(QStringLiteral("Error en poll: ") + file.error().description);
            return;
        }
        MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
        const qsizetype old = engine.loadedMatch.value() ? engine.loadedMatch.value()->events.size() : 0;
        const qsizetype now = match.events.size();
        if (now <= old)
            return;
        logLine(
            QStringLiteral("%1 nuevos eventos (de %2 a %3). Recargando.").arg(now - old).arg(old).arg(now));
        const auto loaded = engine.loadMatch(file.value());
        if (!loaded) {
            logLine(QStringLiteral("Error en poll: ") + loaded.error().description);
            return;
        }
        engine.play();
    });
}
