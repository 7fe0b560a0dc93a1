// The companion's idle rotation: one activity selection, as made every five minutes (the
// brain's minute refresh is measured with the calendar source in notice_bench.cpp).
#include "BenchEnvironment.h"
#include "companion/IdleActivityScheduler.h"

#include <benchmark/benchmark.h>

namespace {

void BM_IdleActivitySelection(benchmark::State& state) {
    ensureBenchEnvironment();
    IdleActivityScheduler scheduler([] { return std::optional<OruMood>(OruMood{}); });
    for (auto _ : state) {
        const OruAnimation next = scheduler.selectNext();
        scheduler.currentAnimationID = next.id;
        benchmark::DoNotOptimize(next.id.size());
    }
}
BENCHMARK(BM_IdleActivitySelection)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
