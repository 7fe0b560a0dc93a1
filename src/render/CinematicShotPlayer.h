#pragma once

#include "render/ShotList.h"

#include <QImage>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// Plays a shot list against the wall clock and draws the field strip's current frame on
// demand: the running shot's sprite, cropped and moved by the shot's camera move.
// Nothing runs by itself; the owner polls isFinished and asks for frames.
// A list's sprites (and their painted copies) are decoded when it starts, so that no frame
// reads a file, and let go of when another list replaces it, on stop and on releaseSprites.
class CinematicShotPlayer {
public:
    struct CurrentShot {
        CinematicShot shot;
        double progress = 0; // 0…1 through the shot
    };

    // The field strip's shape, kept whatever size a frame is asked for.
    static constexpr double aspect = 104.0 / 22.0;

    // Replaces whatever is playing. `recolorHex` ("RRGGBB", "#" allowed) paints the players' shirts.
    void play(const ShotList& list, const std::optional<QString>& recolorHex = std::nullopt);
    // Forgets the list; the shirt colour stays.
    void stop();
    // Lets go of the sprites the list was drawn from, except keptSprites; the list stays,
    // and a frame asked for later reads its sprite again. For a list that has ended.
    void releaseSprites();

    // Sprites never let go of: the owner draws them all the time, also outside any list.
    QSet<QString> keptSprites;

    bool isPlaying() const { return shotList_ && startTime_; }
    double elapsedSeconds() const;
    bool isFinished() const;
    // The shot on screen now; past the end, the last shot at progress 1.
    std::optional<CurrentShot> currentShot() const;

    // The frame of `viewportPoints` at `scale` pixels per point; nothing when no shot is
    // running or its sprite has no picture at all.
    std::optional<QImage> renderFrame(QSizeF viewportPoints, qreal scale);

    const std::optional<ShotList>& shotList() const { return shotList_; }
    std::optional<double> startTime() const { return startTime_; }
    const std::optional<QString>& jerseyRecolorHex() const { return jerseyRecolorHex_; }

    // The part of a sprite of `spriteSize` points that the shot frames at `progress`, in the
    // sprite's points measured from its bottom-left corner (y grows upward).
    static QRectF sourceRect(const CinematicShot& shot, double progress, QSizeF spriteSize);
    // Whether a sprite of this name wears the team colour (field sprites, but not the
    // referee, the whistles, the centre circle, the background or shields).
    static bool takesTeamColour(const QString& spriteName);

private:
    struct Position {
        qsizetype index = 0;
        double progress = 0;
    };
    std::optional<Position> position() const;
    QImage spriteFor(const QString& name);
    // The list's sprites, each once, in the order they are first shown.
    static QStringList spritesOf(const ShotList& list);
    // Lets go of what the held list was drawn from, except what `next` (in `nextHex`) draws too.
    void releaseExcept(const QStringList& next, const std::optional<QString>& nextHex);

    std::optional<ShotList> shotList_;
    std::optional<double> startTime_;
    std::optional<QString> jerseyRecolorHex_;
    // Whether sprites were asked for since the list started or was last let go of.
    bool holdsSprites_ = false;

    // The last sprite drawn, so that consecutive frames of a shot skip every lookup.
    struct SpriteMemo {
        QString name;
        quint64 generation = 0;
        QImage image; // null: no picture for that name
        bool valid = false;
    } memo_;
};
