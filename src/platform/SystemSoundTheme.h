#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Where the named sounds ("Funk", "Pop", ...) are played from. Each of the eight names the
// program uses stands for an event of the desktop's freedesktop sound theme, by the table
// `namedSoundEvents` in SystemSoundTheme.cpp ("Funk" → "complete", "Tink" → "dialog-warning",
// ...). The event's file is "sounds/freedesktop/stereo/<event>.oga" (or .ogg, or .wav) in the
// first data folder that has one. Without it, or when that file is no audio, the name plays
// the stand-in bundled with the resources, "audio/system/<name>.wav". Names outside the table
// only ever have their stand-in, and a name that is not a plain word never forms a path.
class SystemSoundTheme {
public:
    // What plays for a name; an empty path when nothing can.
    struct Choice {
        QString path;
        bool fromTheme = false;

        bool operator==(const Choice&) const = default;
    };

    // Searches the theme under `dataDirs`, the first folder that has the event's file winning
    // over the later ones. Without a list, the desktop's data folders ($XDG_DATA_HOME, then
    // each of $XDG_DATA_DIRS) as they are at each look-up.
    explicit SystemSoundTheme(std::optional<QStringList> dataDirs = std::nullopt);

    // The theme event that `name` plays; empty for a name outside the table.
    static QString eventOf(const QString& name);

    // What plays `name` now, with the stand-ins under `resourcesRoot`. Files are read before
    // they are chosen: one that is not audio is logged the first time and never read again,
    // and so is a name left with nothing to play.
    Choice find(const QString& name, const QString& resourcesRoot);

    // The theme's file for `name` turned out unplayable when it was played (`why`): logged
    // once, and the stand-in plays from now on.
    void reject(const QString& name, const QString& path, const QString& why);

private:
    QString themeFile(const QString& event) const;
    bool isAudio(const QString& path, const QString& name, bool fromTheme);

    std::optional<QStringList> dataDirs_;
    QStringList checked_;    // files read and found to be audio
    QStringList unreadable_; // files that are there but are no audio
    QStringList missingNames_;
};

// The length in seconds of a sound theme's file, read from its headers without decoding it:
// Ogg (Vorbis, Opus or FLAC inside), or anything audioFileDuration reads.
Result<double> themeSoundDuration(const QString& path);

} // namespace platform
