// tribunex-clip: films one goal of a recorded match as the strip shows it and saves it as a file.
// Runs headless: it never shows a window, whatever display the session has.
#include "clip/ClipCommand.h"
#include "platform/Log.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The strip is filmed at one pixel per point; the scale is the clip's own choice.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tribunex-clip"));
    // The strip's own log lines (every event played) are no business of the clip's user.
    const platform::LogCapture quiet;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runClipCommand(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
