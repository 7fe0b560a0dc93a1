#pragma once

#include "BenchEnvironment.h"
#include "service/ZuvService.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

// The bundled data service in this process on a free loopback port, serving the shipped
// matches, quiet and with a budget no benchmark exhausts. Nothing when it could not start
// (the benchmark is then skipped with the reason).
inline std::unique_ptr<ZuvService> startBenchService(benchmark::State& state,
                                                     std::optional<double> fixedNow = {}) {
    ensureBenchEnvironment();
    ZuvService::Options options;
    options.fixedNow = fixedNow;
    options.resourcesRoot = platform::Resources::shared().root();
    options.logRequests = false;
    options.dailyBudget = 1'000'000;
    auto service = std::make_unique<ZuvService>(options);
    QString error;
    if (!service->start(&error)) {
        state.SkipWithError(error.toStdString().c_str());
        return nullptr;
    }
    return service;
}
