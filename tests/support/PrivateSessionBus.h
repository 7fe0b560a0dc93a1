#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <memory>

// A D-Bus session bus of the test's own (a dbus-daemon child), so that nothing reaches the
// desktop of the machine running the tests. Ended with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when dbus-daemon could not be started (the reason is in error()).
    QString address() const { return address_; }
    QString error() const { return error_; }
    // A new connection to the bus under its own name.
    QDBusConnection connect(const QString& name) const;

private:
    QProcess daemon_;
    QString address_;
    QString error_;
    QStringList connectionNames_;
};

// The desktop's notification service as a test sees it: takes org.freedesktop.Notifications
// on a bus and keeps every Notify call it receives, answering each with a fresh id.
class RecordingNotificationService final : public QDBusVirtualObject {
public:
    // Serves on `connection`; false when the name or the object could not be taken.
    bool serve(QDBusConnection connection);

    struct Call {
        QString appName, appIcon, summary, body;
        QVariantMap hints;
    };
    const QList<Call>& calls() const { return calls_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QList<Call> calls_;
};
