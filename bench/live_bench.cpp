// The live loader's work on every 30-second poll: decoding a fixture detail from the data
// service and converting it into a recorded match, and one whole poll against the bundled
// service on loopback.
#include "BenchEnvironment.h"
#include "BenchService.h"
#include "live/VelarionAdapter.h"
#include "live/VelarionClient.h"
#include "live/VelarionLiveLoader.h"
#include "live/VelarionRecords.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

// A busy fixture: 40 goals, cards and substitutions with every optional key present.
QByteArray fixtureDetail(int events) {
    const char* kinds[] = {"Goal", "Card", "subst", "Var"};
    const char* details[] = {"Normal Goal", "Yellow Card", "Substitution 1", "Goal cancelled"};
    QJsonArray list;
    for (int i = 0; i < events; ++i)
        list.append(QJsonObject{{"minute", 2 + i * 2},
                                {"extra_minute", i % 7 == 0 ? QJsonValue(2) : QJsonValue()},
                                {"side", i % 2 ? "home" : "away"},
                                {"event_type", kinds[i % 4]},
                                {"event_detail", details[i % 4]},
                                {"player_name", QStringLiteral("Jugador Número %1").arg(i)},
                                {"assist_name", QStringLiteral("Asistente %1").arg(i)},
                                {"comments", QJsonValue()}});
    const QJsonObject fixture{{"fixture_id", 1544371},
                              {"league_name", "UEFA Champions League"},
                              {"home_name", "Paris Saint-Germain"},
                              {"home_logo", "http://127.0.0.1:47615/api/logos/1.png"},
                              {"away_name", "Arsenal"},
                              {"away_logo", "http://127.0.0.1:47615/api/logos/2.png"},
                              {"kickoff_utc", "2025-05-07T19:00:00Z"},
                              {"status_short", "2H"},
                              {"status_long", "Second Half"},
                              {"status_elapsed", 78},
                              {"goals_home", 2},
                              {"goals_away", 1}};
    return QJsonDocument(QJsonObject{{"fixture", fixture}, {"events", list}}).toJson(QJsonDocument::Compact);
}

void BM_DecodeAndConvertFixtureDetail(benchmark::State& state) {
    ensureBenchEnvironment();
    const QByteArray body = fixtureDetail(int(state.range(0)));
    for (auto _ : state) {
        const PlaybackMatch match = VelarionAdapter::toPlaybackMatch(decodeBody<FixtureDetailResponse>(body));
        benchmark::DoNotOptimize(match.events.size());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_DecodeAndConvertFixtureDetail)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One poll as the loader runs it: ask the service for the fixture, convert it and rewrite the
// temporary match file. The service runs in-process on a free loopback port.
void BM_PollCycleAgainstLoopbackService(benchmark::State& state) {
    const auto service = startBenchService(state, 1779991200.0 + 80 * 60); // a showing in its second half
    if (!service)
        return;
    const VelarionClient client(VelarionConfig{QUrl(service->baseUrl()), ZuvService::acceptedKey});
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        client.fixture(1544371, [&](VelarionResult<FixtureDetailResponse> detail) {
            if (detail.ok()) {
                const PlaybackMatch match = VelarionAdapter::toPlaybackMatch(*detail);
                ok = VelarionLiveLoader::writeTempJSON(match, match.meta.id).ok() && !match.events.isEmpty();
            }
            loop.quit();
        });
        loop.exec();
        if (!ok) {
            state.SkipWithError("the poll failed");
            break;
        }
    }
}
BENCHMARK(BM_PollCycleAgainstLoopbackService)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
