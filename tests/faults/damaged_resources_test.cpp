// Every kind of resource the program reads, in turn taken away, cut short or filled with
// garbage in a copy of the built resources, under a whole match evening in virtual time (Oru's
// item and brain, football mode with the recorded match, its sounds, cinematics and goal
// celebrations, and the idle scenes after full time). Each damage must give its fallback and
// be reported in exactly one log line, without a crash and without reading the broken file again
// and again. A control evening over sound resources (or over resources where the damaged file
// is replaced by the picture the program should fall back to) says what else the evening logs
// and, for pictures, what the strip must show.
#include "FileOpens.h"
#include "MatchEvening.h"
#include "ResourceDamage.h"
#include "audio/StadiumAmbient.h"
#include "match/MatchCoreFixture.h"
#include "match/MatchLibrary.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "match/PlaybackMatch.h"
#include "platform/widgets/StatusBar.h"
#include "render/RemoteShieldFixture.h"
#include "render/ShotList.h"
#include "shell/AppDelegate.h"
#include "shell/FutbolOruAnimator.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <map>

using resourcedamage::Damage;

namespace {

const auto* const scratchCaches = ::testing::AddGlobalTestEnvironment(new ScratchCachesDirectory);

// How long the evening goes on after the final whistle: several idle scenes.
constexpr double idleSecondsAfterFullTime = 20;
// A whole match with every slow motion takes a little over three minutes of virtual time.
constexpr double eveningLimit = 600;

const QString selectedMatch = QStringLiteral("rm_vs_bayern_2026_05_28");

// What one evening left behind.
struct Evening {
    QStringList log;
    QStringList systemSounds;     // named sounds the program asked for, in order
    QHash<qint64, QImage> frames; // the picture a row watches, by milliseconds since launch
    QSet<QString> seen;           // what a row noticed on the way
    bool resourceThere = false;   // whether the row's file was there at all
    int opensOfResource = 0;      // opens of the row's file over the whole evening
    bool reachedFullTime = false;
    QString playedMatch; // id of the match the playback engine had loaded
    int createdPlayersOfResource = 0;
};

struct Row {
    const char* label;
    QString file; // relative to the resources folder
    // Removed as well in every evening of the row, so that the program reaches for this resource
    // (a desktop sound only stands in for a recording that is not there).
    QStringList bringIntoPlay;
    // What the control evening has in place of the file: the picture the program should show
    // instead. Without it the control evening has the file intact.
    std::function<bool(const QString& root)> standIn;
    // The one line the damage is reported with (empty where the fallback is silent by design:
    // a match that is not in the library is simply not offered).
    std::function<QString(Damage, const QString& damagedPath)> line;
    // Lines the damaged evening has beyond the control's besides that one: fallbacks documented
    // per event, and summaries that change with the damage (text → times).
    std::function<std::map<QString, int>(const Evening& control)> alsoLogged;
    // Called after every tick of the evening, to note what the row checks later.
    std::function<void(MatchEvening&, Evening&)> watch;
    // The fallback, on the damaged evening.
    std::function<void(Damage, const Evening& damaged, const Evening& control)> fallback;
    // Matches played in the evening: a resource wanted once a match is played twice.
    int matches = 1;
};

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

qint64 millisSinceLaunch(const MatchEvening& evening) {
    return qRound64(evening.elapsed() * 1000);
}

QString describedAs(Damage damage) {
    return damage == Damage::removed ? QStringLiteral("no encontrada") : QStringLiteral("ilegible");
}

// The multiset of lines `a` has beyond `b`.
std::map<QString, int> linesBeyond(const QStringList& a, const QStringList& b) {
    std::map<QString, int> counts;
    for (const QString& line : a)
        ++counts[line];
    for (const QString& line : b)
        if (auto it = counts.find(line); it != counts.end() && --it->second == 0)
            counts.erase(it);
    return counts;
}

std::string printed(const std::map<QString, int>& lines) {
    std::string out;
    for (const auto& [line, times] : lines)
        out += "  " + std::to_string(times) + " × " + line.toStdString() + "\n";
    return out;
}

bool copyOver(const QString& root, const QString& from, const QString& to) {
    QFile::remove(QDir(root).filePath(to));
    return QFile::copy(QDir(root).filePath(from), QDir(root).filePath(to));
}

// A picture of the same size with nothing in it.
bool blankOver(const QString& root, const QString& file) {
    const QString path = QDir(root).filePath(file);
    QImage blank(QImage(path).size(), QImage::Format_ARGB32);
    if (blank.isNull())
        return false;
    blank.fill(Qt::transparent);
    return blank.save(path, "PNG");
}

void watchFieldDuringShotOf(const QString& sprite, MatchEvening& evening, Evening& out) {
    FutbolOruAnimator* animator = evening.animator();
    if (!animator || !animator->fieldItem())
        return;
    const CinematicShotPlayer& player = animator->cinematicPlayer();
    if (!player.isPlaying() || player.isFinished())
        return;
    const auto shot = player.currentShot();
    if (shot && shot->shot.sprite == sprite)
        out.frames.insert(millisSinceLaunch(evening), animator->fieldItem()->image());
}

int count(const QStringList& list, const QString& item) {
    return static_cast<int>(list.count(item));
}

std::vector<Row> rows() {
    std::vector<Row> out;

    // A field sprite of the foul, yellow card and red card cinematics (never recoloured, so the
    // stand-by field in its place looks exactly as the stand-by field itself).
    out.push_back({
        "field sprite ws_foul_tackle",
        QStringLiteral("images/ws_foul_tackle.png"),
        {},
        [](const QString& root) {
            return copyOver(root, QStringLiteral("images/ws_neutral_f1.png"),
                            QStringLiteral("images/ws_foul_tackle.png"));
        },
        [](Damage d, const QString&) {
            return QStringLiteral("[SpriteFallbacks] imagen ws_foul_tackle ") + describedAs(d) +
                   QStringLiteral(": se muestra ws_neutral_f1");
        },
        nullptr,
        [](MatchEvening& e, Evening& out) {
            watchFieldDuringShotOf(QStringLiteral("ws_foul_tackle"), e, out);
        },
        [](Damage, const Evening& damaged, const Evening& control) {
            // Thirteen fouls and cards, each opening on the tackle.
            EXPECT_GE(damaged.frames.size(), 13 * 5);
            EXPECT_EQ(QSet<qint64>(damaged.frames.keyBegin(), damaged.frames.keyEnd()),
                      QSet<qint64>(control.frames.keyBegin(), control.frames.keyEnd()));
            int differing = 0;
            for (auto it = damaged.frames.cbegin(); it != damaged.frames.cend(); ++it)
                differing += control.frames.value(it.key()) != it.value();
            EXPECT_EQ(differing, 0) << "the strip does not show the stand-by field in the tackle's place";
        },
    });

    // The home side's shield on the scoreboard.
    out.push_back({
        "shield shield_real_madrid",
        QStringLiteral("images/shield_real_madrid.png"),
        {},
        [](const QString& root) { return blankOver(root, QStringLiteral("images/shield_real_madrid.png")); },
        [](Damage d, const QString&) {
            return QStringLiteral("[ScoreboardRenderer] imagen shield_real_madrid ") + describedAs(d) +
                   QStringLiteral(": la columna del escudo queda vacía");
        },
        nullptr,
        [](MatchEvening& e, Evening& out) {
            FutbolOruAnimator* animator = e.animator();
            const qint64 at = millisSinceLaunch(e);
            if (animator && animator->scoreboardItem() && at % 500 == 0)
                out.frames.insert(at, animator->scoreboardItem()->image());
        },
        [](Damage, const Evening& damaged, const Evening& control) {
            EXPECT_GE(damaged.frames.size(), 300);
            EXPECT_EQ(damaged.frames.size(), control.frames.size());
            int differing = 0;
            for (auto it = damaged.frames.cbegin(); it != damaged.frames.cend(); ++it)
                differing += control.frames.value(it.key()) != it.value();
            EXPECT_EQ(differing, 0) << "the scoreboard is not drawn as with an empty shield column";
        },
    });

    // Oru's own sprite: the item's icon and the first frame of its breathing.
    out.push_back({
        "mascot sprite oru_idle",
        QStringLiteral("images/oru_idle.png"),
        {},
        nullptr,
        [](Damage d, const QString&) {
            return QStringLiteral("[SkinRenderer] imagen oru_idle ") + describedAs(d);
        },
        nullptr,
        [](MatchEvening& e, Evening& out) {
            const auto& item = e.app().statusItem();
            if (!item)
                return;
            out.seen.insert(QStringLiteral("item"));
            if (!item->image().isNull())
                out.seen.insert(QStringLiteral("icon"));
            // Now and then the user opens Oru's popover, which draws Oru too.
            if (millisSinceLaunch(e) % 60000 == 0 && item->button()) {
                auto* button = qobject_cast<QAbstractButton*>(item->button());
                button->click();
                if (e.app().popover()->isShown())
                    out.seen.insert(QStringLiteral("popover"));
                button->click();
            }
        },
        [](Damage, const Evening& damaged, const Evening& control) {
            EXPECT_TRUE(control.seen.contains(QStringLiteral("icon")));
            EXPECT_TRUE(damaged.seen.contains(QStringLiteral("item")));
            EXPECT_FALSE(damaged.seen.contains(QStringLiteral("icon"))) << "an icon out of nothing";
            EXPECT_TRUE(damaged.seen.contains(QStringLiteral("popover"))) << "Oru's item no longer opens";
        },
    });

    // The goal's shot list.
    out.push_back({
        "shot list goal",
        QStringLiteral("cinematics/goal_shot_list.json"),
        {},
        nullptr,
        [](Damage d, const QString& path) {
            if (d == Damage::removed)
                return QStringLiteral("[SceneRegistry] No se encontró JSON para evento goal");
            return QStringLiteral("[SceneRegistry] Error decodificando goal_shot_list.json: ") +
                   ShotList::readFile(path).error().description;
        },
        [](const Evening& control) {
            const QString prefix = QStringLiteral("[SceneRegistry] Shot lists cargados: ");
            const auto loaded = std::find_if(control.log.begin(), control.log.end(),
                                             [&](const QString& l) { return l.startsWith(prefix); });
            if (loaded == control.log.end())
                return std::map<QString, int>{};
            return std::map<QString, int>{{QString(*loaded).remove(QStringLiteral("\"goal\", ")), 1}};
        },
        [](MatchEvening& e, Evening& out) {
            FutbolOruAnimator* animator = e.animator();
            if (!animator)
                return;
            if (animator->goalScoringSide())
                out.seen.insert(QStringLiteral("goal mode"));
            const auto& list = animator->cinematicPlayer().shotList();
            if (animator->cinematicPlayer().isPlaying() && list && list->eventType)
                out.seen.insert(*list->eventType);
            if (MatchState::shared().homeScore.value() + MatchState::shared().awayScore.value() == 5)
                out.seen.insert(QStringLiteral("five goals"));
        },
        [](Damage, const Evening& damaged, const Evening& control) {
            EXPECT_TRUE(control.seen.contains(QStringLiteral("goal mode")));
            EXPECT_TRUE(damaged.seen.contains(QStringLiteral("five goals")));
            EXPECT_FALSE(damaged.seen.contains(QStringLiteral("goal mode"))) << "goal mode without its list";
            EXPECT_FALSE(damaged.seen.contains(QStringLiteral("goal")));
            EXPECT_TRUE(damaged.seen.contains(QStringLiteral("fullTime"))) << "the other lists went too";
        },
    });

    // The selected recorded match.
    out.push_back({
        "match document",
        QStringLiteral("matches/") + selectedMatch + QStringLiteral(".json"),
        {},
        // The library without it: what the user gets instead.
        [](const QString& root) {
            return QFile::remove(QDir(root).filePath(QStringLiteral("matches/") + selectedMatch + ".json"));
        },
        [](Damage d, const QString& path) {
            if (d == Damage::removed) // falls back to the first match silently
                return QString();
            return QStringLiteral("[MatchLibrary] error cargando ") + fileName(path) + QStringLiteral(": ") +
                   PlaybackMatch::readFile(path).error().description;
        },
        nullptr,
        nullptr,
        [](Damage, const Evening& damaged, const Evening& control) {
            EXPECT_EQ(control.playedMatch, QStringLiteral("ale_vs_esp_2008_06_29"));
            EXPECT_EQ(damaged.playedMatch, control.playedMatch) << "not the first match of the library";
            const auto played = std::count_if(damaged.log.begin(), damaged.log.end(), [](const QString& l) {
                return l.startsWith(
                    QStringLiteral("[FutbolOru] Reproduciendo partido seleccionado: Alemania"));
            });
            EXPECT_EQ(played, 1);
        },
    });

    // The two crowd recordings.
    out.push_back({
        "recording crowd_goal",
        QStringLiteral("audio/crowd_goal.mp3"),
        {},
        nullptr,
        [](Damage d, const QString& path) {
            if (d == Damage::removed)
                return QStringLiteral("[SoundEffects] crowd_goal.mp3 NO encontrado en bundle");
            return QStringLiteral("[SoundEffects] error cargando crowd_goal: ") +
                   platform::audioFileDuration(path).error().description;
        },
        [](const Evening&) {
            return std::map<QString, int>{
                {QStringLiteral("[SoundEffects] goalPlayer nil → fallback NSSound"), 10}};
        },
        nullptr,
        [](Damage, const Evening& damaged, const Evening&) {
            EXPECT_EQ(count(damaged.systemSounds, QStringLiteral("Funk")), 10) << "a goal in silence";
            EXPECT_EQ(count(damaged.systemSounds, QStringLiteral("Hero")), 2) << "full time in silence";
            EXPECT_EQ(damaged.createdPlayersOfResource, 0);
        },
    });
    out.back().matches = 2; // its full-time roar comes once a match
    out.push_back({
        "recording crowd_boo",
        QStringLiteral("audio/crowd_boo.mp3"),
        {},
        nullptr,
        [](Damage d, const QString& path) {
            if (d == Damage::removed)
                return QStringLiteral("[SoundEffects] crowd_boo.mp3 NO encontrado en bundle");
            return QStringLiteral("[SoundEffects] error cargando crowd_boo: ") +
                   platform::audioFileDuration(path).error().description;
        },
        [](const Evening&) {
            return std::map<QString, int>{
                {QStringLiteral("[SoundEffects] booPlayer nil → fallback NSSound"), 13}};
        },
        nullptr,
        [](Damage, const Evening& damaged, const Evening&) {
            EXPECT_EQ(count(damaged.systemSounds, QStringLiteral("Tink")), 12);
            EXPECT_EQ(count(damaged.systemSounds, QStringLiteral("Sosumi")), 1);
            EXPECT_EQ(damaged.createdPlayersOfResource, 0);
        },
    });

    // The ambience.
    out.push_back({
        "recording stadium_ambient",
        QStringLiteral("audio/stadium_ambient.mp3"),
        {},
        nullptr,
        [](Damage d, const QString& path) {
            if (d == Damage::removed)
                return QStringLiteral(
                    "[StadiumAmbient] archivo audio/stadium_ambient.mp3 no encontrado en bundle");
            return QStringLiteral("[StadiumAmbient] error cargando audio: ") +
                   platform::audioFileDuration(path).error().description;
        },
        nullptr,
        [](MatchEvening&, Evening& out) {
            if (StadiumAmbient::shared().player())
                out.seen.insert(QStringLiteral("ambience"));
        },
        [](Damage, const Evening& damaged, const Evening& control) {
            EXPECT_TRUE(control.seen.contains(QStringLiteral("ambience")));
            EXPECT_FALSE(damaged.seen.contains(QStringLiteral("ambience")));
            EXPECT_EQ(damaged.createdPlayersOfResource, 0);
        },
    });

    // The desktop's named sounds, with the recordings they stand in for gone.
    for (const char* sound : {"Submarine", "Bottle", "Pop", "Glass", "Funk", "Hero", "Tink", "Sosumi"}) {
        const QString name = QLatin1String(sound);
        out.push_back({
            sound,
            QStringLiteral("audio/system/") + name + QStringLiteral(".wav"),
            {QStringLiteral("audio/crowd_goal.mp3"), QStringLiteral("audio/crowd_boo.mp3")},
            nullptr,
            [name](Damage d, const QString& path) {
                if (d == Damage::removed)
                    return QStringLiteral("[Audio] sonido del sistema no disponible: ") + name;
                return QStringLiteral("[Audio] sonido del sistema ilegible: ") + name + QStringLiteral(": ") +
                       platform::audioFileDuration(path).error().description;
            },
            nullptr,
            nullptr,
            [name](Damage, const Evening& damaged, const Evening& control) {
                // The program asks for the same sounds; only the broken one stays silent.
                EXPECT_GE(count(damaged.systemSounds, name), 1);
                EXPECT_EQ(damaged.systemSounds, control.systemSounds);
            },
        });
        // Full time and the one red card come once a match.
        if (name == QLatin1String("Hero") || name == QLatin1String("Sosumi"))
            out.back().matches = 2;
    }
    return out;
}

class DamagedResources : public MatchCoreTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        MatchCoreTest::SetUp();
        // Made before any evening, so that an evening's scan is its only read of the matches.
        MatchLibrary::shared();
        ASSERT_TRUE(QFile::exists(resourcedamage::builtRoot() + QStringLiteral("/matches/") + selectedMatch +
                                  QStringLiteral(".json")))
            << "built resources missing";
    }

    // A copy of the built resources, less the files of `removed`.
    static std::unique_ptr<QTemporaryDir> copyOfResources(const QStringList& removed) {
        auto root = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(resourcedamage::copyTree(resourcedamage::builtRoot(), root->path()));
        for (const QString& file : removed)
            EXPECT_TRUE(QFile::remove(root->filePath(file))) << file.toStdString();
        return root;
    }

    static Evening spend(const QString& root, const Row& row) {
        reset();
        Evening out;
        out.resourceThere = QFile::exists(QDir(root).filePath(row.file));
        FileOpens opens(root);
        EXPECT_TRUE(opens.watching());
        {
            MatchEvening evening(root);
            evening.launch();
            const auto watch = [&] {
                if (row.watch)
                    row.watch(evening, out);
            };
            out.reachedFullTime = evening.playThrough(idleSecondsAfterFullTime, eveningLimit, watch);
            // Once more from the library, as the user picks the match again.
            for (int again = 1; again < row.matches && out.reachedFullTime; ++again) {
                MatchLibrary::shared().loadSelected();
                out.reachedFullTime = evening.playThrough(idleSecondsAfterFullTime, eveningLimit, watch);
            }
            if (const auto& match = MatchPlaybackEngine::shared().loadedMatch.value())
                out.playedMatch = match->meta.id;
            out.log = evening.platform().log.lines();
            out.systemSounds = evening.audio().recording.systemSounds();
            out.createdPlayersOfResource =
                static_cast<int>(evening.audio().recording.playersOf(fileName(row.file)).size());
        }
        out.opensOfResource = opens.count(row.file);
        return out;
    }

    // The control evening of a row, shared by the rows that need the same one.
    static const Evening& control(const Row& row) {
        static std::map<QString, Evening> controls;
        // Rows that watch something of their own, or change the control's resources, get their own.
        const QString key = row.standIn || row.watch ? QString::fromLatin1(row.label)
                                                     : row.bringIntoPlay.join('+') + QLatin1Char('/') +
                                                           QString::number(row.matches);
        if (!controls.contains(key)) {
            const auto root = copyOfResources(row.bringIntoPlay);
            if (row.standIn) {
                EXPECT_TRUE(row.standIn(root->path()));
            }
            controls.emplace(key, spend(root->path(), row));
        }
        return controls.at(key);
    }
};

