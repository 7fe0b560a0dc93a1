#include "companion/LocalCalendarSource.h"

#include "companion/OruStorage.h"

void LocalCalendarSource::requestAccess(AccessCompletion done) {
    done(allowed());
}

bool LocalCalendarSource::allowed() {
    return OruStorage::shared().noticesEnabled();
}
