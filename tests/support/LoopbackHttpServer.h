#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

// A real HTTP/1.1 server on 127.0.0.1 (a free port) with canned answers, served by cpp-httplib on
// threads of its own, so that the test's main thread may block on a request while it is answered.
// Every member may be called from any thread.
class LoopbackHttpServer {
public:
    struct Route {
        Route() = default;
        Route(int status, QByteArray contentType, QByteArray body)
            : status(status), contentType(std::move(contentType)), body(std::move(body)) {}

        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        // Accept the request and never answer (until the server goes away): for time-outs.
        bool stall = false;
        // Announce the whole body, send half of it, then close the connection.
        bool cutMidBody = false;
        // Send the body in chunks without announcing its length.
        bool chunked = false;
        // Answer 302 with this Location instead.
        QByteArray redirectTo;
        // Accept the request and answer only once releaseHeld() is called for its path, with the
        // route in force by then: a slow reply whose timing the test decides.
        bool hold = false;

        static Route stalled() {
            Route route;
            route.stall = true;
            return route;
        }
        Route held() const {
            Route route = *this;
            route.hold = true;
            return route;
        }
    };

    struct Request {
        QByteArray method;
        QString path;                          // without the query
        QString target;                        // as sent on the request line, query included
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `pathAndQuery` (which starts with "/").
    QUrl url(const QString& pathAndQuery) const;

    // Answers GETs of `path` (query ignored) with `route` from now on. Unknown paths get a 404.
    void setRoute(const QString& path, Route route);
    // Answers GETs of `path` with the route `choose` picks for each request (its query, its
    // headers), called on a server thread; takes the place of a fixed route for that path.
    using Chooser = std::function<Route(const Request&)>;
    void setRoute(const QString& path, Chooser choose);
    // Requests received for `path`, whatever they were answered.
    int requestCount(const QString& path) const;
    // Every request received so far, in arrival order.
    QList<Request> requests() const;
    // Lets every request of `path` held so far answer (with the route in force now); returns how many.
    int releaseHeld(const QString& path);
    // Requests of `path` held and not yet released.
    int heldCount(const QString& path) const;

private:
    struct State;
    std::shared_ptr<State> state_;
    quint16 port_ = 0;
};
