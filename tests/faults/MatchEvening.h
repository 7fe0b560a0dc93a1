#pragma once

#include "support/SeededRandom.h"
#include "platform/AudioPlayer.h"
#include "support/VirtualPlatform.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppDelegate;
class FutbolOruAnimator;

// Players as the recording double makes them (nothing sounds, every call is kept), and the
// desktop's named sounds through the real Qt system as well, which reads their stand-ins from
// the resources' "audio/system" folder (and nothing else).
class RecordedPlayersQtNamedSounds final : public platform::AudioSystem {
public:
    platform::Result<std::shared_ptr<platform::AudioPlayer>> createPlayer(const QString& path) override {
        return recording.createPlayer(path);
    }
    void playSystemSound(const QString& name) override {
        recording.playSystemSound(name);
        qt.playSystemSound(name);
    }

    platform::RecordingAudioSystem recording;
    // No desktop sound theme: the machine's would stand in for the damaged stand-ins.
    platform::QtAudioSystem qt{QStringList{}};
};

// One evening of the program in one process and in virtual time, over a resources folder:
// launched with Oru's item and brain and the stadium ambience, football mode switched on from
// the preferences, the selected recorded match played with its sounds, bubbles, cinematics and
// celebrations to full time and on into the idle scenes. Everything random is seeded, so two
// evenings over equal resources are alike frame by frame.
class MatchEvening {
public:
    explicit MatchEvening(const QString& resourcesRoot);
    ~MatchEvening();
    MatchEvening(const MatchEvening&) = delete;
    MatchEvening& operator=(const MatchEvening&) = delete;

    // Launches the program, then switches football mode on.
    void launch();
    // Moves time on in pan ticks until `afterFullTime` seconds past the full-time whistle (or for
    // `limit` seconds at most), calling `each` after every tick. False when full time never came.
    bool playThrough(double afterFullTime, double limit, const std::function<void()>& each);

    VirtualPlatform& platform() { return p_; }
    AppDelegate& app() { return *app_; }
    FutbolOruAnimator* animator() const;
    RecordedPlayersQtNamedSounds& audio() { return audio_; }
    // Seconds since launch.
    double elapsed() const;

private:
    VirtualPlatform p_;
    SeededRandom random_{20260528};
    RecordedPlayersQtNamedSounds audio_;
    platform::RandomSource* previousRandom_;
    platform::AudioSystem* previousAudio_;
    std::unique_ptr<AppDelegate> app_;
    double launchedAt_ = 0;
};
