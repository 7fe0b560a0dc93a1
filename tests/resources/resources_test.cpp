// The shipped resources against what the program asks of them: every shot list and
// recorded match decodes with the program's own decoders, every image any code,
// catalogue or document names exists, and the committed art (sprites and application
// icon) is what the generator draws.
#include "companion/AnimationLibrary.h"
#include "companion/OruState.h"
#include "match/MatchPlaybackEngine.h"
#include "match/PlaybackMatch.h"
#include "match/Team.h"
#include "platform/Resources.h"
#include "render/SceneIdentifiers.h"
#include "render/ShotList.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A function-local static, so the resource index is built once, on first use, from the source-tree
// folder set at build time. Every test shares it.
const platform::Resources& shipped() {
    static const platform::Resources resources(QStringLiteral(TRIBUNEX_SOURCE_RESOURCES));
    return resources;
}

// A null image means either the name did not resolve to a path or the file at that path would not
// load, so one isNull() check covers both.
QImage image(const QString& name) {
    const auto path = shipped().imagePath(name);
    return path ? QImage(*path) : QImage();
}

// Names the field animator and the companion use directly in code.
QStringList namesUsedInCode() {
    // Three names are fixed. The loops below add numbered frames, for example ws_fg_f1 to
    // ws_fg_f5.
    QStringList names{QStringLiteral("ws_bg"), QStringLiteral("ws_neutral_f1"),
                      QStringLiteral("shield_generic")};
    for (int i = 1; i <= 5; ++i)
        names << QStringLiteral("ws_fg_f%1").arg(i) << QStringLiteral("ws_goalseq_f%1").arg(i);
    for (int i = 1; i <= 3; ++i)
        names << QStringLiteral("ws_celebration_f%1").arg(i);
    // Each mascot state adds its base sprite plus three frames, _f1 to _f3, which is four names
    // per state.
    for (const OruState state : OruState::allCases()) {
        names << state.spriteName();
        for (int i = 1; i <= 3; ++i)
            names << state.spriteName() + QStringLiteral("_f%1").arg(i);
    }
    // Catalogue names: every team's shield and every frame of every built-in animation.
    for (const Team& team : Team::all())
        names << team.shieldName;
    for (const OruAnimation& animation : AnimationLibrary::builtInAnimations())
        names << animation.frames;
    return names;
}

// The generator's drawings in a scratch folder (sprites in images/, the icon theme in
// icons/), drawn once for every test that compares them with the committed files.
struct GeneratorRun {
    QTemporaryDir dir;
    QString failure; // empty when the generator drew everything

    // Runs the generator once, writing into the scratch folder. failure stays empty only on a
    // normal exit with code 0. If the process never starts, waitForFinished returns false and that
    // is reported as not finishing.
    GeneratorRun() {
        if (!dir.isValid()) {
            failure = QStringLiteral("no scratch folder");
            return;
        }
        QProcess generator;
        generator.start(QStringLiteral(TRIBUNEX_ARTGEN_PATH), {images(), QStringLiteral("--icons"), icons()});
        // The wait is 240000 ms, which is four minutes for the whole drawing.
        if (!generator.waitForFinished(240000))
            failure = QStringLiteral("the generator did not finish");
        else if (generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0)
            failure = QString::fromLocal8Bit(generator.readAllStandardError());
    }
    // The image and icon paths are given to the generator and later compared, so both sides name
    // the same folders.
    QString images() const { return dir.filePath(QStringLiteral("images")); }
    QString icons() const { return dir.filePath(QStringLiteral("icons")); }
};

// A static, so both byte-for-byte tests share one generator run. Whichever of them runs first pays
// for it.
const GeneratorRun& generatorRun() {
    static const GeneratorRun run;
    return run;
}

