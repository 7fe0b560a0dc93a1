#pragma once

#include "live/VelarionRecords.h"
#include "match/PlaybackMatch.h"
#include "service/ZuvCatalogue.h"
#include "service/ZuvSchedule.h"

#include <QList>
#include <QString>
#include <optional>

// The records of one showing of a catalogue match at a given instant: its status and clock,
// and the goals, cards and substitutions of the recorded match whose minute it has reached.
namespace ZuvFixtures {

struct Context {
    double now = 0;
    // Absolute URL that a team id and ".png" complete into the team's logo.
    QString logoBase;
};

QString logoUrl(const QString& logoBase, qint64 teamId);

// Goals, cards and substitutions as the service's cache stores them; nothing for the other
// kinds. A minute past 90 is told as 90 plus added minutes.
std::optional<ZUVEvent> toZuvEvent(const PlaybackEvent& event);
// In minute order (the document's order among equal minutes).
QList<ZUVEvent> eventsSoFar(const PlaybackMatch& match, const ZuvSchedule::Showing& showing, double now);

// `match` may be null only for a showing that has not kicked off: it needs no document.
FixtureSummary summary(const ZuvCatalogueEntry& entry, const ZuvSchedule::Showing& showing,
                       const PlaybackMatch* match, const Context& context);
FixtureDetailResponse detail(const ZuvCatalogueEntry& entry, const ZuvSchedule::Showing& showing,
                             const PlaybackMatch& match, const Context& context);

} // namespace ZuvFixtures
