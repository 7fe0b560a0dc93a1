#pragma once

#include "live/VelarionClient.h"
#include "live/VelarionError.h"
#include "match/PlaybackMatch.h"
#include "platform/Result.h"
#include "platform/RunLoop.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Why a live load failed: the service's own error, passed on unchanged, or a local one
// (the temporary file could not be written, the playback engine refused the document).
struct LiveLoadError {
    std::variant<VelarionError, platform::Error> cause;

    // The text callers print.
    QString description() const;
    const VelarionError* velarion() const { return std::get_if<VelarionError>(&cause); }
};

// Puts a live fixture of the data service on the menu bar: fetches its detail, converts it to a
// recorded match, writes it to <private temp>/velarion/zuv-<id>.json, loads and plays it on the
// shared playback engine, then polls every 30 s and reloads whenever the service has more events
// than the engine holds. Main thread only; network waits never block it.
class VelarionLiveLoader {
public:
    struct FirstLiveMatch {
        QString title; // "Home vs Away"
        qint64 fixtureId = 0;
    };
    using Done = std::function<void(platform::Result<std::monostate, LiveLoadError>)>;
    using FirstDone = std::function<void(platform::Result<std::optional<FirstLiveMatch>, LiveLoadError>)>;

    // Over the shared client unless another is given.
    explicit VelarionLiveLoader(VelarionClient* client = nullptr);
    ~VelarionLiveLoader();
    VelarionLiveLoader(const VelarionLiveLoader&) = delete;
    VelarionLiveLoader& operator=(const VelarionLiveLoader&) = delete;

    static VelarionLiveLoader& shared();

    // Loads the first fixture of the live list; nothing when the list is empty.
    void loadFirstLiveMatch(FirstDone done);
    // Loads, starts and polls the fixture. On failure nothing changes (an earlier poll keeps running).
    void loadFixture(qint64 id, Done done);
    // Ends polling; the playback engine is left as it is.
    void stop();

    bool isPolling() const { return static_cast<bool>(pollTimer_); }
    std::optional<qint64> polledFixtureId() const { return polledFixtureId_; }

    // <private temp>/velarion/<name>.json, written atomically, pretty-printed with sorted keys.
    static platform::Result<QString> writeTempJSON(const PlaybackMatch& match, const QString& name);
    static QString tempDirectory();

    static constexpr double pollInterval = 30.0;

private:
    VelarionClient& client() const;
    void startPolling(qint64 fixtureId);
    void poll(qint64 fixtureId);

    VelarionClient* client_;
    platform::TimerHandle pollTimer_;
    std::optional<qint64> polledFixtureId_;
    // Moves on with every start and stop of polling: a reply to an earlier round is dropped.
    quint64 pollRound_ = 0;
    // What callbacks lock to reach the loader; it dies with the loader.
    std::shared_ptr<VelarionLiveLoader*> self_;
};
