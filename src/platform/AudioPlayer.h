#pragma once

#include "platform/Result.h"
#include "platform/SystemSoundTheme.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;

namespace platform {

// A player of one sound file, used from the main thread.
class AudioPlayer {
public:
    AudioPlayer() = default;
    virtual ~AudioPlayer() = default;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Linear gain from 0 to 1; values outside are clamped.
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    // Repeats after the first play: 0 plays once, a negative number loops until stopped.
    virtual int numberOfLoops() const = 0;
    virtual void setNumberOfLoops(int loops) = 0;
    // Position in seconds from the start of the file.
    virtual double currentTime() const = 0;
    virtual void setCurrentTime(double seconds) = 0;
    // Starts decoding ahead of the first play so that it begins without delay.
    virtual void prepare() = 0;
    // Whether playback started: false when the file cannot be played or there is nowhere to play it.
    virtual bool play() = 0;
    // Ends playback and rewinds to the start.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Length of the file in seconds, known as soon as the player exists.
    virtual double duration() const = 0;
};

// Where sounds are played: players of sound files and the short named sounds of the
// desktop. One process-wide instance that tests replace with RecordingAudioSystem.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // A player of the MP3 or WAV file at `path`; an error when the file cannot be read or is
    // not audio of a known kind. Never waits for the sound device.
    virtual Result<std::shared_ptr<AudioPlayer>> createPlayer(const QString& path) = 0;
    // Plays a named desktop sound ("Funk", "Pop", ...) once and lets it finish on its own.
    virtual void playSystemSound(const QString& name) = 0;

    static AudioSystem& shared();
    // Replaces the process-wide audio; nullptr restores the Qt one. Returns the previous one.
    static AudioSystem* install(AudioSystem* system);
};

// The codes of the errors of domain "audio".
enum AudioErrorCode { unreadableAudioFile = 1, unknownAudioFormat = 2 };

// The length in seconds of an MP3 (MPEG audio layer III) or WAV file, read from its headers
// without decoding it: players must know their duration the moment they exist.
Result<double> audioFileDuration(const QString& path);

// Qt Multimedia: one QMediaPlayer per file player. The named sounds come from the desktop's
// freedesktop sound theme by the table of SystemSoundTheme (SystemSoundTheme.cpp: "Funk" plays
// the theme's "complete", ...) and, where the theme has no usable file for one, from the
// resources' "audio/system/<name>.wav"; a stand-in plays through QSoundEffect, a theme's file,
// which may be compressed, through a QMediaPlayer. Without a sound output device everything
// stays silent (play() answers false) and one line is logged. A named sound that is missing or
// not audio stays silent too, with one line the first time it is asked for.
class QtAudioSystem final : public AudioSystem {
public:
    // Named sounds from the theme in the desktop's data folders.
    QtAudioSystem();
    // Named sounds from the theme under `soundThemeDirs` only; none for an empty list.
    explicit QtAudioSystem(QStringList soundThemeDirs);
    ~QtAudioSystem() override;

    Result<std::shared_ptr<AudioPlayer>> createPlayer(const QString& path) override;
    void playSystemSound(const QString& name) override;

private:
    // What plays one named sound. Both belong to the application object so that they never
    // outlive it.
    struct Voice {
        QPointer<QSoundEffect> effect; // a stand-in
        QPointer<QMediaPlayer> player; // a theme's file
        QPointer<QAudioOutput> output; // the player's
    };

    // A theme's file that the decoder refused makes way for the stand-in.
    void themeSoundFailed(const QString& name, const QMediaPlayer* player, const QString& path,
                          const QString& why);

    SystemSoundTheme theme_;
    QHash<QString, Voice> voices_;
};

// A player that plays nothing and remembers every call with the clock time it came at.
class RecordingAudioPlayer final : public AudioPlayer {
public:
    enum class Action { setVolume, setNumberOfLoops, setCurrentTime, prepare, play, stop };
    struct Call {
        Action action;
        double value; // the volume, loops or time set; 1/0 for what play() answered
        double at;    // Clock::shared().now() at the call
    };

    RecordingAudioPlayer(QString path, double duration);

    const QString& path() const { return path_; }
    const std::vector<Call>& calls() const { return calls_; }
    // Every volume set, in order.
    std::vector<float> volumes() const;
    int count(Action action) const;

    // What play() answers; a machine without a sound device answers false.
    bool playResult = true;

    float volume() const override { return volume_; }
    void setVolume(float volume) override;
    int numberOfLoops() const override { return loops_; }
    void setNumberOfLoops(int loops) override;
    double currentTime() const override;
    void setCurrentTime(double seconds) override;
    void prepare() override;
    bool play() override;
    void stop() override;
    // True from a successful play() until stop() or the end of the last loop in clock time.
    bool isPlaying() const override;
    double duration() const override { return duration_; }

private:
    void record(Action action, double value);

    QString path_;
    double duration_;
    float volume_ = 1.0f;
    int loops_ = 0;
    double position_ = 0;
    bool playing_ = false;
    double startedAt_ = 0;
    std::vector<Call> calls_;
};

// The test double of the audio: players are RecordingAudioPlayers of real files (a file
// that is missing or not audio fails as it would with Qt) and named sounds are only listed.
class RecordingAudioSystem final : public AudioSystem {
public:
    Result<std::shared_ptr<AudioPlayer>> createPlayer(const QString& path) override;
    void playSystemSound(const QString& name) override { systemSounds_.append(name); }

    // Every player created, in order.
    const std::vector<std::shared_ptr<RecordingAudioPlayer>>& players() const { return players_; }
    // The players created for files of that name ("crowd_goal.mp3").
    std::vector<std::shared_ptr<RecordingAudioPlayer>> playersOf(const QString& fileName) const;
    const QStringList& systemSounds() const { return systemSounds_; }

    // What every player created from now on answers to play().
    bool playResult = true;

private:
    std::vector<std::shared_ptr<RecordingAudioPlayer>> players_;
    QStringList systemSounds_;
};

} // namespace platform
