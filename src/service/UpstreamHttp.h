#pragma once

#include "service/UpstreamApi.h"

// The blocking fetch UpstreamApi asks through: HTTPS (or plain HTTP on loopback in tests) to
// the configured base URL, the key in the API's header, bounded in time and size. A request
// that gets no answer comes back as status 0 with the reason in the body.
namespace UpstreamHttp {

struct Limits {
    // Together under the desktop program's own 15 s, for a client waiting on a first fetch.
    double connectSeconds = 3;
    double readSeconds = 8;
    qint64 maxBodyBytes = 4 * 1024 * 1024;
};

UpstreamApi::Fetch fetch(const QString& baseUrl, const QString& key, Limits limits = {});

} // namespace UpstreamHttp
