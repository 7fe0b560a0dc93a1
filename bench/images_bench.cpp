// The image cache on the field's frame path: a look-up of a kept sprite (every pan tick asks
// for the current foreground frame), with a few or many images kept, and what a sprite that
// is not kept costs to read from its file (a scene's start pays it).
#include "BenchEnvironment.h"
#include "platform/Images.h"
#include "platform/Resources.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

// Every image of the shipped resources, largest field sprites first.
QStringList shippedNames() {
    QStringList names;
    const QDir folder(platform::Resources::shared().root() + QStringLiteral("/images"));
    for (const QString& file : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        names.append(file.chopped(4));
    return names;
}

// Foreground frames looked up in turn, as the pan and frame ticks do, with `range(0)`
// images kept in an unbounded cache.
void BM_ImagesKeptLookup(benchmark::State& state) {
    ensureBenchEnvironment();
    platform::Images images(platform::Resources::shared(), qsizetype(1) << 40);
    const QStringList frames{QStringLiteral("ws_fg_f1"), QStringLiteral("ws_fg_f2"),
                             QStringLiteral("ws_fg_f3"), QStringLiteral("ws_fg_f4"),
                             QStringLiteral("ws_fg_f5")};
    images.preload(shippedNames().mid(0, state.range(0)));
    images.preload(frames);
    if (images.cache().size() < frames.size()) {
        state.SkipWithError("the foreground frames are missing from the resources");
        return;
    }
    const quint64 reads = images.diskReads();
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(images.image(frames.at(i)));
        i = (i + 1) % frames.size();
    }
    if (images.diskReads() != reads)
        state.SkipWithError("a look-up read a file");
    state.counters["kept"] = double(images.cache().size());
}
BENCHMARK(BM_ImagesKeptLookup)->Arg(0)->Arg(125)->Unit(benchmark::kNanosecond);

// One idle scene's frame read from its file and decoded, as when the scene starts.
void BM_ImagesRead(benchmark::State& state) {
    ensureBenchEnvironment();
    platform::Images& images = platform::Images::shared();
    const QString name = QStringLiteral("ws_idle_gardener_mowing_a");
    if (!images.image(name)) {
        state.SkipWithError("the idle scene's frame is missing from the resources");
        return;
    }
    for (auto _ : state) {
        images.release({name});
        benchmark::DoNotOptimize(images.image(name));
    }
}
BENCHMARK(BM_ImagesRead)->Unit(benchmark::kMicrosecond);

} // namespace
