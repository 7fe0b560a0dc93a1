#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// One recorded match as the substitute service offers it: the document it replays and the
// ids and league data a real provider attaches to a fixture. The ids are stable: clients
// keep fixture ids in their settings and address logos by team id.
struct ZuvCatalogueEntry {
    // Name of the recorded document in the "matches" resources.
    QString matchId;
    qint64 fixtureId = 0;
    qint64 leagueId = 0;
    QString leagueName;
    QString leagueCountry;
    qint64 homeId = 0;
    QString homeName;
    qint64 awayId = 0;
    QString awayName;
};

namespace ZuvCatalogue {

// In schedule order: the hour's slot number picks an entry by its position here.
const QList<ZuvCatalogueEntry>& entries();

const ZuvCatalogueEntry* byFixtureId(qint64 fixtureId);

// Where a team plays first in the catalogue, which names the document its shield comes from.
struct TeamAppearance {
    const ZuvCatalogueEntry* entry = nullptr;
    bool home = true;
};
std::optional<TeamAppearance> byTeamId(qint64 teamId);

} // namespace ZuvCatalogue
