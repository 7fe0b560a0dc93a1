#include "platform/Http.h"

#include "platform/RunLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

static_assert(Http::timedOutCode == QNetworkReply::TimeoutError);
static_assert(Http::unsupportedSchemeCode == QNetworkReply::ProtocolUnknownError);

namespace {

const QString domain = QStringLiteral("http");

std::atomic<int> inFlight{0};

// Errors of the network stack that mean no whole reply arrived. The others (403, 404, 500...)
// only restate an HTTP status the server did send, so the caller gets that status and body.
bool isTransportError(QNetworkReply::NetworkError error) {
    const int code = error;
    return (code >= 1 && code <= 99)       // connection: refused, closed, time-out, TLS...
           || (code >= 101 && code <= 104) // proxy unreachable or closed
           || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

// What ended an exchange early, if anything did.
struct Interruption {
    bool timedOut = false;
    bool tooLarge = false;
    TimerHandle timer; // the main thread's time-out, dropped as soon as the reply is over
};

Result<HttpResponse> outcome(QNetworkReply* reply, const Interruption& interruption,
                             const Http::Limits& limits) {
    if (interruption.timedOut)
        return Error{domain, Http::timedOutCode,
                     QStringLiteral("sin respuesta en %1 s").arg(limits.timeoutSeconds, 0, 'g', 3)};
    if (interruption.tooLarge)
        return Error{domain, Http::bodyTooLargeCode,
                     QStringLiteral("respuesta de más de %1 bytes").arg(limits.maxBodyBytes)};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(reply->error()) || (!status.isValid() && reply->error() != QNetworkReply::NoError))
        return Error{domain, int(reply->error()), reply->errorString()};
    return HttpResponse{status.isValid() ? status.toInt() : 0, reply->readAll()};
}

bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void Http::get(const QUrl& url, const Headers& headers, const Limits& limits, Completion done) {
    ++inFlight;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Anything but http(s) could read local files (file:, qrc:) on behalf of a remote URL.
        const QString text = url.toDisplayString();
        QTimer::singleShot(0, [done = std::move(done), text] {
            done(Error{domain, unsupportedSchemeCode, QStringLiteral("URL no admitida: ") + text});
            --inFlight;
        });
        return;
    }

    // One manager per request: it lives on the calling thread, whichever that is, and goes with
    // the reply. Requests are few (a poll every 30 s, a badge now and then), so sharing buys nothing.
    auto* manager = new QNetworkAccessManager;
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    if (limits.sameOriginRedirectsOnly)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = manager->get(request);

    auto interruption = std::make_shared<Interruption>();
    if (limits.timeoutSeconds > 0) {
        QPointer<QNetworkReply> guarded(reply);
        const auto expire = [guarded, interruption] {
            if (!guarded || guarded->isFinished())
                return;
            interruption->timedOut = true;
            guarded->abort();
        };
        if (onMainThread()) {
            interruption->timer = RunLoop::shared().schedule(limits.timeoutSeconds, false, expire);
        } else {
            auto* timer = new QTimer(manager);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, reply, expire);
            timer->start(std::chrono::milliseconds(qint64(limits.timeoutSeconds * 1000.0)));
        }
    }
    if (limits.maxBodyBytes > 0) {
        const qint64 cap = limits.maxBodyBytes;
        // The announced length stops a large body before it arrives; the running count stops one
        // that does not announce itself.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, interruption, cap](qint64 received, qint64 total) {
                             if (interruption->tooLarge || (received <= cap && total <= cap))
                                 return;
                             interruption->tooLarge = true;
                             reply->abort();
                         });
    }
    QObject::connect(reply, &QNetworkReply::finished, manager,
                     [manager, reply, interruption, limits, done = std::move(done)] {
                         interruption->timer.reset();
                         // A body that slipped past the progress check (it can come in one piece).
                         if (limits.maxBodyBytes > 0 && reply->bytesAvailable() > limits.maxBodyBytes)
                             interruption->tooLarge = true;
                         Result<HttpResponse> result = outcome(reply, *interruption, limits);
                         manager->deleteLater(); // takes the reply and the timer with it
                         done(std::move(result));
                         --inFlight;
                     });
}

Result<HttpResponse> Http::getWaiting(const QUrl& url, const Headers& headers, double timeoutSeconds) {
    struct Exchange {
        std::mutex mutex;
        std::condition_variable arrived;
        std::optional<Result<HttpResponse>> result;
    };
    auto exchange = std::make_shared<Exchange>();

    // The worker owns its event loop and everything the request creates. It is detached so that a
    // caller who stops waiting does not wait for it either; its own time-out ends it soon after.
    std::thread([exchange, url, headers, timeoutSeconds] {
        QEventLoop loop;
        get(url, headers, timeoutSeconds, [&](Result<HttpResponse> result) {
            {
                const std::lock_guard lock(exchange->mutex);
                exchange->result = std::move(result);
            }
            exchange->arrived.notify_all();
            loop.quit();
        });
        loop.exec();
        // The manager was handed to deleteLater; this loop is over, so delete it here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }).detach();

    std::unique_lock lock(exchange->mutex);
    const auto answered = [&] {
        return exchange->result.has_value();
    };
    if (timeoutSeconds > 0) {
        // A little slack so that the worker's own time-out, with its clearer text, normally wins.
        const auto bound = std::chrono::duration<double>(timeoutSeconds + 2.0);
        if (!exchange->arrived.wait_for(lock, bound, answered))
            return Error{domain, timedOutCode,
                         QStringLiteral("sin respuesta en %1 s").arg(timeoutSeconds, 0, 'g', 3)};
    } else {
        exchange->arrived.wait(lock, answered);
    }
    return std::move(*exchange->result);
}

int Http::exchangesInFlight() {
    return inFlight.load();
}

} // namespace platform
