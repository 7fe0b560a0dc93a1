#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// Opens the link of a notice's action button. The calendar and task-list links that notices
// carry ("ical://", "x-apple-reminderkit://") name no document: they mean "show me my calendar",
// so they start the desktop's calendar application. Web and mail links go to the desktop's
// default handler; any other scheme (a file, a script, something unknown) is refused, because
// the link comes from a calendar file that anyone may have sent.
class NoticeUrlOpener {
public:
    // What reaches the desktop; tests put their own in place.
    struct Launcher {
        // The desktop file id of the default application for a MIME type, if there is one.
        std::function<std::optional<QString>(const QString& mimeType)> defaultApplication;
        // Starts the application of that desktop file id; false when it could not be started.
        std::function<bool(const QString& desktopFileID)> launchApplication;
        // Hands the link to the desktop's default handler; false when nothing took it.
        std::function<bool(const QUrl& url)> openUrl;
    };

    enum class Route { calendarApplication, defaultHandler, refused };

    explicit NoticeUrlOpener(Launcher launcher = systemLauncher());

    static Route route(const QUrl& url);
    // Opens `url` as its route says; when nothing can open it, logs one line and returns false.
    bool open(const QUrl& url) const;

    // The real desktop: xdg-mime for the default application, its desktop entry's Exec line
    // (or gtk-launch) to start it, and QDesktopServices for links. Never goes through a shell.
    static Launcher systemLauncher();
    // The Exec line of a desktop entry split into program and arguments, field codes removed;
    // empty when the line is empty or malformed.
    static QStringList execArguments(const QString& execLine);

    static constexpr const char* calendarMimeType = "text/calendar";

private:
    Launcher launcher_;
};
