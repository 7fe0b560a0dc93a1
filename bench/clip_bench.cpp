// A shareable goal clip from end to end: the strip filmed through the animator in virtual time
// from kick-off to the end of the first goal's celebration (about 13 s of clip), scaled up to
// 4 × the strip's points and encoded as a lossless animated WebP. Target: under 2 s in all.
#include "BenchEnvironment.h"
#include "clip/GoalClipRenderer.h"
#include "clip/StripFrame.h"
#include "clip/WebpClipWriter.h"
#include "platform/widgets/StatusBar.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

GoalClipRequest firstGoalOfTheDemo() {
    ensureBenchEnvironment();
    GoalClipRequest request;
    request.matchPath = platform::Resources::shared()
                            .path(QStringLiteral("rm_vs_bayern_2026_05_28"), QStringLiteral("json"),
                                  QStringLiteral("matches"))
                            .value_or(QString());
    request.goalNumber = 1;
    return request;
}

// The output is 4 × the strip's points whatever the scale this process draws at.
int factorForFourTimes() {
    return std::max(1, int(std::lround(4 / platform::StatusBar::system().scale())));
}

void BM_ClipRenderFirstGoal(benchmark::State& state) {
    const GoalClipRequest request = firstGoalOfTheDemo();
    for (auto _ : state) {
        auto clip = renderGoalClip(request);
        if (!clip) {
            state.SkipWithError(clip.error().description.toUtf8().constData());
            return;
        }
        state.counters["clip_s"] = clip->durationSeconds();
        benchmark::DoNotOptimize(clip->frames.size());
    }
}
BENCHMARK(BM_ClipRenderFirstGoal)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClipRenderAndWebpFirstGoal(benchmark::State& state) {
    const GoalClipRequest request = firstGoalOfTheDemo();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.webp"));
    for (auto _ : state) {
        auto clip = renderGoalClip(request);
        if (!clip) {
            state.SkipWithError(clip.error().description.toUtf8().constData());
            return;
        }
        QList<QImage> frames;
        frames.reserve(clip->frames.size());
        for (const QImage& frame : clip->frames)
            frames.append(stripframe::scaledUp(frame, factorForFourTimes()));
        if (const auto error = writeAnimatedWebp(frames, clip->framesPerSecond, path)) {
            state.SkipWithError(error->toUtf8().constData());
            return;
        }
        state.counters["clip_s"] = clip->durationSeconds();
        state.counters["webp_kB"] = double(QFileInfo(path).size()) / 1024;
    }
}
BENCHMARK(BM_ClipRenderAndWebpFirstGoal)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
