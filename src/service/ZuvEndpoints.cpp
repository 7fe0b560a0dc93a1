/*
 * Registers the HTTP routes on an httplib server and answers them either from UpstreamSync or by
 * replaying the recorded catalogue on ZuvSchedule's timetable. Each handler is wrapped by
 * guarded(), which turns an escaping exception into a plain-text 500. admit() checks the key and,
 * for counted routes, the daily quota before any work is done. A pre-routing hook stamps the start
 * time on the worker thread, and the logger, when enabled, reads it back to log the request's
 * duration.
 */
#include "service/ZuvEndpoints.h"

#include "service/UpstreamSync.h"
#include "service/ZuvCatalogue.h"
#include "service/ZuvFixtures.h"
#include "service/ZuvJson.h"
#include "service/ZuvSchedule.h"
#include "service/ZuvService.h"

#include <chrono>
#include <httplib.h>

#ifndef TRIBUNEX_VERSION
#define TRIBUNEX_VERSION "0"
#endif

namespace {
// The prefix is regex group 1, so the id captured from a path is group 2. logoBase reuses group 1
// to keep the prefix the client called with.
const std::string prefixPattern = "(/api|/velarion)";
const char* const jsonType = "application/json";

// Start of the request being served on this thread: requests run start to finish on one
// worker, from the pre-routing hook to the logger.
thread_local std::chrono::steady_clock::time_point requestStart;

void reply(httplib::Response& response, int status, const QJsonObject& body) {
    const QByteArray bytes = ZuvJson::encode(body);
    response.status = status;
    response.set_content(bytes.constData(), size_t(bytes.size()), jsonType);
}

void replyError(httplib::Response& response, int status, const char* error) {
    reply(response, status, QJsonObject{{QStringLiteral("error"), QString::fromUtf8(error)}});
}

// Nothing cached and nothing to be had from the API now: the client may try again later.
// In plain text, like a fault of the service: the program shows it after the status.
void replyUnavailable(httplib::Response& response, const platform::Error& error) {
    response.status = 503;
    response.set_content((error.description + QLatin1Char('\n')).toStdString(), "text/plain; charset=utf-8");
}

// True when the result was an error and a 503 has already been written, so callers return without
// writing another reply.
template <class T> bool replyIfFailed(httplib::Response& response, const platform::Result<T>& result) {
    if (result)
        return false;
    replyUnavailable(response, result.error());
    return true;
}

// count always equals the number of fixtures listed.
FixturesListResponse listOf(QList<FixtureSummary> fixtures) {
    FixturesListResponse list;
    list.fixtures = std::move(fixtures);
    list.count = list.fixtures.size();
    return list;
}

void replyFault(httplib::Response& response, const std::string& what) {
    response.status = 500;
    response.set_content("Error interno del ZUV: " + what + "\n", "text/plain; charset=utf-8");
}

// Decimal ids only, as they are printed: "+7", " 7" or "7x" name no fixture.
std::optional<qint64> parseId(const std::string& text) {
    // A leading minus is accepted. "-" alone, an empty text and more than 18 digits are refused,
    // which keeps std::stoll below its overflow so it cannot throw. Example: "007" parses as 7.
    const size_t digitsFrom = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() == digitsFrom || text.size() - digitsFrom > 18)
        return std::nullopt;
    for (size_t i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    return std::stoll(text);
}

// The Host header goes into URLs handed to clients, so only a plain host name or address
// with an optional port is taken from it.
bool isPlainHost(const std::string& host) {
    // Only letters, digits, dots, hyphens, colons and brackets pass, which covers "host:port" and
    // bracketed address forms. Anything else, an empty header or one over 255 characters falls
    // back to ownHost().
    if (host.empty() || host.size() > 255)
        return false;
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok)
            return false;
    }
    return true;
}

int catalogueSize() {
    return int(ZuvCatalogue::entries().size());
}
} // namespace

ZuvEndpoints::ZuvEndpoints(Parts parts) : parts_(std::move(parts)) {}

