/*
 * Checks the conversions VelarionAdapter performs from ZUV fixture data to the playback model. A
 * single event becomes a PlaybackEvent with a kind, a minute and a Spanish description. A team
 * name and optional logo become a team with a three-character code, a shield name and colours. A
 * whole FixtureDetailResponse becomes a PlaybackMatch, built under a virtual platform so its
 * capture time is fixed and can be moved, and that match must come back unchanged through the
 * encode/decode path used for recorded matches.
 */
#include "live/VelarionAdapter.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <gtest/gtest.h>

using EventType = PlaybackEvent::EventType;

namespace {

// Builds an away-side event; optional fields stay empty unless they are given, and extra is the
// number of added minutes.
ZUVEvent zuv(qint64 minute, const QString& type, std::optional<QString> detail = {},
             std::optional<QString> player = {}, std::optional<QString> assist = {},
             std::optional<qint64> extra = {}) {
    ZUVEvent e;
    e.minute = minute;
    e.extraMinute = extra;
    e.side = QStringLiteral("away");
    e.eventType = type;
    e.eventDetail = std::move(detail);
    e.playerName = std::move(player);
    e.assistName = std::move(assist);
    return e;
}

} // namespace

TEST(VelarionAdapter, EventKindsMinutesAndDescriptions) {
    struct Case {
        const char* what;
        ZUVEvent in;
        std::optional<EventType> type;
        int minute;
        QString description;
    };
    // Kinds match ignoring case but only when exact, so " goal" matches nothing. A card whose
    // detail mentions red in any case is red, otherwise yellow. A goal's description uses the
    // detail, or "Gol" when there is none, and adds the assist when one is present. The minute
    // adds extraMinute, for example 90 + 4 = 94.
    const Case cases[] = {
        {"goal with detail and assist", zuv(23, "Goal", "Penalty", "Mbappé", "Dembélé"), EventType::goal, 23,
         "⚽ Penalty de Mbappé (asist: Dembélé)"},
        {"goal in any case, no detail, no player", zuv(10, "GOAL"), EventType::goal, 10, "⚽ Gol de "},
        {"mixed-case goal", zuv(11, "gOaL", {}, "Ruiz"), EventType::goal, 11, "⚽ Gol de Ruiz"},
        {"red card", zuv(30, "Card", "Red Card", "Kiwior"), EventType::redCard, 30, "🟥 ¡Roja a Kiwior!"},
        {"red in any case", zuv(31, "card", "second yellow -> RED", "X"), EventType::redCard, 31,
         "🟥 ¡Roja a X!"},
        {"second yellow without the letters", zuv(32, "Card", "Second Yellow card", "Y"),
         EventType::yellowCard, 32, "🟨 Amarilla a Y"},
        {"card without detail", zuv(33, "Card", {}, "Z"), EventType::yellowCard, 33, "🟨 Amarilla a Z"},
        {"subst", zuv(60, "subst", "Substitution 1", "Trossard", "Martinelli"), EventType::substitution, 60,
         "🔄 Cambio: Trossard"},
        {"substitution spelled out", zuv(61, "Substitution", {}, "Merino"), EventType::substitution, 61,
         "🔄 Cambio: Merino"},
        {"added time", zuv(90, "Goal", "Normal Goal", "Saka", {}, 4), EventType::goal, 94,
         "⚽ Normal Goal de Saka"},
        {"first-half added time", zuv(45, "Card", "Yellow Card", "Rice", {}, 2), EventType::yellowCard, 47,
         "🟨 Amarilla a Rice"},
        {"var is dropped", zuv(70, "Var", "Goal cancelled"), std::nullopt, 0, {}},
        {"unknown kind is dropped", zuv(70, "corner"), std::nullopt, 0, {}},
        {"a padded kind matches nothing", zuv(70, " goal"), std::nullopt, 0, {}},
    };
    for (const Case& c : cases) {
        const auto out = VelarionAdapter::toPlaybackEvent(c.in);
        ASSERT_EQ(out.has_value(), c.type.has_value()) << c.what;
        if (!out)
            continue;
        EXPECT_EQ(out->type, *c.type) << c.what;
        EXPECT_EQ(out->minute, c.minute) << c.what;
        EXPECT_EQ(out->description, c.description) << c.what;
        EXPECT_EQ(out->side, "away") << c.what;
        // The player name passes through unchanged, and playerOut is never set, not even for
        // substitutions.
        EXPECT_EQ(out->player, c.in.playerName) << c.what;
        EXPECT_FALSE(out->playerOut.has_value()) << c.what;
    }
}

// minute plus extra minutes past the int range is held at int max, and a huge negative minute is
// held at int min.
TEST(VelarionAdapter, AbsurdMinutesAreHeldAtTheEdgeOfAnInt) {
    EXPECT_EQ(VelarionAdapter::toPlaybackEvent(zuv(std::numeric_limits<qint64>::max(), "Goal", {}, {}, {}, 5))
                  ->minute,
              std::numeric_limits<int>::max());
    EXPECT_EQ(VelarionAdapter::toPlaybackEvent(zuv(std::numeric_limits<qint64>::min(), "Goal"))->minute,
              std::numeric_limits<int>::min());
}