const std::vector<Row>& allRows() {
    static const std::vector<Row> table = rows();
    return table;
}

} // namespace

TEST_P(DamagedResources, GiveTheirFallbackAndOneLogLine) {
    const Row& row = allRows().at(GetParam());
    const Evening& intact = control(row);
    ASSERT_TRUE(intact.reachedFullTime);
    if (intact.resourceThere) {
        ASSERT_GE(intact.opensOfResource, 1) << "the evening never read the file: nothing to damage";
    }

    for (Damage damage : {Damage::removed, Damage::truncated, Damage::corrupted}) {
        SCOPED_TRACE(resourcedamage::name(damage));
        const auto root = copyOfResources(row.bringIntoPlay);
        const QString path = root->filePath(row.file);
        ASSERT_TRUE(resourcedamage::damage(path, damage));
        const QString reported = row.line(damage, path);

        const Evening damaged = spend(root->path(), row);
        EXPECT_TRUE(damaged.reachedFullTime) << "the match did not get to full time";

        std::map<QString, int> expected = row.alsoLogged ? row.alsoLogged(intact) : std::map<QString, int>{};
        if (!reported.isEmpty()) {
            EXPECT_EQ(count(damaged.log, reported), 1) << reported.toStdString();
            expected[reported] += 1;
        }
        const auto beyond = linesBeyond(damaged.log, intact.log);
        EXPECT_EQ(beyond, expected) << "logged beyond the control evening:\n"
                                    << printed(beyond) << "expected:\n"
                                    << printed(expected);
        // A broken file is read once, not on every frame or every event that wants it.
        EXPECT_LE(damaged.opensOfResource, 1) << "opened " << damaged.opensOfResource << " times";
        row.fallback(damage, damaged, intact);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedResources, ::testing::Range<std::size_t>(0, allRows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = allRows().at(info.param).label;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