void ZuvEndpoints::install(httplib::Server& server) {
    // Wraps a member handler in a lambda so that guarded() can take it as a plain Handler.
    auto bind = [this](void (ZuvEndpoints::*method)(const httplib::Request&, httplib::Response&)) {
        return guarded(
            [this, method](const httplib::Request& q, httplib::Response& r) { (this->*method)(q, r); });
    };
    // Registration order matters: "live" and "today" would otherwise read as fixture ids.
    server.Get(prefixPattern + "/health", bind(&ZuvEndpoints::health));
    server.Get(prefixPattern + "/quota", bind(&ZuvEndpoints::quota));
    server.Get(prefixPattern + "/fixtures/live", bind(&ZuvEndpoints::liveFixtures));
    server.Get(prefixPattern + "/fixtures/today", bind(&ZuvEndpoints::todayFixtures));
    server.Get(prefixPattern + "/fixtures/([^/]+)", bind(&ZuvEndpoints::fixture));
    server.Get(prefixPattern + "/logos/([^/]+)\\.png", bind(&ZuvEndpoints::logo));

    // If an exception still reaches httplib, the reply is the same kind of plain-text 500.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                    std::exception_ptr) { replyFault(response, "excepción no controlada"); });
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        // Returning Unhandled lets routing go on; the hook only stamps the time.
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    if (parts_.logRequests) {
        server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
            // The stamp was set on this same worker thread, so the duration covers routing and the
            // handler, in milliseconds.
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart)
                    .count();
            parts_.log.write(ZuvLog::requestLine(QString::fromStdString(request.method),
                                                 QString::fromStdString(request.path), response.status, ms));
        });
    }
}

ZuvEndpoints::Handler ZuvEndpoints::guarded(Handler handler) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
        try {
            handler(request, response);
        } catch (const std::exception& e) {
            parts_.log.write(QStringLiteral("[ZUV] Error interno en %1: %2")
                                 .arg(QString::fromStdString(request.path), QString::fromUtf8(e.what())));
            replyFault(response, e.what());
        } catch (...) {
            replyFault(response, "excepción desconocida");
        }
    };
}

bool ZuvEndpoints::admit(const httplib::Request& request, httplib::Response& response, bool counted) {
    // The key is checked before the quota, so a request with a wrong key never spends budget. The
    // quota route passes counted = false and never spends it either.
    if (request.get_header_value("X-Velarion-Key") != ZuvService::acceptedKey) {
        replyError(response, 401, "API key inválida");
        return false;
    }
    if (counted && !parts_.quota.tryCount(parts_.clock.now())) {
        replyError(response, 429, "cuota_diaria_agotada");
        return false;
    }
    return true;
}

QString ZuvEndpoints::logoBase(const httplib::Request& request) const {
    const std::string header = request.get_header_value("Host");
    const QString host = isPlainHost(header) ? QString::fromStdString(header) : parts_.ownHost();
    return QStringLiteral("http://") + host + QString::fromStdString(request.matches[1].str()) +
           QStringLiteral("/logos/");
}

void ZuvEndpoints::health(const httplib::Request&, httplib::Response& response) {
    // Answers without admit(), so health checks need no key and spend no quota.
    reply(response, 200,
          ZuvJson::toJson(HealthResponse{QStringLiteral("ok"), QStringLiteral(TRIBUNEX_VERSION)}));
}

void ZuvEndpoints::quota(const httplib::Request& request, httplib::Response& response) {
    if (!admit(request, response, false))
        return;
    reply(response, 200, ZuvJson::toJson(parts_.quota.snapshot(parts_.clock.now())));
}

void ZuvEndpoints::liveFixtures(const httplib::Request& request, httplib::Response& response) {
    if (!admit(request, response, true))
        return;
    // With upstream set, the recorded catalogue and the schedule are not consulted. A cache
    // failure becomes the plain-text 503.
    if (parts_.upstream) {
        const auto live = parts_.upstream->live(parts_.clock.now());
        if (!replyIfFailed(response, live))
            reply(response, 200, ZuvJson::toJson(listOf(live.value())));
        return;
    }
    const ZuvFixtures::Context context{parts_.clock.now(), logoBase(request)};
    FixturesListResponse list;
    // Each showing names a catalogue position, and that entry's recorded document supplies what
    // the summary shows at this instant.
    for (const ZuvSchedule::Showing& showing : ZuvSchedule::live(context.now, catalogueSize())) {
        const ZuvCatalogueEntry& entry = ZuvCatalogue::entries().at(showing.entryIndex);
        const auto match = parts_.library.match(entry.matchId);
        list.fixtures.append(ZuvFixtures::summary(entry, showing, match.get(), context));
    }
    list.count = list.fixtures.size();
    reply(response, 200, ZuvJson::toJson(list));
}

