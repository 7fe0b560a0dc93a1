#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

// An MP4 of the frames: H.264 video over black (a video has no transparency) and the sound
// at `roarPath` (any format FFmpeg reads) as AAC from `roarStartSeconds` on, cut at the
// video's end. The file appears whole or not at all. Nothing on success, else a readable
// Spanish reason.
std::optional<QString> writeMp4Clip(const QList<QImage>& frames, int framesPerSecond, const QString& roarPath,
                                    double roarStartSeconds, const QString& path);
