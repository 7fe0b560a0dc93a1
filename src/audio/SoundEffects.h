#pragma once

#include "match/PlaybackEvent.h"
#include "platform/AudioPlayer.h"
#include "platform/RunLoop.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// One sound per match event: the crowd recordings among the resources where they exist,
// otherwise a short desktop sound. Obeys the sound-effects switch of the settings.
class SoundEffects {
public:
    SoundEffects();
    ~SoundEffects();
    SoundEffects(const SoundEffects&) = delete;
    SoundEffects& operator=(const SoundEffects&) = delete;

    static SoundEffects& shared();

    float crowdGoalVolume = 0.85f;
    float crowdBooVolume = 0.75f;

    // The sound-effects switch of the settings.
    bool enabled() const;
    void setEnabled(bool enabled);

    void playEvent(PlaybackEvent::EventType type);

    // The resource `name`.mp3 in the "audio" folder, else at the top of the resources.
    static std::optional<QString> audioURL(const QString& name);

    // The full-time roars still playing.
    std::vector<std::shared_ptr<platform::AudioPlayer>> oneshotPlayers() const;

private:
    using Player = std::shared_ptr<platform::AudioPlayer>;

    Player goalPlayer();
    Player booPlayer();
    Player loadPlayer(std::optional<Player>& slot, const QString& name, float volume);
    void playBoo(bool short_);
    // False when the recording cannot be played; `name` is reported the first time.
    bool playFresh(const QString& name, const QString& path, float volume);
    // A new set of resources is looked at afresh.
    void followResources();

    // Unset until first needed; then the player, or null for good when it could not be made.
    std::optional<Player> goalPlayer_;
    std::optional<Player> booPlayer_;
    // Recordings found but unplayable: reported once and not read again.
    QStringList unplayable_;
    quint64 resourcesGeneration_ = 0;

    struct OneShot {
        Player player;
        platform::TimerHandle release;
    };
    std::vector<OneShot> oneshotPlayers_;
    // Cuts a short boo; a newer boo replaces it so an old cut never ends the new one.
    platform::TimerHandle booCut_;
};
