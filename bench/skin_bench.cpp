// The companion's menu-bar icon is the mascot drawn in the current skin, asked for on
// every state change: a skinned sprite painted afresh, and served from the cache.
#include "BenchEnvironment.h"
#include "render/SkinRenderer.h"

#include <benchmark/benchmark.h>

namespace {

const QString sprite = QStringLiteral("oru_idle");
const QString skin = QStringLiteral("wc_colombia");

bool spriteReady(benchmark::State& state, SkinRenderer& renderer) {
    const auto image = renderer.render(sprite, skin);
    if (!image) {
        state.SkipWithError("oru_idle is missing from the resources");
        return false;
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(image->width()).arg(image->height()).toStdString());
    return true;
}

void BM_SkinRenderUncached(benchmark::State& state) {
    ensureBenchEnvironment();
    SkinRenderer& renderer = SkinRenderer::shared();
    if (!spriteReady(state, renderer))
        return;
    for (auto _ : state) {
        renderer.clearCache();
        benchmark::DoNotOptimize(renderer.render(sprite, skin));
    }
}
BENCHMARK(BM_SkinRenderUncached)->Unit(benchmark::kMicrosecond);

void BM_SkinRenderCached(benchmark::State& state) {
    ensureBenchEnvironment();
    SkinRenderer& renderer = SkinRenderer::shared();
    if (!spriteReady(state, renderer))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.render(sprite, skin));
}
BENCHMARK(BM_SkinRenderCached)->Unit(benchmark::kMicrosecond);

} // namespace
