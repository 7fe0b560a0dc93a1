// The companion's recurring work: one idle-activity selection (every five minutes) and one
// notice refresh of the brain (every minute) over a calendar of 500 items.
#include "BenchEnvironment.h"
#include "companion/IdleActivityScheduler.h"
#include "companion/OruBrain.h"
#include "platform/Clock.h"
#include "platform/DefaultsStore.h"
#include "platform/VirtualRunLoop.h"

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
