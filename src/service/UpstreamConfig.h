#pragma once

#include "platform/Result.h"

#include <QString>
#include <QtGlobal>

// How the service reaches the football data API: the user's key, where the API answers and
// its daily request limit. Read from an INI file of the user's configuration:
//
//   [upstream]
//   key = <the key>
//   url = https://v3.football.api-sports.io
//   daily_limit = 100
//
// Without a key the service plays its recorded matches instead.
struct UpstreamConfig {
    static constexpr const char* defaultUrl = "https://v3.football.api-sports.io";
    static constexpr qint64 defaultDailyLimit = 100;

    QString key;
    QString url = QString::fromLatin1(defaultUrl);
    qint64 dailyLimit = defaultDailyLimit;

    bool isEnabled() const { return !key.isEmpty(); }

    // $XDG_CONFIG_HOME/tribunex/tribunex-zuv.conf
    static QString defaultFile();
    // $XDG_CACHE_HOME/tribunex/fixtures.sqlite
    static QString defaultCachePath();

    // A missing file is the default configuration (no key). Anything the file holds besides
    // the three keys above, a malformed line or a bad value fails the whole file; the error
    // names the key ("upstream.daily_limit").
    static platform::Result<UpstreamConfig> readFile(const QString& path);
    static platform::Result<UpstreamConfig> parse(const QByteArray& text);

    // Checks a base URL (http or https, a host, no query) and a limit; empty when fine.
    static QString urlProblem(const QString& url);
    static QString dailyLimitProblem(qint64 limit);
};
