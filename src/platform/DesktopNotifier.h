#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

namespace platform {

// One notification shown by the desktop's notification service.
struct DesktopNotification {
    QString summary;
    QString body;
    // Shown beside the text; a null image leaves the application's icon.
    QImage image;
    // The freedesktop category hint (e.g. "x-tribunex.goal"); empty for none.
    QString category;
};

// The desktop's notifications, as the process sees them. One process-wide instance that
// tests replace.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void notify(const DesktopNotification& notification) = 0;

    static DesktopNotifier& shared();
    // Replaces the process-wide notifier; nullptr restores the session bus's. Returns the previous one.
    static DesktopNotifier* install(DesktopNotifier* notifier);
};

// Keeps what would have been shown (tests, and any run that must stay off the desktop).
class RecordingDesktopNotifier final : public DesktopNotifier {
public:
    void notify(const DesktopNotification& notification) override { shown_.append(notification); }
    const QList<DesktopNotification>& shown() const { return shown_; }

private:
    QList<DesktopNotification> shown_;
};

// The freedesktop notification service (org.freedesktop.Notifications) over a D-Bus
// connection: the session bus for the program, a private bus for tests. Calls never block;
// a bus or service that is not there is reported once in the log and costs nothing more.
class DBusDesktopNotifier final : public DesktopNotifier {
public:
    explicit DBusDesktopNotifier(QDBusConnection connection);
    ~DBusDesktopNotifier() override;
    void notify(const DesktopNotification& notification) override;

    static constexpr const char* applicationName = "Tribunex";
    static constexpr const char* applicationIcon = "vandoro.tribunex";

private:
    QDBusConnection connection_;
    std::shared_ptr<bool> reported_;
};

} // namespace platform
