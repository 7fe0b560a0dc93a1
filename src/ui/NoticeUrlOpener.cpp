/*
 * Decides from a link's scheme how a notice's action link is opened, and carries it out through a
 * Launcher made of three replaceable functions. Calendar schemes look up the default application
 * for text/calendar and start it. http(s) links with a host and mailto links go to openUrl, and
 * every other link is refused. The system launcher asks xdg-mime for the desktop file id and
 * starts the program from that entry's Exec line, falling back to gtk-launch. Any route that fails
 * logs one line, and open returns false.
 */
#include "ui/NoticeUrlOpener.h"

#include "platform/Log.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

namespace {

std::optional<QString> queryDefaultApplication(const QString& mimeType) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // It reads a few small files; a hung helper must not freeze the popover for long.
    if (!process.waitForFinished(2000)) {
        // After killing the helper, a short wait lets it be reaped before giving up.
        process.kill();
        process.waitForFinished(500);
        return std::nullopt;
    }
    // A crash or a non-zero exit means no default application is known.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const QString id = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // A desktop file id is one file name; anything else is not something to start.
    if (id.isEmpty() || !id.endsWith(QStringLiteral(".desktop")) || id.contains(QLatin1Char('/')))
        return std::nullopt;
    return id;
}

// The Exec key of the [Desktop Entry] group.
std::optional<QString> execLine(const QString& desktopFileID) {
    // Entries in subfolders (ids with a dash for the slash) are left to gtk-launch.
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopFileID);
    QFile file(path);
    // An id with no entry on the application paths, or an unreadable file, gives nullopt, and
    // launchApplication then falls back to gtk-launch.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Every group header resets the flag, so Exec keys in other groups (such as desktop
            // actions) are ignored.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(QStringLiteral("Exec"))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // The key must be exactly "Exec", so "Exec = cal %u" yields "cal %u", while longer
            // keys that merely start with "Exec" are skipped. The first match wins.
            if (equals > 0 && line.left(equals).trimmed() == QStringLiteral("Exec"))
                return line.mid(equals + 1).trimmed();
        }
    }
    return std::nullopt;
}

bool launchApplication(const QString& desktopFileID) {
    if (const auto exec = execLine(desktopFileID)) {
        const QStringList arguments = NoticeUrlOpener::execArguments(*exec);
        // startDetached runs the program directly with its argument list, with no shell in
        // between. An empty list or a failed start moves on to gtk-launch.
        if (!arguments.isEmpty() && QProcess::startDetached(arguments.first(), arguments.mid(1)))
            return true;
    }
    const QString gtkLaunch = QStandardPaths::findExecutable(QStringLiteral("gtk-launch"));
    if (gtkLaunch.isEmpty())
        return false;
    QString id = desktopFileID;
    // gtk-launch takes the id without its suffix, so "calendar.desktop" becomes "calendar".
    id.chop(int(qstrlen(".desktop")));
    return QProcess::startDetached(gtkLaunch, {id});
}

} // namespace

NoticeUrlOpener::NoticeUrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

NoticeUrlOpener::Route NoticeUrlOpener::route(const QUrl& url) {
    // Lowercased so that "HTTPS" or "ICAL" route like their lowercase forms.
    const QString scheme = url.scheme().toLower();
    // Calendar schemes are accepted without checking validity or host, because the link itself is
    // never opened; only the application is started.
    if (scheme == QStringLiteral("ical") || scheme == QStringLiteral("x-apple-reminderkit"))
        return Route::calendarApplication;
    if (url.isValid() && !url.host().isEmpty() &&
        (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")))
        return Route::defaultHandler;
    if (url.isValid() && scheme == QStringLiteral("mailto"))
        return Route::defaultHandler;
    return Route::refused;
}

bool NoticeUrlOpener::open(const QUrl& url) const {
    bool opened = false;
    switch (route(url)) {
    case Route::calendarApplication:
        // With no default application, opened stays false and the failure is logged below.
        if (const auto application = launcher_.defaultApplication(QString::fromLatin1(calendarMimeType)))
            opened = launcher_.launchApplication(*application);
        break;
    case Route::defaultHandler:
        opened = launcher_.openUrl(url);
        break;
    case Route::refused:
        break;
    }
    // Refused links are logged here too, through the same line as failed ones.
    if (!opened)
        platform::log(QStringLiteral("[Oru] no hay aplicación para abrir ") + url.toString());
    return opened;
}

NoticeUrlOpener::Launcher NoticeUrlOpener::systemLauncher() {
    return Launcher{queryDefaultApplication, launchApplication, [](const QUrl& url) {
                        return QDesktopServices::openUrl(url);
                    }};
}

QStringList NoticeUrlOpener::execArguments(const QString& execLine) {
    QStringList out;
    // splitCommand honours quotes, so "cal --new %U" splits into "cal", "--new", "%U", and the
    // result is "cal", "--new".
    for (QString argument : QProcess::splitCommand(execLine)) {
        // A field code stands for files or links to open; there are none, so it goes.
        static const QRegularExpression fieldCode(QStringLiteral("^%[fFuUdDnNickvm]$"));
        // The expression must match the whole argument, so a code embedded in text such as
        // "--file=%f" is kept as written.
        if (fieldCode.match(argument).hasMatch())
            continue;
        // Turns an escaped percent back into one: "100%%" becomes "100%". An empty Exec line
        // returns an empty list.
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
        out.append(argument);
    }
    return out;
}