void ZuvEndpoints::todayFixtures(const httplib::Request& request, httplib::Response& response) {
    if (!admit(request, response, true))
        return;
    if (parts_.upstream) {
        const double now = parts_.clock.now();
        // The day is the UTC day of the service clock, which may run faster than real time or
        // stand still.
        const auto today = parts_.upstream->day(UpstreamPlanner::utcDay(now), now);
        if (!replyIfFailed(response, today))
            reply(response, 200, ZuvJson::toJson(listOf(today.value())));
        return;
    }
    const ZuvFixtures::Context context{parts_.clock.now(), logoBase(request)};
    FixturesListResponse list;
    for (const ZuvSchedule::Showing& showing : ZuvSchedule::today(context.now, catalogueSize())) {
        const ZuvCatalogueEntry& entry = ZuvCatalogue::entries().at(showing.entryIndex);
        // A fixture still to kick off shows no score, so it needs no document.
        std::shared_ptr<const PlaybackMatch> match;
        if (ZuvSchedule::phaseAt(showing, context.now) != ZuvSchedule::Phase::notStarted)
            match = parts_.library.match(entry.matchId);
        list.fixtures.append(ZuvFixtures::summary(entry, showing, match.get(), context));
    }
    list.count = list.fixtures.size();
    reply(response, 200, ZuvJson::toJson(list));
}

void ZuvEndpoints::fixture(const httplib::Request& request, httplib::Response& response) {
    if (!admit(request, response, true))
        return;
    // An id that does not parse gives a 404 in both branches, but only after admit() has already
    // counted the request.
    const auto id = parseId(request.matches[2].str());
    if (parts_.upstream) {
        // A successful result holding an empty optional means "no such fixture", so the lines
        // below answer 404 without the API being asked.
        const auto stored = id ? parts_.upstream->detail(*id, parts_.clock.now())
                               : platform::Result<std::optional<FixtureCache::CachedDetail>>(std::nullopt);
        if (replyIfFailed(response, stored))
            return;
        if (!stored.value())
            replyError(response, 404, "fixture_no_encontrado");
        else
            reply(response, 200, ZuvJson::toJson(stored.value()->detail));
        return;
    }
    const ZuvCatalogueEntry* entry = id ? ZuvCatalogue::byFixtureId(*id) : nullptr;
    if (!entry) {
        replyError(response, 404, "fixture_no_encontrado");
        return;
    }
    const ZuvFixtures::Context context{parts_.clock.now(), logoBase(request)};
    // The subtraction is valid because byFixtureId returns an address inside entries() itself. The
    // position is what the schedule numbers its slots by.
    const int index = int(entry - ZuvCatalogue::entries().constData());
    const ZuvSchedule::Showing showing = ZuvSchedule::currentOrLatest(index, context.now, catalogueSize());
    const auto match = parts_.library.match(entry->matchId);
    reply(response, 200, ZuvJson::toJson(ZuvFixtures::detail(*entry, showing, *match, context)));
}

void ZuvEndpoints::logo(const httplib::Request& request, httplib::Response& response) {
    // Logos need no key and are served from the recorded documents in both modes. The team's first
    // catalogue appearance picks the document, and its side picks the shield.
    const auto id = parseId(request.matches[2].str());
    const auto appearance = id ? ZuvCatalogue::byTeamId(*id) : std::nullopt;
    if (!appearance) {
        replyError(response, 404, "equipo_no_encontrado");
        return;
    }
    const auto match = parts_.library.match(appearance->entry->matchId);
    const auto& side = appearance->home ? match->teams.home : match->teams.away;
    const QByteArray png = parts_.library.shieldPng(side.shieldName);
    response.status = 200;
    // Clients may keep the image for a day, 86400 seconds.
    response.set_header("Cache-Control", "max-age=86400");
    response.set_content(png.constData(), size_t(png.size()), "image/png");
}
