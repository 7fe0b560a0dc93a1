#pragma once

#include <QStringList>
#include <QTextStream>

// tribunex-clip: one goal of a recorded match written as an animated WebP (or an MP4 with the
// crowd's roar). Needs a QApplication. Answers 0 when the file is written (its path on `out`),
// 1 when it could not be made, 2 for a wrong command line; reasons go to `err`, in Spanish.
int runClipCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

// What the program prints before the path of the file it wrote.
inline constexpr char clipSavedPrefix[] = "Clip guardado en ";
