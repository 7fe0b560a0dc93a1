#pragma once

#include "service/UpstreamSource.h"

#include <functional>

// The upstream API through one blocking fetch of a path and query ("/fixtures?live=all"),
// which is the HTTP client's part: the base URL, the key header and the time limits.
class UpstreamApi final : public UpstreamSource {
public:
    using Fetch = std::function<Upstream::HttpReply(const QString& pathAndQuery)>;

    explicit UpstreamApi(Fetch fetch);

    Upstream::Summaries liveFixtures() override;
    Upstream::Summaries fixturesOn(const QDate& utcDay) override;
    // One request when the fixture's reply carries its events, a second for them otherwise.
    Upstream::DetailResult fixture(qint64 fixtureId) override;

private:
    Fetch fetch_;
};