TEST(VelarionAdapter, TeamsGetCodeShieldAndFixedColours) {
    struct Case {
        QString name;
        std::optional<QString> logo;
        QString code;
        QString shield;
    };
    // The code is the first three characters upper-cased, spaces included ("FC ", "AC "), while
    // shorter names are kept whole ("FC", "ÑU"). A recognised club gets its own shield even when a
    // logo is given. Otherwise a non-empty logo gives "remote:" plus the logo URL, and an empty or
    // absent logo gives shield_generic.
    const Case cases[] = {
        {"Paris Saint-Germain", "http://l/1.png", "PAR", "shield_psg"},
        {"PSG", {}, "PSG", "shield_psg"},
        {"ARSENAL FC", "http://l/2.png", "ARS", "shield_arsenal"},
        {"Real Madrid", {}, "REA", "shield_real_madrid"},
        {"FC Bayern München", {}, "FC ", "shield_bayern"},
        {"Man City", {}, "MAN", "shield_manchester_city"},
        {"Manchester City", {}, "MAN", "shield_manchester_city"},
        {"Inter Milan", {}, "INT", "shield_inter"},
        {"AC Milan", {}, "AC ", "shield_milan"},
        {"Club Atlético de Madrid", {}, "CLU", "shield_atletico_madrid"},
        {"Internacional", {}, "INT", "shield_inter"},
        {"Brasil", "http://127.0.0.1:47615/api/logos/7.png", "BRA",
         "remote:http://127.0.0.1:47615/api/logos/7.png"},
        {"Alemania", QString(), "ALE", "shield_generic"},
        {"Sevilla", {}, "SEV", "shield_generic"},
        {"fc", {}, "FC", "shield_generic"},
        {"ñu", {}, "ÑU", "shield_generic"},
    };
    for (const Case& c : cases) {
        // The primary colour is whatever hex is passed in; secondary and shorts are always
        // "FFFFFF".
        for (const QString& hex : {QStringLiteral("FFFFFF"), QStringLiteral("DC052D")}) {
            const auto team = VelarionAdapter::makeTeam(c.name, c.logo, hex);
            EXPECT_EQ(team.code, c.code) << c.name.toStdString();
            EXPECT_EQ(team.displayName, c.name);
            EXPECT_EQ(team.shieldName, c.shield) << c.name.toStdString();
            EXPECT_EQ(team.primaryHex, hex);
            EXPECT_EQ(team.secondaryHex, "FFFFFF");
            EXPECT_EQ(team.shortsHex, "FFFFFF");
            // Formation, coach and lineup are left unset.
            EXPECT_FALSE(team.formation || team.coach || team.lineup);
        }
    }
}

TEST(VelarionAdapter, AFixtureBecomesAMatchDocumentThatOnlyDiffersInItsCaptureTime) {
    // Gives the adapter a fixed clock for the capture time, which p.advance moves forward.
    VirtualPlatform p; // 2026-05-28 18:00:00 UTC
    FixtureDetailResponse detail;
    detail.fixture.fixtureId = 1544371;
    detail.fixture.homeName = QStringLiteral("Paris Saint-Germain");
    detail.fixture.awayName = QStringLiteral("Sevilla");
    detail.fixture.awayLogo = QStringLiteral("http://l/s.png");
    detail.fixture.statusShort = QStringLiteral("2H");
    detail.fixture.goalsHome = 2;
    // A VAR event and an identical goal given twice test dropping and de-duplication separately.
    detail.events = {zuv(27, "Goal", "Normal Goal", "Ruiz"), zuv(50, "Var"),
                     zuv(27, "Goal", "Normal Goal", "Ruiz"), zuv(80, "Card", "Yellow Card", "B")};

    const PlaybackMatch first = VelarionAdapter::toPlaybackMatch(detail);
    // The match id is the fixture id prefixed with "zuv-".
    EXPECT_EQ(first.meta.id, "zuv-1544371");
    EXPECT_EQ(first.meta.date, "") << "no kick-off, empty date";
    EXPECT_EQ(first.meta.competition, "");
    EXPECT_EQ(first.meta.source, "Velarion ZUV");
    EXPECT_EQ(first.meta.sourceCapturedAt, "2026-05-28T18:00:00Z");
    EXPECT_FALSE(first.meta.stadium || first.meta.attendance || first.meta.referee);
    EXPECT_EQ(first.finalScore.home, 2);
    EXPECT_EQ(first.finalScore.away, 0) << "a missing score counts 0";
    EXPECT_EQ(first.teams.home.shieldName, "shield_psg");
    EXPECT_EQ(first.teams.home.primaryHex, "FFFFFF");
    EXPECT_EQ(first.teams.away.shieldName, "remote:http://l/s.png");
    // Home always gets "FFFFFF" and away "DC052D" as primary colours, whatever the teams are.
    EXPECT_EQ(first.teams.away.primaryHex, "DC052D");
    ASSERT_EQ(first.events.size(), 3) << "VAR dropped, duplicates kept";
    EXPECT_EQ(first.events[0], first.events[1]);
    EXPECT_EQ(first.events[2].type, EventType::yellowCard);

    // Moving on 61.5 s shows as 1 min 1 s later in the stamp; the half second is dropped at whole
    // seconds.
    p.advance(61.5);
    PlaybackMatch second = VelarionAdapter::toPlaybackMatch(detail);
    EXPECT_EQ(second.meta.sourceCapturedAt, "2026-05-28T18:01:01Z");
    // Copying the first stamp over lets the equality below compare every other field.
    second.meta.sourceCapturedAt = first.meta.sourceCapturedAt;
    EXPECT_EQ(second, first);

    // The document round-trips through the recorded-match decoder the playback engine uses.
    const auto decoded = PlaybackMatch::decode(first.encode());
    ASSERT_TRUE(decoded.ok()) << decoded.error().description.toStdString();
    EXPECT_EQ(decoded.value(), first);

    detail.events = {zuv(50, "Var"), zuv(51, "penalty shootout")};
    // When every event is of a dropped kind, the match still converts, with an empty event list.
    EXPECT_TRUE(VelarionAdapter::toPlaybackMatch(detail).events.isEmpty());
}
