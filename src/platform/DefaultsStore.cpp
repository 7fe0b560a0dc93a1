#include "platform/DefaultsStore.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>

namespace platform {

namespace {

DefaultsStore* installedStore = nullptr;

// Values go into the INI file as "<kind>:<text>" so that a Boolean, a number and
// a string with the same text stay apart, and lists of any length survive.
QString encodeValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("bool:") + (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QStringLiteral("int:") + QString::number(value.toLongLong());
    case QMetaType::QByteArray:
        return QStringLiteral("data:") + QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::QDateTime:
        return QStringLiteral("date:") + QString::number(value.toDateTime().toMSecsSinceEpoch());
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return QStringLiteral("list:") +
               QString::fromUtf8(
                   QJsonDocument(QJsonArray::fromVariantList(value.toList())).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("string:") + value.toString();
    }
}

std::optional<QVariant> decodeValue(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QString kind = text.left(colon);
    const QString body = text.mid(colon + 1);
    if (kind == QLatin1String("string"))
        return QVariant(body);
    if (kind == QLatin1String("bool")) {
        if (body == QLatin1String("true") || body == QLatin1String("false"))
            return QVariant(body == QLatin1String("true"));
        return std::nullopt;
    }
    if (kind == QLatin1String("int")) {
        bool ok = false;
        const qint64 n = body.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (kind == QLatin1String("data"))
        return QVariant(QByteArray::fromBase64(body.toLatin1()));
    if (kind == QLatin1String("date")) {
        bool ok = false;
        const qint64 ms = body.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)))
                  : std::nullopt;
    }
    if (kind == QLatin1String("list")) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return std::nullopt;
        return QVariant(doc.array().toVariantList());
    }
    return std::nullopt;
}

// Keys of lines this store cannot have written whole: lines that are not UTF-8, and a last line
// with no line break after it (the store ends every line with one, so the file was cut there).
// The INI reader would take either for a value: a name with a stray character, or a number, a
// date or a name with its tail missing.
QStringList damagedKeys(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    const QList<QByteArray> lines = content.split('\n');
    QStringList keys;
    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            section = close > 0 ? QString::fromUtf8(trimmed.mid(1, close - 1)) : QString();
            if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        const bool cut = i == lines.size() - 1 && !line.isEmpty();
        if (!cut && line.isValidUtf8())
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(equals).trimmed());
        keys.append(section.isEmpty() ? key : section + QLatin1Char('/') + key);
    }
    return keys;
}

// A process killed while it was taking the file's lock leaves the lock file empty behind it: no
// owner to ask, so the INI writer would wait until the file is half a minute old, at the first
// write, with the program frozen. One instance of the program runs per user, so nobody else can
// be half-way through taking it.
void clearAbandonedLock(const QString& filePath) {
    const QString path = filePath + QStringLiteral(".lock");
    if (!QFileInfo::exists(path))
        return;
    QLockFile lock(path);
    if (lock.tryLock(0)) {
        lock.unlock();
        return;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.error() == QLockFile::LockFailedError && !lock.getLockInfo(&pid, &host, &application)) {
        lock.removeStaleLockFile();
        log(QStringLiteral("[Defaults] cerrojo abandonado de ") + filePath + QStringLiteral(" retirado"));
    }
}

} // namespace

std::optional<bool> DefaultsStore::boolValue(const QString& key) const {
    const auto v = object(key);
    if (!v || v->typeId() != QMetaType::Bool)
        return std::nullopt;
    return v->toBool();
}

std::optional<qint64> DefaultsStore::integerValue(const QString& key) const {
    const auto v = object(key);
    if (!v)
        return std::nullopt;
    switch (v->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v->toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<QString> DefaultsStore::stringValue(const QString& key) const {
    const auto v = object(key);
    if (!v || v->typeId() != QMetaType::QString)
        return std::nullopt;
    return v->toString();
}

std::optional<QByteArray> DefaultsStore::bytesValue(const QString& key) const {
    const auto v = object(key);
    if (!v || v->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v->toByteArray();
}

std::optional<QDateTime> DefaultsStore::dateValue(const QString& key) const {
    const auto v = object(key);
    if (!v || v->typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return v->toDateTime();
}

std::optional<QStringList> DefaultsStore::stringListValue(const QString& key) const {
    const auto v = object(key);
    if (!v)
        return std::nullopt;
    if (v->typeId() == QMetaType::QStringList)
        return v->toStringList();
    if (v->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList out;
    for (const QVariant& element : v->toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

DefaultsStore& DefaultsStore::standard() {
    if (installedStore)
        return *installedStore;
    static IniDefaultsStore userStore(IniDefaultsStore::standardFilePath());
    return userStore;
}

DefaultsStore* DefaultsStore::install(DefaultsStore* store) {
    DefaultsStore* previous = installedStore;
    installedStore = store;
    return previous;
}

std::optional<QVariant> MemoryDefaultsStore::object(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

void MemoryDefaultsStore::setObject(const QString& key, const QVariant& value) {
    values_.insert(key, value);
}

void MemoryDefaultsStore::removeObject(const QString& key) {
    values_.remove(key);
}

IniDefaultsStore::IniDefaultsStore(const QString& filePath) {
    clearAbandonedLock(filePath);
    settings_ = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    if (settings_->status() != QSettings::NoError)
        log(QStringLiteral("[Defaults] no se pudo leer ") + filePath +
            QStringLiteral(", se usan valores por defecto"));
    // A damaged value reads as never written, and the next write leaves it out of the file
    // rather than writing it back whole-looking.
    for (const QString& key : damagedKeys(filePath)) {
        if (!settings_->contains(key))
            continue;
        settings_->remove(key);
        log(QStringLiteral("[Defaults] valor dañado de ") + key + QStringLiteral(" en ") + filePath +
            QStringLiteral(", se usa su valor por defecto"));
    }
}

IniDefaultsStore::~IniDefaultsStore() = default;

std::optional<QVariant> IniDefaultsStore::object(const QString& key) const {
    const QVariant raw = settings_->value(key);
    if (!raw.isValid())
        return std::nullopt;
    // A value edited by hand into something we cannot read counts as absent.
    return decodeValue(raw.toString());
}

void IniDefaultsStore::setObject(const QString& key, const QVariant& value) {
    settings_->setValue(key, encodeValue(value));
    settings_->sync();
    // Only an access error loses the write. A format error is the reader's, about lines it could
    // not parse in the file on disk (it stays reported for good); the write went through.
    if (settings_->status() == QSettings::AccessError)
        log(QStringLiteral("[Defaults] no se pudo guardar ") + key + QStringLiteral(" en ") +
            settings_->fileName());
}

void IniDefaultsStore::removeObject(const QString& key) {
    settings_->remove(key);
    settings_->sync();
}

QString IniDefaultsStore::filePath() const {
    return settings_->fileName();
}

QString IniDefaultsStore::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vandoro.tribunex/settings.ini");
}

} // namespace platform