// Paths of the PNG files under `root`, relative to it, sorted.
QStringList pngsUnder(const QString& root) {
    QStringList found;
    // The search goes into subfolders, so icon sizes such as 16x16/apps/… are included. Relative
    // paths let the drawn tree and the committed tree be compared by the same keys.
    QDirIterator it(root, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    // Sorting makes the listing comparison independent of the order the directories happen to be
    // read in.
    found.sort();
    return found;
}

void expectSameFiles(const QString& drawnRoot, const QString& committedRoot) {
    const QStringList drawn = pngsUnder(drawnRoot);
    // The assert stops here, so an empty drawing cannot pass by matching an empty committed
    // folder.
    ASSERT_FALSE(drawn.isEmpty());
    // The listings are compared first, which catches extra committed files. The loop below then
    // only walks the drawn names.
    EXPECT_EQ(pngsUnder(committedRoot), drawn)
        << "every committed image comes from the generator, and every drawn one is committed";
    for (const QString& name : drawn) {
        QFile a(QDir(drawnRoot).filePath(name)), b(QDir(committedRoot).filePath(name));
        // A drawn file that cannot be read stops the test, because it would make every comparison
        // after it meaningless.
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        if (!b.open(QIODevice::ReadOnly))
            continue; // reported by the listing comparison above
        // Raw bytes are compared, not decoded pixels. The same pixels written with a different
        // encoding still fail.
        EXPECT_TRUE(a.readAll() == b.readAll())
            << name.toStdString() << " differs from the generator's drawing";
    }
}

// Attached as a trace to each generator failure, so the message says how to bring the committed
// files back in line.
const QString kRegenerate = QStringLiteral("regenerate with: tribunex_artgen resources/images --icons "
                                           "data/icons/hicolor --sheet tools/artgen/contact_sheet.png");

// Returns nullopt both for a missing file and for a decode error, and drops the error text. The
// first test is the one that reports decode errors.
std::optional<ShotList> shotList(const QString& id) {
    const auto path =
        shipped().path(sceneids::resourceName(id), QStringLiteral("json"), QStringLiteral("cinematics"));
    if (!path)
        return std::nullopt;
    auto list = ShotList::readFile(*path);
    if (!list)
        return std::nullopt;
    return *list;
}

} // namespace

TEST(ShippedResources, EveryShotListDecodesAndDrawsOnlyExistingSprites) {
    // Collects the distinct shot kinds across all lists, to check coverage after the loop.
    QSet<CinematicShot::ShotType> typesUsed;
    for (const QString& id : sceneids::knownIdentifiers()) {
        SCOPED_TRACE(id.toStdString());
        const auto path =
            shipped().path(sceneids::resourceName(id), QStringLiteral("json"), QStringLiteral("cinematics"));
        // Every known scene identifier must have a JSON file under cinematics. The assert ends
        // only this identifier's checks.
        ASSERT_TRUE(path) << "missing shot list";
        const auto list = ShotList::readFile(*path);
        ASSERT_TRUE(list) << list.error().description.toStdString();
        EXPECT_FALSE(list->shots.isEmpty());
        for (const CinematicShot& shot : list->shots) {
            typesUsed.insert(shot.type);
            EXPECT_FALSE(image(shot.sprite).isNull()) << "sprite " << shot.sprite.toStdString();
            EXPECT_GT(shot.durationSeconds, 0.0);
            if (shot.region) {
                const auto& r = *shot.region;
                // Regions are fractions of the frame, with 0.0001 allowed for rounding. For
                // example, x 0.6 with w 0.4 may add up to just over 1.0 and still pass.
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= 1.0001 &&
                            r.y + r.h <= 1.0001);
            }
        }
        // spritesNeeded is optional, and an absent list is treated as empty.
        for (const QString& sprite : list->spritesNeeded.value_or(QStringList{})) {
            EXPECT_FALSE(image(sprite).isNull()) << "needed sprite " << sprite.toStdString();
        }
    }
    EXPECT_EQ(typesUsed.size(), 7u) << "the lists together use every kind of shot";
}

