// The bundled data service under load: 8 client threads, 2,000 requests over the endpoints
// the desktop program calls, every answer checked, latency per request as seen by the client.
#include "BenchEnvironment.h"
#include "BenchService.h"
#include "live/VelarionRecords.h"
#include "service/ZuvCatalogue.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int clientThreads = 8;
constexpr int requestsPerThread = 250;

struct Target {
    std::string path;
    bool keyed = true;
    bool (*check)(const QByteArray& body);
};

template <class T> bool decodes(const QByteArray& body) {
    try {
        decodeBody<T>(body);
        return true;
    } catch (const platform::DecodeError&) {
        return false;
    }
}

bool isPng(const QByteArray& body) {
    return !QImage::fromData(body, "PNG").isNull();
}

// The desktop program's mix: mostly the live list and one fixture's detail (its 30-second
// poll), some of every other endpoint, under both prefixes.
std::vector<Target> targets() {
    std::vector<Target> out;
    for (const std::string prefix : {"/api", "/velarion"}) {
        out.push_back({prefix + "/fixtures/live", true, decodes<FixturesListResponse>});
        out.push_back({prefix + "/fixtures/live", true, decodes<FixturesListResponse>});
        out.push_back({prefix + "/fixtures/today", true, decodes<FixturesListResponse>});
        for (const ZuvCatalogueEntry& entry : ZuvCatalogue::entries())
            out.push_back({prefix + "/fixtures/" + std::to_string(entry.fixtureId), true,
                           decodes<FixtureDetailResponse>});
        out.push_back({prefix + "/quota", true, decodes<QuotaResponse>});
        out.push_back({prefix + "/health", false, decodes<HealthResponse>});
        out.push_back({prefix + "/logos/" + std::to_string(ZuvCatalogue::entries().first().homeId) + ".png",
                       false, isPng});
    }
    return out;
}

double percentile(std::vector<double> sorted, double p) {
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

void BM_ZuvServiceLoad(benchmark::State& state) {
    const auto service = startBenchService(state);
    if (!service)
        return;
    const std::vector<Target> mix = targets();
    std::vector<double> latencies;
    std::atomic<int> failures{0};
    std::string firstFailure;
    std::mutex failureMutex;

    for (auto _ : state) {
        std::vector<std::vector<double>> perThread(clientThreads);
        std::vector<std::thread> clients;
        for (int t = 0; t < clientThreads; ++t) {
            clients.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", service->port());
                client.set_keep_alive(true);
                client.set_read_timeout(10);
                const httplib::Headers keyed{{"X-Velarion-Key", ZuvService::acceptedKey}};
                for (int i = 0; i < requestsPerThread; ++i) {
                    const Target& target = mix[size_t(t * 7 + i) % mix.size()];
                    const auto begin = std::chrono::steady_clock::now();
                    auto result = target.keyed ? client.Get(target.path, keyed) : client.Get(target.path);
                    const auto end = std::chrono::steady_clock::now();
                    perThread[size_t(t)].push_back(
                        std::chrono::duration<double, std::milli>(end - begin).count());
                    if (!result || result->status != 200 ||
                        !target.check(QByteArray::fromStdString(result->body))) {
                        if (failures++ == 0) {
                            std::lock_guard lock(failureMutex);
                            firstFailure = target.path + " → " +
                                           (result ? std::to_string(result->status)
                                                   : httplib::to_string(result.error()));
                        }
                    }
                }
            });
        }
        for (std::thread& client : clients)
            client.join();
        for (const auto& samples : perThread)
            latencies.insert(latencies.end(), samples.begin(), samples.end());
    }
    service->stop();

    if (failures > 0) {
        state.SkipWithError(
            (std::to_string(failures.load()) + " wrong answers, first " + firstFailure).c_str());
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["requests"] = double(latencies.size());
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = latencies.back();
}

} // namespace

BENCHMARK(BM_ZuvServiceLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
