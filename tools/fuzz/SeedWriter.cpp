// Writes the seed inputs that come from the program's own values into <out>/<target>/:
// the personality presets, a fresh and a used mood, the built-in animations and skins, a
// notice as the calendar source makes it, the catalogue's teams, sample service replies, a
// live fixture converted into a match, and a settings file as the program writes it.
// Usage: fuzz_seed_writer <out>
#include "companion/AnimationLibrary.h"
#include "companion/OruMood.h"
#include "companion/OruNotice.h"
#include "companion/OruStorage.h"
#include "companion/Personality.h"
#include "companion/SkinLibrary.h"
#include "live/VelarionAdapter.h"
#include "live/ZuvSamples.h"
#include "match/Team.h"
#include "platform/Clock.h"
#include "platform/DefaultsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The folder given on the command line; each seed goes in a subfolder named after its fuzz target.
QString outRoot;
// Counts the files written, for the summary printed at the end.
int written = 0;

void seed(const char* target, const QString& name, const QByteArray& bytes) {
    const QString dir = outRoot + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + name);
    // A failed open or a short write ends the program with status 1, so no summary is printed for
    // a partial set.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    ++written;
}

// Builds a settings file the way the program would: an INI-backed store in a throwaway folder is
// filled through OruStorage, and the file is then returned as bytes.
QByteArray settingsFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        platform::IniDefaultsStore store(path);
        OruStorage storage(store);
        storage.savePersonality(Personality::warm());
        OruMood mood;
        mood.recordInteraction();
        storage.saveMood(mood);
        storage.markDismissed(QUuid::fromString(QStringLiteral("6F1C8A2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B")));
        // The name mixes quotes, a semicolon, an equals sign, a backslash and accented letters,
        // which the INI file has to carry through unchanged.
        storage.setUserName(QStringLiteral("Camila \"la 10\" Ñáñez; ruta=C:\\fútbol"));
        storage.setOpenCount(41);
        storage.saveSkinID(QStringLiteral("wc_colombia"));
        storage.setFutbolOruMode(true);
        storage.setFavoriteTeamCode(QStringLiteral("COL"));
        storage.setSoundEffectsEnabled(false);
        storage.setAmbientSoundEnabled(true);
        storage.setSelectedMatchID(OruStorage::defaultSelectedMatchID);
        storage.setNoticesEnabled(true);
    }
    QFile file(path);
    // An unreadable file yields an empty seed rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s <carpeta>\n", argv[0]);
        return 2;
    }
    outRoot = QString::fromLocal8Bit(argv[1]);
    // The same fixed time as fuzz::now. It is installed before any value is built, so the
    // timestamps in the seeds agree with what the targets see.
    platform::ManualClock clock(1779991200.0);
    platform::Clock::install(&clock);
    platform::MemoryDefaultsStore defaults;
    platform::DefaultsStore::install(&defaults);

    // Presets are numbered by their place in this list, from 0 to 3.
    int i = 0;
    for (const Personality* p : {&Personality::serene(), &Personality::warm(), &Personality::professional(),
                                 &Personality::playful()})
        seed("personality", QStringLiteral("preset-%1.json").arg(i++), p->toJson());

    // One mood straight from construction. A second mood has one interaction and then an hourly
    // decay after the clock moves on 30 hours (108000 seconds).
    OruMood mood;
    seed("oru_mood", QStringLiteral("fresh.json"), mood.toJson());
    mood.recordInteraction();
    clock.advance(30 * 3600);
    mood.recordHourlyDecay();
    seed("oru_mood", QStringLiteral("used.json"), mood.toJson());

    // One file for each built-in record, named by its id, or by its code for teams.
    for (const OruAnimation& animation : AnimationLibrary::builtInAnimations())
        seed("oru_animation", animation.id + QStringLiteral(".json"), animation.toJson());
    for (const Skin& skin : SkinLibrary::builtIn())
        seed("skin", skin.id + QStringLiteral(".json"), skin.toJson());
    for (const Team& team : Team::all())
        seed("team", team.code + QStringLiteral(".json"), team.encode());

    // The notice time is 800 seconds after the fixed clock, so it lies inside the calendar
    // target's one-day window.
    seed("oru_notice", QStringLiteral("calendar.json"),
         OruNotice::make(NoticeSource::calendar, QStringLiteral("Reunión"), QStringLiteral("Reunión · en 12 min"),
                         OruState::Urgency::high, QDateTime::fromSecsSinceEpoch(1779992000, Qt::UTC),
                         QStringLiteral("Ver en Calendar"), QUrl(QStringLiteral("ical://")))
             .toJson());
    // A manual notice with only a title, an empty detail and no urgency. Its time, action and link
    // are absent, so those optional fields are seeded empty.
    seed("oru_notice", QStringLiteral("bare.json"),
         OruNotice::make(NoticeSource::manual, QStringLiteral("Agua"), QString(), OruState::Urgency::none,
                         std::nullopt, std::nullopt, std::nullopt)
             .toJson());

    // These service replies are written by hand rather than built from records.
    seed("health_response", QStringLiteral("ok.json"), R"({"status":"ok","version":"0.1.0"})");
    seed("quota_response", QStringLiteral("full.json"),
         R"({"total_requests":12,"daily_remaining":88,"daily_limit":100,"last_call_at":"2026-05-28T17:59:00Z"})");
    // Null in every optional quota field.
    seed("quota_response", QStringLiteral("nulls.json"),
         R"({"total_requests":0,"daily_remaining":null,"daily_limit":null,"last_call_at":null})");
    // The second id, 9007199254740993, is 2^53 + 1. A double cannot hold it exactly, so it exposes
    // any reader that passes ids through floating point.
    QJsonArray fixtures{zuv_samples::summary(7, QStringLiteral("Club Norte"), QStringLiteral("Club Sur")),
                        zuv_samples::summary(9007199254740993, QStringLiteral("Inter"), QStringLiteral("Milan"))};
    seed("fixtures_list_response", QStringLiteral("two.json"), zuv_samples::list(fixtures));
    seed("fixtures_list_response", QStringLiteral("empty.json"), zuv_samples::list({}));
    // Detail bodies with 0, 1 and 6 events, and ids 100, 101 and 106. Each body is also decoded
    // and converted, so the playback_match seeds are matches as the live path builds them.
    for (int events : {0, 1, 6}) {
        const QByteArray body = zuv_samples::detail(100 + events, events);
        seed("fixture_detail_response", QStringLiteral("events-%1.json").arg(events), body);
        const auto detail = decodeBody<FixtureDetailResponse>(body);
        seed("playback_match", QStringLiteral("live-%1.json").arg(events),
             VelarionAdapter::toPlaybackMatch(detail).encode());
    }

    seed("stored_settings", QStringLiteral("settings.ini"), settingsFile());
    std::printf("%d semillas escritas en %s\n", written, argv[1]);
    return 0;
}
