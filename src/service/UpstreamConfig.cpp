/*
 * Reads the upstream settings from a small file of sections and key = value lines. readFile caps
 * the size and hands the bytes to parse, which walks the lines, accepts keys only under [upstream]
 * and checks each value. The first problem found is returned as an error. The default paths for
 * the settings file and the fixture cache sit under the user's config and cache folders.
 */
#include "service/UpstreamConfig.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString domain = QStringLiteral("config");
// Upper bound accepted for daily_limit; dailyLimitProblem rejects anything outside 1 to this
// value.
constexpr qint64 maxDailyLimit = 10'000'000;
constexpr qint64 maxFileBytes = 64 * 1024;

platform::Error problem(const QString& key, const QString& what) {
    return platform::Error{domain, 1, key + QStringLiteral(": ") + what};
}

QString userDir(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location) + QStringLiteral("/tribunex");
}

} // namespace

QString UpstreamConfig::defaultFile() {
    return userDir(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tribunex-zuv.conf");
}

QString UpstreamConfig::defaultCachePath() {
    return userDir(QStandardPaths::GenericCacheLocation) + QStringLiteral("/fixtures.sqlite");
}

// Returns an empty string when the address is acceptable and a reason otherwise. Parsing is
// strict, so malformed text counts as invalid.
QString UpstreamConfig::urlProblem(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https")))
        return QStringLiteral("se esperaba una dirección http:// o https://");
    if (parsed.host().isEmpty())
        return QStringLiteral("la dirección no tiene servidor");
    if (parsed.hasQuery() || parsed.hasFragment() || !parsed.userInfo().isEmpty())
        return QStringLiteral("la dirección no puede llevar consulta, fragmento ni usuario");
    return {};
}

QString UpstreamConfig::dailyLimitProblem(qint64 limit) {
    if (limit < 1 || limit > maxDailyLimit)
        return QStringLiteral("se esperaba un número de peticiones entre 1 y %1").arg(maxDailyLimit);
    return {};
}

platform::Result<UpstreamConfig> UpstreamConfig::parse(const QByteArray& text) {
    UpstreamConfig config;
    QString section;
    const QList<QByteArray> lines = text.split('\n');
    // Line numbers in the messages are i + 1, so the first line is reported as 1.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // A header must close on its own line. Only "upstream" is a known section, so a header
            // with any other name fails at once.
            if (!line.endsWith(QLatin1Char(']')))
                return problem(QStringLiteral("línea %1").arg(i + 1), QStringLiteral("sección sin cerrar"));
            section = line.mid(1, line.size() - 2).trimmed();
            if (section != QLatin1String("upstream"))
                return problem(section, QStringLiteral("sección desconocida"));
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return problem(QStringLiteral("línea %1").arg(i + 1), QStringLiteral("se esperaba clave = valor"));
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys in messages read "upstream.name". With no section seen yet, the key is the bare
        // name, and it is rejected on the next line.
        const QString key = (section.isEmpty() ? QString() : section + QLatin1Char('.')) + name;
        if (section.isEmpty())
            return problem(key, QStringLiteral("clave fuera de la sección [upstream]"));
        if (name == QLatin1String("key")) {
            // Rejects any character outside printable ASCII 0x21 to 0x7E, so spaces, tabs and
            // non-ASCII letters all fail.
            if (value.isEmpty() || value.contains(QRegularExpression(QStringLiteral("[^\\x21-\\x7e]"))))
                return problem(key, QStringLiteral("la clave debe ser texto sin espacios"));
            config.key = value;
        } else if (name == QLatin1String("url")) {
            if (const QString why = urlProblem(value); !why.isEmpty())
                return problem(key, why);
            config.url = value;
        } else if (name == QLatin1String("daily_limit")) {
            bool ok = false;
            // toLongLong fails on text that is not a whole number, such as "10k" or "1.5".
            const qint64 limit = value.toLongLong(&ok);
            if (!ok)
                return problem(key, QStringLiteral("se esperaba un número entero"));
            if (const QString why = dailyLimitProblem(limit); !why.isEmpty())
                return problem(key, why);
            config.dailyLimit = limit;
        } else {
            return problem(key, QStringLiteral("clave desconocida"));
        }
    }
    return config;
}

platform::Result<UpstreamConfig> UpstreamConfig::readFile(const QString& path) {
    QFile file(path);
    // A missing file is not an error; the values of a default-constructed UpstreamConfig are used.
    if (!file.exists())
        return UpstreamConfig{};
    if (!file.open(QIODevice::ReadOnly))
        return platform::Error{domain, 2,
                               QStringLiteral("No se pudo leer %1: %2").arg(path, file.errorString())};
    // Reading one byte past the cap tells an oversized file apart from one exactly at the limit.
    const QByteArray text = file.read(maxFileBytes + 1);
    if (text.size() > maxFileBytes)
        return platform::Error{domain, 2, QStringLiteral("%1 es demasiado grande").arg(path)};
    return parse(text);
}
