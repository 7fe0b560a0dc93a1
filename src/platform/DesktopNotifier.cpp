#include "platform/DesktopNotifier.h"

#include "platform/Log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels, RGBA bytes.
struct NotificationImage {
    QImage rgba;
};

} // namespace

Q_DECLARE_METATYPE(NotificationImage)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image) {
    const QImage& rgba = image.rgba;
    argument.beginStructure();
    argument << rgba.width() << rgba.height() << int(rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage&) {
    // Only sent, never read.
    return argument;
}

void registerImageType() {
    static const QMetaType type = qDBusRegisterMetaType<NotificationImage>();
    (void)type;
}

void logLine(const QString& line) {
    platform::log(QStringLiteral("[Avisos] ") + line);
}

platform::DesktopNotifier* installed = nullptr;

} // namespace

namespace platform {

DesktopNotifier& DesktopNotifier::shared() {
    if (installed)
        return *installed;
    static DBusDesktopNotifier session(QDBusConnection::sessionBus());
    return session;
}

DesktopNotifier* DesktopNotifier::install(DesktopNotifier* notifier) {
    DesktopNotifier* previous = installed;
    installed = notifier;
    return previous;
}

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection connection)
    : connection_(std::move(connection)), reported_(std::make_shared<bool>(false)) {
    registerImageType();
}

DBusDesktopNotifier::~DBusDesktopNotifier() = default;

void DBusDesktopNotifier::notify(const DesktopNotification& notification) {
    if (!connection_.isConnected()) {
        if (!*reported_) {
            *reported_ = true;
            logLine(QStringLiteral("sin bus de sesión: no se muestran notificaciones del escritorio"));
        }
        return;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vandoro.tribunex"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    if (!notification.category.isEmpty())
        hints.insert(QStringLiteral("category"), notification.category);
    if (!notification.image.isNull()) {
        // Straight (not premultiplied) RGBA, at most 128 pixels a side: a badge, not a poster.
        QImage image = notification.image;
        if (image.width() > 128 || image.height() > 128)
            image = image.scaled(128, 128, Qt::KeepAspectRatio, Qt::FastTransformation);
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(NotificationImage{image.convertToFormat(QImage::Format_RGBA8888)}));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QString::fromLatin1(applicationName) << uint(0) << QString::fromLatin1(applicationIcon)
         << notification.summary << notification.body << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [reported = reported_](QDBusPendingCallWatcher* self) {
                         const QDBusPendingReply<uint> reply = *self;
                         if (reply.isError() && !*reported) {
                             *reported = true;
                             logLine(QStringLiteral("el escritorio no muestra notificaciones: ") +
                                     reply.error().message());
                         }
                         self->deleteLater();
                     });
}

} // namespace platform
