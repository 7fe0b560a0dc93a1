#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <functional>
#include <utility>

namespace platform {

// What the server answered, whatever the status: telling a 404 from a 200 is the caller's business.
// Status 0 means the exchange ended without an HTTP status line.
struct HttpResponse {
    int status = 0;
    QByteArray body;
};

// One GET over http or https. A reply that never arrives whole (no connection, time-out, TLS
// failure, a body cut short, a scheme other than http and https) is an Error in the domain "http"
// with a readable description; its code is the network stack's error number.
class Http {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    using Completion = std::function<void(Result<HttpResponse>)>;

    struct Limits {
        // Bounds the whole exchange; zero or less means no bound. On the main thread the bound is a
        // timer of RunLoop::shared() (so tests move it in virtual time), elsewhere a thread timer.
        double timeoutSeconds = 0;
        // A body larger than this ends the exchange as a transport error; zero means no cap.
        qint64 maxBodyBytes = 0;
        // Follow a redirect only to the same scheme, host and port: a request that carries a
        // credential must not hand it to whatever host a reply points at.
        bool sameOriginRedirectsOnly = false;
    };

    // Starts the request and returns at once. `done` runs exactly once, on the calling thread
    // (which must run an event loop) and always on a later turn of its loop, never inside this call.
    static void get(const QUrl& url, const Headers& headers, const Limits& limits, Completion done);
    static void get(const QUrl& url, const Headers& headers, double timeoutSeconds, Completion done) {
        get(url, headers, Limits{timeoutSeconds, 0, false}, std::move(done));
    }

    // The same request, answered synchronously. It runs on a thread of its own, so the caller's
    // thread is blocked but never re-entered: on the main thread no timer, redraw or notification
    // can run in the middle of the caller's work. Returns after about `timeoutSeconds` at most.
    static Result<HttpResponse> getWaiting(const QUrl& url, const Headers& headers, double timeoutSeconds);

    // Exchanges started by get() on any thread whose completion has not yet returned: zero once
    // every reply is in (tests wait on it; a long run checks that none is left hanging).
    static int exchangesInFlight();

    static constexpr int timedOutCode = 4;            // the network stack's own number for a time-out
    static constexpr int unsupportedSchemeCode = 301; // ... and for a protocol it does not speak
    static constexpr int bodyTooLargeCode = 1001;     // ours: the reply outgrew Limits::maxBodyBytes
};

} // namespace platform
