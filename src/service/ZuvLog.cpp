/*
 * Writes each log line whole under a mutex, either to the injected sink or to standard output with
 * a newline and an immediate flush, and formats request lines.
 */
#include "service/ZuvLog.h"

#include <cstdio>

ZuvLog::ZuvLog(Sink sink) : sink_(std::move(sink)) {}

void ZuvLog::write(const QString& line) {
    std::lock_guard lock(mutex_);
    if (sink_) {
        sink_(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QString ZuvLog::requestLine(const QString& method, const QString& path, int status, double milliseconds) {
    QString safePath = path;
    for (QChar& c : safePath) {
        // Line and paragraph separators are not in the Other_Control category, so they are checked
        // separately.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char('?');
    }
    return QStringLiteral("[ZUV] %1 %2 %3 %4 ms")
        .arg(method, safePath)
        .arg(status)
        .arg(milliseconds, 0, 'f', 1);
}
