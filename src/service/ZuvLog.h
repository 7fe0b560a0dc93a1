#pragma once

#include <QString>
#include <functional>
#include <mutex>

// The service's diagnostic lines, written whole from any request thread. Standard output
// unless a sink is given (tests read the lines instead).
class ZuvLog {
public:
    using Sink = std::function<void(const QString& line)>;

    explicit ZuvLog(Sink sink = {});

    void write(const QString& line);

    // A request as one line: "[ZUV] GET /api/fixtures/live 200 0.4 ms". Control characters
    // in the path (a decoded "%0A", say) become "?" so that one request is always one line.
    static QString requestLine(const QString& method, const QString& path, int status, double milliseconds);

private:
    std::mutex mutex_;
    Sink sink_;
};
