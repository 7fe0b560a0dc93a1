#pragma once

#include "service/UpstreamApi.h"

// The blocking fetch UpstreamApi asks through: HTTPS (or plain HTTP on loopback in tests) to
// the configured base URL, the key in the API's header, bounded in time and size. A request
// that gets no answer comes back as status 0 with the reason in the body.
namespace UpstreamHttp {

struct Limits {
    double connectSeconds = 5;
    double readSeconds = 10;
    qint64 maxBodyBytes = 4 * 1024 * 1024;
};

UpstreamApi::Fetch fetch(const QString& baseUrl, const QString& key, Limits limits = {});

} // namespace UpstreamHttp
