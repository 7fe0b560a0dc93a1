#pragma once

#include "service/ZuvCatalogue.h"
#include "service/ZuvSchedule.h"

// The bundled service's fixture PSG 2–1 Arsenal, which the live-path tests follow.
constexpr qint64 psgArsenal = 1544371;

// The kick-off of the first showing of `fixtureId` on the bundled service after `from`.
inline double nextKickoff(qint64 fixtureId, double from) {
    const QList<ZuvCatalogueEntry>& entries = ZuvCatalogue::entries();
    const int n = int(entries.size());
    for (qint64 slot = ZuvSchedule::slotAt(from) + 1;; ++slot) {
        if (entries[ZuvSchedule::showingOfSlot(slot, n).entryIndex].fixtureId == fixtureId)
            return double(ZuvSchedule::showingOfSlot(slot, n).kickoff());
    }
}