TEST(ShippedResources, EventListsFitInsideTheirSlowMotionPause) {
    for (const QString& id : sceneids::knownIdentifiers()) {
        // Only identifiers that parse as event types have a slow-motion pause. The rest are
        // skipped.
        const auto type = eventTypeFromText(id);
        if (!type)
            continue;
        SCOPED_TRACE(id.toStdString());
        const auto list = shotList(id);
        ASSERT_TRUE(list);
        // Allows 1e-9 for floating-point rounding when durations are added up.
        EXPECT_LE(list->totalDuration(), MatchPlaybackEngine::slowMotionSeconds(*type) + 1e-9);
    }
    const auto goal = shotList(QStringLiteral("goal"));
    ASSERT_TRUE(goal);
    // Allows 3.5 s to 4.5 s in total.
    EXPECT_NEAR(goal->totalDuration(), 4.0, 0.5) << "a goal is told in about four seconds";
}

TEST(ShippedResources, EveryImageNamedByCodeOrCataloguesExists) {
    for (const QString& name : namesUsedInCode())
        EXPECT_FALSE(image(name).isNull()) << name.toStdString();
}

TEST(ShippedResources, EveryRecordedMatchDecodesAndNamesExistingShields) {
    const QStringList files = shipped().paths(QStringLiteral("json"), QStringLiteral("matches"));
    // At least five recorded matches must be shipped, and one named match must be among them.
    ASSERT_GE(files.size(), 5);
    EXPECT_TRUE(shipped().path(QStringLiteral("rm_vs_bayern_2026_05_28"), QStringLiteral("json"),
                               QStringLiteral("matches")));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto match = PlaybackMatch::readFile(file);
        ASSERT_TRUE(match) << match.error().description.toStdString();
        // completeBaseName drops only the last suffix, so a file such as a.json must have the id
        // "a".
        EXPECT_EQ(match->meta.id, QFileInfo(file).completeBaseName());
        int homeGoals = 0, awayGoals = 0;
        QSet<PlaybackEvent::EventType> periods;
        for (const PlaybackEvent& e : match->events) {
            if (e.type == PlaybackEvent::EventType::goal) {
                // A goal with any other side stops this match's checks, because it could not be
                // counted.
                ASSERT_TRUE(e.side == QStringLiteral("home") || e.side == QStringLiteral("away"));
                (e.side == QStringLiteral("home") ? homeGoals : awayGoals)++;
            }
            // The minute must be below 96, so 95 is the last one allowed.
            EXPECT_LT(e.minute, 96) << "playback stops at minute 96";
            periods.insert(e.type);
        }
        EXPECT_EQ(homeGoals, match->finalScore.home);
        EXPECT_EQ(awayGoals, match->finalScore.away);
        // Each match must have all four period markers, whatever else it contains.
        for (auto t : {PlaybackEvent::EventType::kickoff, PlaybackEvent::EventType::halftime,
                       PlaybackEvent::EventType::secondHalfStart, PlaybackEvent::EventType::fullTime})
            EXPECT_TRUE(periods.contains(t)) << toText(t).toStdString();
        // Pointers let one loop walk both sides without copying them.
        for (const auto* side : {&match->teams.home, &match->teams.away}) {
            EXPECT_FALSE(image(side->shieldName).isNull()) << side->shieldName.toStdString();
            // Lineup positions are fractions of the pitch, 0 to 1 inclusive. A missing lineup is
            // skipped.
            for (const auto& player : side->lineup.value_or(QList<PlaybackMatch::Teams::LineupPlayer>{}))
                EXPECT_TRUE(player.x >= 0 && player.x <= 1 && player.y >= 0 && player.y <= 1)
                    << player.name.toStdString();
        }
    }
}

