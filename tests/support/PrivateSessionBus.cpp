#include "support/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QStandardPaths>

PrivateSessionBus::PrivateSessionBus() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    daemon_.setProgram(program);
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        error_ = QStringLiteral("dbus-daemon printed no address: ") +
                 QString::fromUtf8(daemon_.readAllStandardError());
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : connectionNames_)
        QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000))
            daemon_.kill();
        daemon_.waitForFinished(1000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    const_cast<PrivateSessionBus*>(this)->connectionNames_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}

bool RecordingNotificationService::serve(QDBusConnection connection) {
    return connection.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
           connection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this);
}

QString RecordingNotificationService::introspect(const QString&) const {
    return QStringLiteral(R"(<interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
</interface>)");
}

bool RecordingNotificationService::handleMessage(const QDBusMessage& message,
                                                 const QDBusConnection& connection) {
    if (message.interface() != QLatin1String("org.freedesktop.Notifications") ||
        message.member() != QLatin1String("Notify"))
        return false;
    const QList<QVariant> args = message.arguments();
    if (args.size() != 8)
        return false;
    Call call;
    call.appName = args[0].toString();
    call.appIcon = args[2].toString();
    call.summary = args[3].toString();
    call.body = args[4].toString();
    const QDBusArgument hints = args[6].value<QDBusArgument>();
    hints >> call.hints;
    calls_.append(call);
    connection.send(message.createReply(QVariant::fromValue(uint(calls_.size()))));
    return true;
}
