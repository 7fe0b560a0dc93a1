/*
 * Client for the data service's endpoints, routing every request through one templated get().
 * get() joins the path onto the configured base URL and adds the API key header when the endpoint
 * needs it. It then runs platform::Http::get with fixed limits and hands the completion either a
 * typed error or the decoded body. shared() returns the client set through install() when there is
 * one, otherwise a lazily built production client. install() swaps the pointer and returns the
 * previous one without deleting either.
 */
#include "live/VelarionClient.h"

#include "platform/Http.h"

#include <QStringDecoder>
#include <optional>

namespace {

// Not deleted here. Whoever installs a client keeps it alive while shared() may return it, and can
// pass the old value back to restore it.
VelarionClient* installedClient = nullptr;

// The body as UTF-8 text, or the empty text when it is not valid UTF-8.
QString utf8OrEmpty(const QByteArray& body) {
    // Stateless decoding takes the whole body in one go. Any invalid byte sets hasError(), so the
    // text is dropped rather than kept with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    return decoder.hasError() ? QString() : text;
}

} // namespace

VelarionClient::VelarionClient(VelarionConfig config) : config_(std::move(config)) {}

VelarionClient& VelarionClient::shared() {
    if (installedClient)
        return *installedClient;
    // Built only on the first call made with no installed client. Installing one later makes
    // shared() skip this client without destroying it.
    static VelarionClient client(VelarionConfig::production());
    return client;
}

VelarionClient* VelarionClient::install(VelarionClient* client) {
    // Passing nullptr sends shared() back to the production client.
    return std::exchange(installedClient, client);
}

QUrl VelarionClient::url(const QString& path) const {
    QUrl url = config_.baseURL;
    QString base = url.path();
    // Exactly one slash joins base and path, however many either side has. A base path "/v1/" with
    // the path "/health" gives "/v1/health", and an empty base path gives "/health".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString tail = path;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    url.setPath(base + QLatin1Char('/') + tail);
    return url;
}

template <class T> void VelarionClient::get(const QString& path, bool auth, Completion<T> done) const {
    platform::Http::Headers headers;
    // The key is sent as UTF-8, and only for endpoints that ask for auth; /health goes out without
    // it.
    if (auth)
        headers.append({QByteArray(keyHeader), config_.apiKey.toUtf8()});
    platform::Http::Limits limits;
    limits.timeoutSeconds = timeoutSeconds;
    limits.maxBodyBytes = maxBodyBytes;
    limits.sameOriginRedirectsOnly = true;

    platform::Http::get(url(path), headers, limits,
                        [done = std::move(done)](platform::Result<platform::HttpResponse> reply) {
                            // A transport failure, reported before any status is looked at.
                            if (!reply)
                                return done(VelarionError::network(reply.error()));
                            const int status = reply->status;
                            // A reply without an HTTP status is reported as an HTTP error with
                            // code 0.
                            if (status == 0)
                                return done(VelarionError::http(0, QStringLiteral("no http response")));
                            if (status < 200 || status > 299) {
                                // Three statuses get their own errors. Any other non-2xx status
                                // carries the body text, or empty text when the body is not UTF-8.
                                switch (status) {
                                case 429:
                                    return done(VelarionError::quotaExhausted());
                                case 404:
                                    return done(VelarionError::notFound());
                                case 401:
                                    return done(VelarionError::http(401, QStringLiteral("API key inválida")));
                                default:
                                    return done(VelarionError::http(status, utf8OrEmpty(reply->body)));
                                }
                            }
                            // The decoded body is held in an optional so that the completion runs
                            // outside the try block. An exception thrown by done() is therefore
                            // never caught as a decoding error.
                            std::optional<T> decoded;
                            try {
                                decoded = decodeBody<T>(reply->body);
                            } catch (const platform::DecodeError& error) {
                                return done(VelarionError::decoding(error.description()));
                            }
                            done(std::move(*decoded));
                        });
}

void VelarionClient::health(Completion<HealthResponse> done) const {
    // The only endpoint called without the key.
    get<HealthResponse>(QStringLiteral("/health"), false, std::move(done));
}

void VelarionClient::quota(Completion<QuotaResponse> done) const {
    get<QuotaResponse>(QStringLiteral("/quota"), true, std::move(done));
}

void VelarionClient::liveFixtures(Completion<FixturesListResponse> done) const {
    get<FixturesListResponse>(QStringLiteral("/fixtures/live"), true, std::move(done));
}

void VelarionClient::todayFixtures(Completion<FixturesListResponse> done) const {
    get<FixturesListResponse>(QStringLiteral("/fixtures/today"), true, std::move(done));
}

void VelarionClient::fixture(qint64 id, Completion<FixtureDetailResponse> done) const {
    // For example, id 42 requests "/fixtures/42".
    get<FixtureDetailResponse>(QStringLiteral("/fixtures/") + QString::number(id), true, std::move(done));
}