TEST(ShippedResources, MascotKitColoursAreExactSoSkinsRepaintOnlyTheKit) {
    // The exact default kit colours. The icon test below also expects two of them.
    const std::array<QRgb, 3> kit{qRgb(0xB9, 0x1C, 0x1C), qRgb(0x1E, 0x3A, 0x8A), qRgb(0x25, 0x63, 0xEB)};
    // entryList does not go into subfolders, so only the mascot sprites directly under images are
    // checked.
    const QStringList files =
        QDir(shipped().root() + QStringLiteral("/images")).entryList({QStringLiteral("oru_*.png")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // Converting to ARGB32 makes pixel() return alpha, whatever format the file was stored in.
        const QImage img = QImage(shipped().root() + QStringLiteral("/images/") + file)
                               .convertToFormat(QImage::Format_ARGB32);
        int kitPixels = 0, nearKit = 0, translucent = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QRgb px = img.pixel(x, y);
                // Translucency is counted before the skip below, so faint pixels still count
                // against the file.
                if (qAlpha(px) != 0 && qAlpha(px) != 255)
                    ++translucent;
                // Pixels at alpha 9 or below are too faint to matter for kit matching.
                if (qAlpha(px) <= 9)
                    continue;
                // Each pixel is compared with all three kit colours, so one pixel close to two of
                // them counts twice.
                for (const QRgb k : kit) {
                    const bool close = std::abs(qRed(px) - qRed(k)) < 25 &&
                                       std::abs(qGreen(px) - qGreen(k)) < 25 &&
                                       std::abs(qBlue(px) - qBlue(k)) < 25;
                    // qRgb values are opaque, so the OR sets alpha to 0xFF before the exact
                    // compare. For example, B9 1C 1C at full alpha is a kit pixel, while B0 1C 1C
                    // is within 25 on every channel but not exact, so it counts as near.
                    if (close && (px | 0xFF000000u) == k)
                        ++kitPixels;
                    else if (close)
                        ++nearKit;
                }
            }
        }
        EXPECT_GT(kitPixels, 0) << "the kit is drawn in the default colours";
        EXPECT_EQ(nearKit, 0) << "pixels a skin would repaint by accident";
        EXPECT_EQ(translucent, 0) << "the status icon takes no semi-transparent pixels";
    }
}

TEST(ShippedResources, PlayersWearShirtsTheGoalRecolourerCanPaint) {
    const auto shirtPixels = [](const QImage& source) {
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                const int hi = std::max({qRed(p), qGreen(p), qBlue(p)}),
                          lo = std::min({qRed(p), qGreen(p), qBlue(p)});
                const int sum = qRed(p) + qGreen(p) + qBlue(p);
                // A shirt pixel is nearly grey and fairly light. For example, (200,200,200) has
                // spread 0 and sum 600 and counts. White, with sum 765, does not, and neither does
                // (120,120,120), with sum 360.
                count += qAlpha(p) >= 20 && hi - lo <= 35 && sum >= 390 && sum <= 692;
            }
        return count;
    };
    for (const char* name : {"ws_shooter", "ws_celebration_f1", "ws_fg_f1", "ws_goalseq_f1"}) {
        const QImage img = image(QString::fromLatin1(name));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_GT(shirtPixels(img), 50) << name;
    }
    // These sprites are only checked for existence. They are not checked for shirt pixels.
    for (const char* name :
         {"ws_referee_yellow", "ws_referee_red", "ws_kickoff_whistle", "ws_fulltime_whistle"}) {
        const QImage img = image(QString::fromLatin1(name));
        ASSERT_FALSE(img.isNull()) << name;
    }
}

TEST(ShippedResources, SoundsArePresentAndSmall) {
    qint64 total = 0;
    // The crowd sounds are looked up through the resource index. The system sounds below are
    // looked up by direct path.
    for (const char* name : {"crowd_goal", "crowd_boo", "stadium_ambient"}) {
        const auto path =
            shipped().path(QString::fromLatin1(name), QStringLiteral("mp3"), QStringLiteral("audio"));
        ASSERT_TRUE(path) << name;
        total += QFileInfo(*path).size();
    }
    for (const char* name : {"Submarine", "Funk", "Bottle", "Pop", "Glass", "Hero", "Tink", "Sosumi"}) {
        const QString path = shipped().root() + QStringLiteral("/audio/system/") + QString::fromLatin1(name) +
                             QStringLiteral(".wav");
        ASSERT_TRUE(QFileInfo::exists(path)) << name;
        total += QFileInfo(path).size();
    }
    // The combined size must stay under 2 MiB, which is 2097152 bytes.
    EXPECT_LT(total, 2 * 1024 * 1024);
}

TEST(ShippedResources, TheGeneratorRedrawsTheCommittedImagesByteForByte) {
    const GeneratorRun& run = generatorRun();
    // The assert stops here, so a failed run is reported once, with the generator's own error,
    // instead of as many file differences.
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    SCOPED_TRACE(kRegenerate.toStdString());
    expectSameFiles(run.images(), shipped().root() + QStringLiteral("/images"));
}

