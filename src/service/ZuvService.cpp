#include "service/ZuvService.h"

#include "platform/Resources.h"
#include "service/FixtureCache.h"
#include "service/UpstreamApi.h"
#include "service/UpstreamSync.h"
#include "service/ZuvClock.h"
#include "service/ZuvEndpoints.h"
#include "service/ZuvLibrary.h"
#include "service/ZuvLog.h"
#include "service/ZuvQuota.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <httplib.h>
#include <sys/socket.h>
#include <thread>

namespace {
// Enough workers that the desktop program's kept-alive connections never starve a newcomer.
constexpr size_t workerThreads = 16;
// Idle kept-alive connections hold a worker and delay stop() by up to this long.
constexpr time_t keepAliveSeconds = 2;

// The library's listening socket queues only five connections not yet accepted: a burst of
// clients connecting at once overflows it, and each overflowing client waits out a one-second
// SYN retransmission. A deeper queue is set on the socket once it is bound.
class Server : public httplib::Server {
public:
    void deepenListenQueue() {
        const socket_t sock = svr_sock_;
        if (sock != INVALID_SOCKET)
            ::listen(sock, SOMAXCONN);
    }
};

QString rootOrDefault(const QString& root) {
    return root.isEmpty() ? platform::Resources::defaultRoot() : root;
}

// The real fixtures, when there is a key and a cache to keep them in.
std::unique_ptr<UpstreamSync> openUpstream(const ZuvService::Options& options, ZuvLog& log) {
    if (!options.upstream.isEnabled())
        return nullptr;
    const QString path = options.cachePath.isEmpty() ? UpstreamConfig::defaultCachePath() : options.cachePath;
    auto cache = FixtureCache::open(path);
    if (!cache) {
        log.write(QStringLiteral("[ZUV] ") + cache.error().description +
                  QStringLiteral(". Se sirven los partidos grabados."));
        return nullptr;
    }
    UpstreamPlanner::Settings settings = options.planner;
    settings.dailyLimit = options.upstream.dailyLimit;
    auto source = std::make_unique<UpstreamApi>(
        UpstreamHttp::fetch(options.upstream.url, options.upstream.key, options.upstreamLimits));
    log.write(QStringLiteral("[ZUV] Partidos reales de %1 (%2 peticiones al día), caché en %3")
                  .arg(options.upstream.url)
                  .arg(settings.dailyLimit)
                  .arg(path));
    return std::make_unique<UpstreamSync>(std::move(source), std::move(cache).value(), settings, log);
}
} // namespace

struct ZuvService::Impl {
    explicit Impl(Options o)
        : options(std::move(o)), clock(options.speed, options.fixedNow), quota(options.dailyBudget),
          library(rootOrDefault(options.resourcesRoot)), log(options.logSink), upstream(openUpstream(options, log)),
          endpoints(ZuvEndpoints::Parts{clock, quota, library, log, options.logRequests,
                                        [this] { return ownHost(); }, upstream.get()}) {}

    QString ownHost() const {
        const bool anyAddress = options.bindAddress == QLatin1String("0.0.0.0") ||
                                options.bindAddress == QLatin1String("::") || options.bindAddress.isEmpty();
        QString host = anyAddress ? QStringLiteral("127.0.0.1") : options.bindAddress;
        if (host.contains(QLatin1Char(':')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        return host + QLatin1Char(':') + QString::number(port.load());
    }

    Options options;
    ZuvClock clock;
    ZuvQuota quota;
    ZuvLibrary library;
    ZuvLog log;
    std::unique_ptr<UpstreamSync> upstream;
    ZuvEndpoints endpoints;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<quint16> port{0};

    // Keeps the real fixtures' cache fresh while the service serves.
    std::thread refresher;
    std::mutex refresherMutex;
    std::condition_variable refresherWake;
    bool refresherStop = false;

    void startRefresher() {
        if (!upstream || !(options.upstreamRefreshEvery > 0))
            return;
        refresherStop = false;
        refresher = std::thread([this] {
            const auto every = std::chrono::duration<double>(options.upstreamRefreshEvery);
            std::unique_lock lock(refresherMutex);
            while (!refresherStop) {
                lock.unlock();
                upstream->refresh(clock.now());
                lock.lock();
                refresherWake.wait_for(lock, every, [this] { return refresherStop; });
            }
        });
    }
    void stopRefresher() {
        if (!refresher.joinable())
            return;
        {
            const std::lock_guard lock(refresherMutex);
            refresherStop = true;
        }
        refresherWake.notify_all();
        refresher.join();
    }
};

ZuvService::ZuvService(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

ZuvService::~ZuvService() {
    stop();
}

bool ZuvService::start(QString* error) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (impl_->thread.joinable())
        return true;
    if (!(impl_->options.speed > 0) || !std::isfinite(impl_->options.speed))
        return fail(QStringLiteral("la velocidad debe ser un número positivo"));

    auto server = std::make_unique<Server>();
    // Plain SO_REUSEADDR: a second service on a port already served must fail to bind, not
    // share the port and answer half of the requests.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server->new_task_queue = [] {
        return new httplib::ThreadPool(workerThreads);
    };
    server->set_keep_alive_timeout(keepAliveSeconds);
    // Headers and body leave in separate writes: without this a kept-alive client waits out
    // the peer's delayed acknowledgement (about 40 ms) on every reply.
    server->set_tcp_nodelay(true);
    impl_->endpoints.install(*server);

    const std::string host = impl_->options.bindAddress.toStdString();
    int bound = 0;
    if (impl_->options.port == 0)
        bound = server->bind_to_any_port(host);
    else if (server->bind_to_port(host, impl_->options.port))
        bound = impl_->options.port;
    if (bound <= 0)
        return fail(QStringLiteral("no se pudo escuchar en %1:%2")
                        .arg(impl_->options.bindAddress)
                        .arg(impl_->options.port));
    server->deepenListenQueue();
    impl_->port = quint16(bound);
    impl_->server = std::move(server);

    auto finished = std::make_shared<std::atomic<bool>>(false);
    impl_->thread = std::thread([server = impl_->server.get(), finished] {
        server->listen_after_bind();
        *finished = true;
    });
    // stop() only reaches a server whose accept loop has begun, and listen_after_bind either
    // begins it at once or gives up at once: wait for one of the two here.
    while (!impl_->server->is_running() && !*finished)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (!impl_->server->is_running()) {
        impl_->thread.join();
        impl_->server.reset();
        impl_->port = 0;
        return fail(QStringLiteral("el servidor no arrancó"));
    }
    impl_->startRefresher();
    return true;
}

void ZuvService::stop() {
    if (!impl_->thread.joinable())
        return;
    impl_->stopRefresher();
    impl_->server->stop();
    impl_->thread.join();
    impl_->server.reset();
    impl_->port = 0;
}

quint16 ZuvService::port() const {
    return impl_->port.load();
}

QString ZuvService::baseUrl(const QString& prefix) const {
    return QStringLiteral("http://") + impl_->ownHost() + prefix;
}

void ZuvService::setNow(double secondsSince1970) {
    impl_->clock.setNow(secondsSince1970);
}

double ZuvService::now() const {
    return impl_->clock.now();
}

UpstreamSync* ZuvService::upstream() const {
    return impl_->upstream.get();
}

int ZuvService::refreshUpstream() {
    return impl_->upstream ? impl_->upstream->refresh(impl_->clock.now()) : 0;
}
