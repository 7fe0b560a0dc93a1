#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

// An animated WebP of the frames, lossless (pixel art stays exact, transparency included),
// looping forever. The file appears whole or not at all. Nothing on success, else a readable
// Spanish reason.
std::optional<QString> writeAnimatedWebp(const QList<QImage>& frames, int framesPerSecond,
                                         const QString& path);