TEST(ShippedResources, TheGeneratorRedrawsTheCommittedIconsByteForByte) {
    const GeneratorRun& run = generatorRun();
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    SCOPED_TRACE(kRegenerate.toStdString());
    // The icons are compared with the source-tree icon theme, not with the resources folder.
    expectSameFiles(run.icons(), QStringLiteral(TRIBUNEX_SOURCE_ICONS));
}

// A command line the generator does not wholly understand writes nothing and says so; an
// option missing its value used to be dropped, and the run reported success without it.
TEST(ShippedResources, TheGeneratorRefusesACommandLineItDoesNotUnderstand) {
    QTemporaryDir scratch;
    // All cases share one scratch folder, so anything a case writes also fails the emptiness check
    // of every case after it.
    ASSERT_TRUE(scratch.isValid());
    const QString out = scratch.filePath(QStringLiteral("out")),
                  icons = scratch.filePath(QStringLiteral("icons"));
    const QString iconsOption = QStringLiteral("--icons"), sheetOption = QStringLiteral("--sheet");
    // The cases are: no arguments, each option with no value, icons given but no output folder
    // first, an option given twice, an unknown option, and an extra bare argument.
    const QList<QStringList> cases{
        {},
        {out, sheetOption},
        {out, iconsOption},
        {iconsOption, icons},
        {out, iconsOption, icons, iconsOption, icons},
        {out, QStringLiteral("--colour"), QStringLiteral("red")},
        {out, icons},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        QProcess generator;
        generator.start(QStringLiteral(TRIBUNEX_ARTGEN_PATH), args);
        // Each run must end within 60 s and exit with code 2.
        ASSERT_TRUE(generator.waitForFinished(60000));
        EXPECT_EQ(generator.exitCode(), 2);
        EXPECT_TRUE(QDir(scratch.path()).isEmpty()) << "nothing is written";
    }
}

// Each size a desktop looks the icon up at is there, exactly that size, and is pixel art
// as drawn: every pixel fully opaque or fully clear, and only the few colours of Oru and
// the grass (smoothing to size would add a blend at every edge, a semi-transparent fringe
// round the outside and dozens of new colours inside).
TEST(ShippedResources, ApplicationIconsAreWholePixelsAtEverySize) {
    const QDir theme(QStringLiteral(TRIBUNEX_SOURCE_ICONS));
    // expectedDirs turns each size n into the folder name "n x n", for example 16x16.
    const QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    QStringList expectedDirs;
    for (const int n : sizes)
        expectedDirs << QStringLiteral("%1x%1").arg(n);
    // Only subfolders are listed. Both lists are sorted, so the comparison does not depend on the
    // order they were read in.
    QStringList dirs = theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    dirs.sort();
    expectedDirs.sort();
    EXPECT_EQ(dirs, expectedDirs) << "the sizes data/CMakeLists.txt installs";

    const QRgb shirt = qRgb(0xB9, 0x1C, 0x1C), hat = qRgb(0x25, 0x63, 0xEB);
    for (const int n : sizes) {
        SCOPED_TRACE(n);
        // Each size folder must hold the icon under apps.
        const QImage icon(theme.filePath(QStringLiteral("%1x%1/apps/vandoro.tribunex.png").arg(n)));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(n, n));
        const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
        int translucent = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < argb.height(); ++y) {
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb px = argb.pixel(x, y);
                if (qAlpha(px) != 0 && qAlpha(px) != 255)
                    ++translucent;
                // Only fully opaque pixels add colours. Fully clear pixels are ignored, whatever
                // their RGB values.
                if (qAlpha(px) == 255)
                    colours.insert(px);
            }
        }
        EXPECT_EQ(translucent, 0);
        // At most 20 distinct opaque colours are allowed at each size.
        EXPECT_LE(colours.size(), 20) << "colours that no drawing has";
        EXPECT_TRUE(colours.contains(shirt) && colours.contains(hat)) << "Oru in the default kit";
    }
}
