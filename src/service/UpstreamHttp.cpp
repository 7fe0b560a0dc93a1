/*
 * Builds the blocking fetch function. The base URL is split once into an origin (scheme, host and
 * any port) and a path prefix, and the returned closure captures these along with the key and the
 * limits. Each call opens its own client and sends one GET for the prefix plus the given path and
 * query. Any failure to get an answer comes back as status 0 with the reason in the body.
 */
#include "service/UpstreamHttp.h"

#include <QUrl>
#include <httplib.h>

namespace {

time_t wholeSeconds(double seconds) {
    return time_t(seconds);
}

// The fraction left after truncation, in microseconds: 2.5 s gives 2 whole seconds and 500000 µs.
time_t microseconds(double seconds) {
    return time_t((seconds - double(time_t(seconds))) * 1e6);
}

} // namespace

UpstreamApi::Fetch UpstreamHttp::fetch(const QString& baseUrl, const QString& key, Limits limits) {
    const QUrl url(baseUrl);
    const std::string origin =
        (url.scheme() + QStringLiteral("://") + url.host() +
         (url.port() > 0 ? QStringLiteral(":") + QString::number(url.port()) : QString()))
            .toStdString();
    // Trailing slashes are dropped so a path starting with '/' joins without doubling: prefix
    // "/v3/" with "/fixtures?id=1" asks "/v3/fixtures?id=1".
    QString prefix = url.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    const std::string keyValue = key.toStdString();

    return [origin, prefix, keyValue, limits](const QString& pathAndQuery) {
        // A client per request: the service asks a few times an hour, never in parallel.
        httplib::Client client(origin);
        client.set_connection_timeout(wholeSeconds(limits.connectSeconds), microseconds(limits.connectSeconds));
        client.set_read_timeout(wholeSeconds(limits.readSeconds), microseconds(limits.readSeconds));
        client.set_write_timeout(wholeSeconds(limits.readSeconds), microseconds(limits.readSeconds));
        // A 3xx answer is not followed; its status is returned as it came.
        client.set_follow_location(false);
        const httplib::Headers headers{{"x-apisports-key", keyValue}, {"Accept", "application/json"}};

        std::string body;
        bool tooLarge = false;
        const auto result = client.Get(
            (prefix + pathAndQuery).toStdString(), headers,
            [&](const char* data, size_t length) {
                // The receiver returns false to stop the download as soon as the running total
                // would pass the limit, so the body never holds more than maxBodyBytes.
                if (body.size() + length > size_t(limits.maxBodyBytes)) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, length);
                return true;
            });
        // Checked first: stopping the download also fails the request, and this message gives the
        // more precise reason.
        if (tooLarge)
            return Upstream::HttpReply{0, QByteArrayLiteral("respuesta de más de ") +
                                              QByteArray::number(limits.maxBodyBytes) + " bytes"};
        if (!result)
            return Upstream::HttpReply{0, QByteArray::fromStdString(httplib::to_string(result.error()))};
        return Upstream::HttpReply{result->status, QByteArray::fromStdString(body)};
    };
}
