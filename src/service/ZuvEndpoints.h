#pragma once

#include "service/ZuvClock.h"
#include "service/ZuvLibrary.h"
#include "service/ZuvLog.h"
#include "service/ZuvQuota.h"

#include <QString>
#include <functional>

class UpstreamSync;

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// The service's routes under both path prefixes, "/api" and "/velarion":
//   GET /health                   no key, not counted
//   GET /quota                    key, not counted
//   GET /fixtures/live            key, counted
//   GET /fixtures/today           key, counted
//   GET /fixtures/<id>            key, counted; 404 for an id outside the catalogue
// With real fixtures the three fixture routes answer from their cache (503 when it holds
// nothing yet and the football data API could not be asked), and logos are the API's own.
//   GET /logos/<team id>.png      no key, not counted
// A wrong or missing key gives 401, a spent budget 429, a fault of the service 500 in plain text.
class ZuvEndpoints {
public:
    struct Parts {
        ZuvClock& clock;
        ZuvQuota& quota;
        ZuvLibrary& library;
        ZuvLog& log;
        bool logRequests = true;
        // "host:port" to build logo URLs with when a request's Host header is missing or unusable.
        std::function<QString()> ownHost;
        // Real fixtures instead of the recorded ones; null: the recorded ones.
        UpstreamSync* upstream = nullptr;
    };

    explicit ZuvEndpoints(Parts parts);

    void install(httplib::Server& server);

private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    Handler guarded(Handler handler);
    // False when the request was answered already (401 or 429).
    bool admit(const httplib::Request& request, httplib::Response& response, bool counted);
    QString logoBase(const httplib::Request& request) const;

    void health(const httplib::Request& request, httplib::Response& response);
    void quota(const httplib::Request& request, httplib::Response& response);
    void liveFixtures(const httplib::Request& request, httplib::Response& response);
    void todayFixtures(const httplib::Request& request, httplib::Response& response);
    void fixture(const httplib::Request& request, httplib::Response& response);
    void logo(const httplib::Request& request, httplib::Response& response);

    Parts parts_;
};
