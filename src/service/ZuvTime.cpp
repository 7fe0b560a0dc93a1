/*
 * Converts between seconds since 1970 and text. isoUtc formats an instant as a UTC timestamp
 * through the C library's gmtime_r, and parseInstant reads either a plain decimal number or an ISO
 * 8601 date-time back into seconds.
 */
#include "service/ZuvTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace ZuvTime {

QString isoUtc(double secondsSince1970) {
    // gmtime_r rather than QDateTime: request threads call this, and it never consults a time zone.
    const std::time_t seconds = std::time_t(std::floor(secondsSince1970));
    std::tm utc{};
    // gmtime_r fails when the seconds do not fit a year in struct tm; the caller then gets an
    // empty string.
    if (!gmtime_r(&seconds, &utc))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return QString::fromLatin1(text);
}

std::optional<double> parseInstant(const QString& text) {
    const QString trimmed = text.trimmed();
    // Only digits with an optional minus sign and fraction count as a number, so "1e9" goes to the
    // date parser instead.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (number.match(trimmed).hasMatch()) {
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    QDateTime dateTime = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!dateTime.isValid())
        return std::nullopt;
    // A date-time without an offset parses as local time; relabelling it UTC keeps its fields, so
    // 19:00 stays 19:00 UTC.
    if (dateTime.timeSpec() == Qt::LocalTime)
        dateTime.setTimeSpec(Qt::UTC);
    return double(dateTime.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace ZuvTime
