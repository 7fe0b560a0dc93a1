#include "audio/SoundEffects.h"

#include "companion/OruStorage.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <algorithm>
#include <charconv>

using platform::AudioSystem;
using platform::RunLoop;

namespace {

constexpr float fullTimeRoarVolume = 0.75f;
constexpr double shortBooSeconds = 2.0;
// Grace after the end of a one-shot before it is let go, so it is never cut short.
constexpr double oneshotGraceSeconds = 0.5;

// The shortest text that reads back as the same number: 0.85f prints as "0.85", not as the
// double it widens to.
template <class Number> QString decimal(Number value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return QString::fromLatin1(text, end - text);
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void report(const QString& text) {
    platform::log(QStringLiteral("[SoundEffects] ") + text);
}

} // namespace

SoundEffects::SoundEffects() : resourcesGeneration_(platform::Resources::generation()) {}
SoundEffects::~SoundEffects() = default;

SoundEffects& SoundEffects::shared() {
    static SoundEffects effects;
    return effects;
}

bool SoundEffects::enabled() const {
    return OruStorage::shared().soundEffectsEnabled();
}

void SoundEffects::setEnabled(bool enabled) {
    OruStorage::shared().setSoundEffectsEnabled(enabled);
}

std::optional<QString> SoundEffects::audioURL(const QString& name) {
    const platform::Resources& resources = platform::Resources::shared();
    if (auto inAudio = resources.path(name, QStringLiteral("mp3"), QStringLiteral("audio")))
        return inAudio;
    return resources.path(name, QStringLiteral("mp3"));
}

std::vector<std::shared_ptr<platform::AudioPlayer>> SoundEffects::oneshotPlayers() const {
    std::vector<Player> out;
    out.reserve(oneshotPlayers_.size());
    for (const OneShot& shot : oneshotPlayers_)
        out.push_back(shot.player);
    return out;
}

SoundEffects::Player SoundEffects::loadPlayer(std::optional<Player>& slot, const QString& name,
                                              float volume) {
    if (slot)
        return *slot;
    slot = Player{};
    // Already found unplayable (by the full-time roar): said once, not read again.
    if (unplayable_.contains(name))
        return nullptr;
    const auto path = audioURL(name);
    if (!path) {
        report(name + QStringLiteral(".mp3 NO encontrado en bundle"));
        return nullptr;
    }
    auto created = AudioSystem::shared().createPlayer(*path);
    if (!created) {
        unplayable_.append(name);
        report(QStringLiteral("error cargando ") + name + QStringLiteral(": ") + created.error().description);
        return nullptr;
    }
    Player player = std::move(created).value();
    player->setVolume(volume);
    player->prepare();
    report(name + QStringLiteral(" cargado: ") + decimal(player->duration()) + QStringLiteral("s"));
    *slot = player;
    return player;
}

SoundEffects::Player SoundEffects::goalPlayer() {
    return loadPlayer(goalPlayer_, QStringLiteral("crowd_goal"), crowdGoalVolume);
}

SoundEffects::Player SoundEffects::booPlayer() {
    return loadPlayer(booPlayer_, QStringLiteral("crowd_boo"), crowdBooVolume);
}

void SoundEffects::followResources() {
    const quint64 generation = platform::Resources::generation();
    if (generation == resourcesGeneration_)
        return;
    resourcesGeneration_ = generation;
    goalPlayer_.reset();
    booPlayer_.reset();
    unplayable_.clear();
}

void SoundEffects::playEvent(PlaybackEvent::EventType type) {
    if (!enabled())
        return;
    followResources();
    report(QStringLiteral("playEvent: ") + toText(type));

    using Type = PlaybackEvent::EventType;
    AudioSystem& audio = AudioSystem::shared();
    switch (type) {
    case Type::goal: {
        const Player player = goalPlayer();
        if (!player) {
            report(QStringLiteral("goalPlayer nil → fallback NSSound"));
            audio.playSystemSound(QStringLiteral("Funk"));
            return;
        }
        if (player->isPlaying())
            player->stop();
        player->setCurrentTime(0);
        player->setVolume(crowdGoalVolume);
        const bool started = player->play();
        report(QStringLiteral("play crowd_goal: ") + flag(started) + QStringLiteral(", vol: ") +
               decimal(player->volume()) + QStringLiteral(", dur: ") + decimal(player->duration()));
        return;
    }
    case Type::foul:
    case Type::yellowCard:
        playBoo(true);
        return;
    case Type::redCard:
        playBoo(false);
        return;
    case Type::fullTime: {
        // A roar of its own, so that it can overlap a goal roar still playing. A recording that
        // is there but cannot be played counts as none.
        const QString roar = QStringLiteral("crowd_goal");
        const auto path = unplayable_.contains(roar) ? std::nullopt : audioURL(roar);
        if (!path || !playFresh(roar, *path, fullTimeRoarVolume))
            audio.playSystemSound(QStringLiteral("Hero"));
        return;
    }
    case Type::kickoff:
    case Type::halftime:
    case Type::secondHalfStart:
        audio.playSystemSound(QStringLiteral("Submarine"));
        return;
    case Type::shotOnTarget:
        audio.playSystemSound(QStringLiteral("Bottle"));
        return;
    case Type::corner:
        audio.playSystemSound(QStringLiteral("Pop"));
        return;
    case Type::substitution:
        audio.playSystemSound(QStringLiteral("Glass"));
        return;
    }
}

void SoundEffects::playBoo(bool short_) {
    const Player player = booPlayer();
    if (!player) {
        report(QStringLiteral("booPlayer nil → fallback NSSound"));
        AudioSystem::shared().playSystemSound(short_ ? QStringLiteral("Tink") : QStringLiteral("Sosumi"));
        return;
    }
    // Whatever boo comes next owns the player: a pending cut of an earlier short boo
    // must not end it.
    booCut_.reset();
    if (player->isPlaying())
        player->stop();
    player->setCurrentTime(0);
    player->setVolume(crowdBooVolume);
    const bool started = player->play();
    report(QStringLiteral("play crowd_boo (short=") + flag(short_) + QStringLiteral("): ") + flag(started) +
           QStringLiteral(", vol: ") + decimal(player->volume()));
    if (!short_)
        return;
    // The handle dies with this object, so the cut never reaches a destroyed one.
    booCut_ = RunLoop::shared().schedule(shortBooSeconds, false, [this, player] {
        booCut_.reset();
        player->stop();
        player->setCurrentTime(0);
    });
}

bool SoundEffects::playFresh(const QString& name, const QString& path, float volume) {
    auto created = AudioSystem::shared().createPlayer(path);
    if (!created) {
        unplayable_.append(name);
        report(QStringLiteral("error cargando ") + name + QStringLiteral(": ") + created.error().description);
        return false;
    }
    Player player = std::move(created).value();
    player->setVolume(volume);
    player->play();
    const platform::AudioPlayer* identity = player.get();
    auto release =
        RunLoop::shared().schedule(player->duration() + oneshotGraceSeconds, false, [this, identity] {
            std::erase_if(oneshotPlayers_,
                          [identity](const OneShot& shot) { return shot.player.get() == identity; });
        });
    oneshotPlayers_.push_back({std::move(player), std::move(release)});
    return true;
}
