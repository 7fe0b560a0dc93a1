#pragma once

#include "clip/GoalClipRenderer.h"

#include <QString>

namespace clipnaming {

// "RMA_1-0_BAY_min23.webp": both teams' codes, the score once the goal counts and its minute.
QString fileName(const GoalClip& clip, const QString& extension);
// The user's pictures folder (videos folder for a video), created if missing; empty when
// neither it nor the home folder can be made.
QString defaultFolder(bool video);
// Where to write: `out` when it names a file, the clip's own name inside `out` when it is a
// folder (an existing one, or one written with a trailing slash, made if missing), or inside
// the default folder when `out` is empty. Empty with `error` set when the folder cannot be made.
QString outputPath(const QString& out, const QString& name, bool video, QString* error);

} // namespace clipnaming
