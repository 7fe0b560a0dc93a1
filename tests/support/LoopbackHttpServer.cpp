#include "support/LoopbackHttpServer.h"

#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <stdexcept>
#include <thread>

struct LoopbackHttpServer::State {
    httplib::Server server;
    std::thread listener;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool closing = false;
    QHash<QString, Route> routes;
    QHash<QString, LoopbackHttpServer::Chooser> choosers;
    QList<Request> requests;
    // Per path: how many times its held requests were let go, and how many wait now.
    QHash<QString, quint64> releases;
    QHash<QString, int> held;
};

namespace {

LoopbackHttpServer::Request describe(const httplib::Request& in) {
    LoopbackHttpServer::Request out;
    out.method = QByteArray::fromStdString(in.method);
    out.target = QString::fromStdString(in.target);
    out.path = out.target.section(QLatin1Char('?'), 0, 0);
    for (const auto& [name, value] : in.headers)
        out.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
    return out;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() : state_(std::make_shared<State>()) {
    State* state = state_.get();
    state->server.Get(".*", [state](const httplib::Request& request, httplib::Response& response) {
        const Request seen = describe(request);
        std::unique_lock lock(state->mutex);
        state->requests.append(seen);
        if (const auto chooser = state->choosers.constFind(seen.path); chooser != state->choosers.constEnd()) {
            const Chooser choose = *chooser;
            lock.unlock();
            const Route chosen = choose(seen);
            response.status = chosen.status;
            response.set_content(chosen.body.toStdString(), chosen.contentType.toStdString());
            return;
        }
        const auto found = state->routes.constFind(seen.path);
        if (found == state->routes.constEnd()) {
            response.status = 404;
            response.set_content("no such route", "text/plain");
            return;
        }
        Route route = *found;
        if (route.stall) {
            state->released.wait(lock, [state] { return state->closing; });
            response.status = 503;
            return;
        }
        if (route.hold) {
            const quint64 ticket = state->releases.value(seen.path);
            ++state->held[seen.path];
            state->released.wait(
                lock, [&] { return state->closing || state->releases.value(seen.path) != ticket; });
            --state->held[seen.path];
            if (state->closing) {
                response.status = 503;
                return;
            }
            route = state->routes.value(seen.path);
        }
        lock.unlock();

        response.status = route.status;
        if (!route.redirectTo.isEmpty()) {
            response.status = 302;
            response.set_header("Location", route.redirectTo.toStdString());
            return;
        }
        const std::string body = route.body.toStdString();
        const std::string type = route.contentType.toStdString();
        if (route.cutMidBody) {
            response.set_content_provider(
                body.size(), type, [body](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0)
                        sink.write(body.data(), body.size() / 2);
                    return offset == 0; // the second call gives up: the connection closes short of the length
                });
        } else if (route.chunked) {
            response.set_chunked_content_provider(type, [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body.size()) {
                    sink.done();
                    return true;
                }
                sink.write(body.data() + offset, std::min<size_t>(64 * 1024, body.size() - offset));
                return true;
            });
        } else {
            response.set_content(body, type);
        }
    });

    // One request per connection: a kept-alive connection would hold the server's shutdown
    // for the length of its idle time-out.
    state->server.set_keep_alive_max_count(1);
    const int port = state->server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        throw std::runtime_error("no free loopback port");
    port_ = quint16(port);
    state->listener = std::thread([state] { state->server.listen_after_bind(); });
    // stop() only ends a loop that has begun: wait for it, or a quick destruction would hang.
    while (!state->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->closing = true;
    }
    state_->released.notify_all();
    state_->server.stop();
    if (state_->listener.joinable())
        state_->listener.join();
}

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(pathAndQuery));
}

void LoopbackHttpServer::setRoute(const QString& path, Route route) {
    const std::lock_guard lock(state_->mutex);
    state_->choosers.remove(path);
    state_->routes.insert(path, std::move(route));
}

void LoopbackHttpServer::setRoute(const QString& path, Chooser choose) {
    const std::lock_guard lock(state_->mutex);
    state_->routes.remove(path);
    state_->choosers.insert(path, std::move(choose));
}

int LoopbackHttpServer::requestCount(const QString& path) const {
    const std::lock_guard lock(state_->mutex);
    return int(std::count_if(state_->requests.cbegin(), state_->requests.cend(),
                             [&](const Request& r) { return r.path == path; }));
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->requests;
}

int LoopbackHttpServer::releaseHeld(const QString& path) {
    int released = 0;
    {
        const std::lock_guard lock(state_->mutex);
        released = state_->held.value(path);
        ++state_->releases[path];
    }
    state_->released.notify_all();
    return released;
}

int LoopbackHttpServer::heldCount(const QString& path) const {
    const std::lock_guard lock(state_->mutex);
    return state_->held.value(path);
}
