#include "match/MatchPlaybackEngine.h"

#include "match/MatchState.h"
#include "platform/NotificationCenter.h"
#include "platform/Resources.h"

#include <algorithm>
#include <any>

const QString MatchPlaybackEngine::matchPlaybackEvent = QStringLiteral("vandoro.oru.matchPlaybackEvent");

namespace {

using EventType = PlaybackEvent::EventType;

constexpr double tickInterval = 0.1;
// Events still pending once the clock reaches this minute are never shown.
constexpr int lastMinute = 96;
// Repeated 0.1 s steps do not sum exactly (85 of them leave 8.5 s at about 1e-14), and
// without this margin every pause would run one tick longer than its table value.
constexpr double timeTolerance = 1e-9;

void increment(platform::Published<int>& counter) {
    counter = counter.value() + 1;
}

} // namespace

double MatchPlaybackEngine::slowMotionSeconds(PlaybackEvent::EventType type) {
    switch (type) {
    case EventType::kickoff:
        return 2.0;
    case EventType::goal:
        return 8.5;
    case EventType::shotOnTarget:
        return 2.0;
    case EventType::corner:
        return 2.5;
    case EventType::foul:
        return 2.0;
    case EventType::yellowCard:
        return 3.5;
    case EventType::redCard:
        return 5.0;
    case EventType::substitution:
        return 4.0;
    case EventType::halftime:
        return 3.0;
    case EventType::secondHalfStart:
        return 2.0;
    case EventType::fullTime:
        return 5.0;
    }
    return 0;
}

MatchPlaybackEngine& MatchPlaybackEngine::shared() {
    static MatchPlaybackEngine engine;
    return engine;
}

platform::Result<PlaybackMatch> MatchPlaybackEngine::loadMatch(const QString& filePath) {
    auto decoded = PlaybackMatch::readFile(filePath);
    if (!decoded)
        return decoded;

    loadedFilePath = filePath;
    loadedMatch = decoded.value();
    MatchState& state = MatchState::shared();
    state.homeTeam = decoded->teams.home.toTeam();
    state.awayTeam = decoded->teams.away.toTeam();
    state.homeScore = 0;
    state.awayScore = 0;
    state.minute = 0;
    state.period = MatchState::Period::firstHalf;
    return decoded;
}

platform::Result<PlaybackMatch> MatchPlaybackEngine::loadMatchFromBundle(const QString& name) {
    const auto path = platform::Resources::shared().path(name, QStringLiteral("json"));
    if (!path) {
        return platform::Error{QStringLiteral("PlaybackEngine"), 404,
                               QStringLiteral("No se encontró ") + name +
                                   QStringLiteral(".json en el bundle")};
    }
    return loadMatch(*path);
}

void MatchPlaybackEngine::play() {
    if (!loadedMatch.value() || loadedMatch.value()->events.isEmpty())
        return;
    stop();

    const QList<PlaybackEvent>& events = loadedMatch.value()->events;
    pendingEvents.assign(events.begin(), events.end());
    // Events of the same minute keep the document's order.
    std::stable_sort(pendingEvents.begin(), pendingEvents.end(),
                     [](const PlaybackEvent& a, const PlaybackEvent& b) { return a.minute < b.minute; });

    appliedEvents = QList<PlaybackEvent>{};
    isPlaying = true;
    slowMotionRemaining = 0;
    minuteAccumulator = 0;

    MatchState& state = MatchState::shared();
    state.homeScore = 0;
    state.awayScore = 0;
    state.homeYellowCards = 0;
    state.awayYellowCards = 0;
    state.homeRedCards = 0;
    state.awayRedCards = 0;
    state.minute = 0;
    state.period = MatchState::Period::firstHalf;

    // The handle dies with the engine, so the callback never outlives `this`.
    minuteTimer = platform::RunLoop::shared().schedule(tickInterval, true, [this] { tick(); });
}

void MatchPlaybackEngine::stop() {
    minuteTimer.reset();
    isPlaying = false;
}

void MatchPlaybackEngine::tick() {
    if (slowMotionRemaining > 0) {
        slowMotionRemaining = std::max(0.0, slowMotionRemaining - tickInterval);
        if (slowMotionRemaining < timeTolerance)
            slowMotionRemaining = 0;
        return;
    }

    minuteAccumulator += tickInterval;
    if (minuteAccumulator + timeTolerance < secondsPerMinute)
        return;
    minuteAccumulator = 0;

    MatchState& state = MatchState::shared();
    increment(state.minute);

    while (!pendingEvents.empty() && pendingEvents.front().minute <= state.minute.value()) {
        // Taken off the queue before observers hear of it: one that stops or restarts
        // playback from inside never makes us remove the wrong event.
        const PlaybackEvent event = std::move(pendingEvents.front());
        pendingEvents.pop_front();
        apply(event);
    }

    if (pendingEvents.empty() || state.minute.value() >= lastMinute)
        stop();
}

void MatchPlaybackEngine::apply(const PlaybackEvent& event) {
    currentEvent = event;
    QList<PlaybackEvent> applied = appliedEvents.value();
    applied.append(event);
    appliedEvents = std::move(applied);

    slowMotionRemaining = slowMotionSeconds(event.type);

    // Sides are compared exactly: "HOME" or a missing side counts for nobody.
    const bool home = event.side == QStringLiteral("home");
    const bool away = event.side == QStringLiteral("away");
    MatchState& state = MatchState::shared();
    switch (event.type) {
    case EventType::goal:
        if (home)
            increment(state.homeScore);
        else if (away)
            increment(state.awayScore);
        break;
    case EventType::yellowCard:
        if (home)
            increment(state.homeYellowCards);
        else if (away)
            increment(state.awayYellowCards);
        break;
    case EventType::redCard:
        if (home)
            increment(state.homeRedCards);
        else if (away)
            increment(state.awayRedCards);
        break;
    case EventType::halftime:
        state.period = MatchState::Period::halftime;
        break;
    case EventType::secondHalfStart:
        state.period = MatchState::Period::secondHalf;
        break;
    case EventType::fullTime:
        state.period = MatchState::Period::finished;
        break;
    default:
        break;
    }

    platform::NotificationCenter::shared().post(matchPlaybackEvent,
                                                {{QStringLiteral("event"), std::any(event)}});
}
