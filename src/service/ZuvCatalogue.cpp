/*
 * Holds the fixed list of recorded matches the service replays, with the ids and league data a
 * provider would attach, and finds entries by fixture id or by team id. The list is built once on
 * first use and lives for the rest of the program, so the pointers the lookups return stay valid.
 */
#include "service/ZuvCatalogue.h"

namespace ZuvCatalogue {

namespace {
// Team and league ids of the service's own numbering; a team keeps its id in every fixture.
constexpr qint64 germany = 3101, spain = 3102, brazil = 3103;
constexpr qint64 manchesterCity = 3201, chelsea = 3202, realMadrid = 3203, liverpool = 3204,
                 parisSaintGermain = 3205, arsenal = 3206;
constexpr qint64 championsLeague = 901, euro = 902, worldCup = 903;

// Turns the UTF-8 literals into QString fields, in the declaration order of ZuvCatalogueEntry.
ZuvCatalogueEntry entry(const char* matchId, qint64 fixtureId, qint64 leagueId, const char* leagueName,
                        const char* leagueCountry, qint64 homeId, const char* homeName, qint64 awayId,
                        const char* awayName) {
    return ZuvCatalogueEntry{QString::fromUtf8(matchId),
                             fixtureId,
                             leagueId,
                             QString::fromUtf8(leagueName),
                             QString::fromUtf8(leagueCountry),
                             homeId,
                             QString::fromUtf8(homeName),
                             awayId,
                             QString::fromUtf8(awayName)};
}
} // namespace

const QList<ZuvCatalogueEntry>& entries() {
    // A function-local static, so the list is built once even when several request threads call at
    // the same time, as C++ guarantees for such initialization.
    static const QList<ZuvCatalogueEntry> all{
        entry("psg_vs_ars_2025_05_07", 1544371, championsLeague, "UEFA Champions League", "Europe",
              parisSaintGermain, "Paris Saint-Germain", arsenal, "Arsenal"),
        entry("rma_vs_liv_2018_05_26", 1318526, championsLeague, "UEFA Champions League", "Europe",
              realMadrid, "Real Madrid", liverpool, "Liverpool"),
        entry("ale_vs_esp_2008_06_29", 1208629, euro, "Euro Championship", "Europe", germany, "Germany",
              spain, "Spain"),
        entry("mci_vs_che_2021_05_29", 1421529, championsLeague, "UEFA Champions League", "Europe",
              manchesterCity, "Manchester City", chelsea, "Chelsea"),
        entry("bra_vs_ale_2014_07_08", 1214708, worldCup, "World Cup", "World", brazil, "Brazil", germany,
              "Germany"),
    };
    return all;
}

// A linear scan over the few entries. An unknown id gives null.
const ZuvCatalogueEntry* byFixtureId(qint64 fixtureId) {
    for (const ZuvCatalogueEntry& e : entries()) {
        if (e.fixtureId == fixtureId)
            return &e;
    }
    return nullptr;
}

// The first entry in list order where the team plays wins, with the home side checked before the
// away side. A team listed twice, such as `germany`, resolves to its earlier entry.
std::optional<TeamAppearance> byTeamId(qint64 teamId) {
    for (const ZuvCatalogueEntry& e : entries()) {
        if (e.homeId == teamId)
            return TeamAppearance{&e, true};
        if (e.awayId == teamId)
            return TeamAppearance{&e, false};
    }
    return std::nullopt;
}

} // namespace ZuvCatalogue
