#include "companion/OruStorage.h"

#include "companion/UuidText.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

template <class T> std::optional<T> decodeStored(const std::optional<QByteArray>& bytes, const QString& key) {
    if (!bytes)
        return std::nullopt;
    auto result = T::fromJson(*bytes);
    if (!result) {
        platform::log(QStringLiteral("[OruStorage] no se pudo leer ") + key + QStringLiteral(": ") +
                      result.error().description);
        return std::nullopt;
    }
    return std::move(result).value();
}

} // namespace

OruStorage::OruStorage() {
    recordFirstLaunch();
}

OruStorage::OruStorage(platform::DefaultsStore& defaults) : defaults_(&defaults) {
    recordFirstLaunch();
}

OruStorage& OruStorage::shared() {
    static OruStorage storage;
    return storage;
}

platform::DefaultsStore& OruStorage::defaults() const {
    return defaults_ ? *defaults_ : platform::DefaultsStore::standard();
}

void OruStorage::recordFirstLaunch() {
    if (!defaults().hasObject(Key::firstLaunchDate))
        defaults().setDate(Key::firstLaunchDate, platform::Clock::shared().localNow());
}

std::optional<Personality> OruStorage::loadPersonality() const {
    return decodeStored<Personality>(defaults().bytesValue(Key::personality), Key::personality);
}

void OruStorage::savePersonality(const Personality& personality) {
    defaults().setBytes(Key::personality, personality.toJson());
}

QSet<QUuid> OruStorage::dismissedNoticeIDs() const {
    QSet<QUuid> ids;
    const auto texts = defaults().stringListValue(Key::dismissedNotices);
    if (!texts)
        return ids;
    for (const QString& text : *texts)
        if (auto id = uuidFromText(text))
            ids.insert(*id);
    return ids;
}

void OruStorage::markDismissed(const QUuid& id) {
    QSet<QUuid> ids = dismissedNoticeIDs();
    ids.insert(id);
    QStringList texts;
    texts.reserve(ids.size());
    for (const QUuid& each : std::as_const(ids))
        texts.append(uuidText(each));
    // A set has no order of its own; sorting keeps the stored file stable between writes.
    texts.sort();
    defaults().setStringList(Key::dismissedNotices, texts);
}

QString OruStorage::userName() const {
    return defaults().stringValue(Key::userName).value_or(QString());
}

void OruStorage::setUserName(const QString& name) {
    defaults().setString(Key::userName, name);
}

qint64 OruStorage::openCount() const {
    return defaults().integerValue(Key::openCount).value_or(0);
}

void OruStorage::setOpenCount(qint64 count) {
    defaults().setInteger(Key::openCount, count);
}

void OruStorage::incrementOpenCount() {
    const qint64 count = openCount();
    // A count at the very top stays there rather than overflowing.
    setOpenCount(count < std::numeric_limits<qint64>::max() ? count + 1 : count);
}

std::optional<OruMood> OruStorage::loadMood() const {
    return decodeStored<OruMood>(defaults().bytesValue(Key::mood), Key::mood);
}

void OruStorage::saveMood(const OruMood& mood) {
    defaults().setBytes(Key::mood, mood.toJson());
}

std::optional<QString> OruStorage::loadSkinID() const {
    return defaults().stringValue(Key::skinID);
}

void OruStorage::saveSkinID(const QString& id) {
    defaults().setString(Key::skinID, id);
}

bool OruStorage::futbolOruMode() const {
    return defaults().boolValue(Key::futbolMode).value_or(false);
}

void OruStorage::setFutbolOruMode(bool enabled) {
    defaults().setBool(Key::futbolMode, enabled);
}

QString OruStorage::favoriteTeamCode() const {
    return defaults().stringValue(Key::favoriteTeam).value_or(QString());
}

void OruStorage::setFavoriteTeamCode(const QString& code) {
    defaults().setString(Key::favoriteTeam, code);
}

bool OruStorage::soundEffectsEnabled() const {
    return defaults().boolValue(Key::soundFX).value_or(true);
}

void OruStorage::setSoundEffectsEnabled(bool enabled) {
    defaults().setBool(Key::soundFX, enabled);
}

bool OruStorage::ambientSoundEnabled() const {
    return defaults().boolValue(Key::ambientSound).value_or(false);
}

void OruStorage::setAmbientSoundEnabled(bool enabled) {
    defaults().setBool(Key::ambientSound, enabled);
}

QString OruStorage::selectedMatchID() const {
    return defaults().stringValue(Key::selectedMatch).value_or(defaultSelectedMatchID);
}

void OruStorage::setSelectedMatchID(const QString& id) {
    defaults().setString(Key::selectedMatch, id);
}

bool OruStorage::noticesEnabled() const {
    return defaults().boolValue(Key::noticesEnabled).value_or(false);
}

void OruStorage::setNoticesEnabled(bool enabled) {
    defaults().setBool(Key::noticesEnabled, enabled);
}

bool OruStorage::goalAlertsLive() const {
    return defaults().boolValue(Key::goalAlertsLive).value_or(true);
}

void OruStorage::setGoalAlertsLive(bool enabled) {
    defaults().setBool(Key::goalAlertsLive, enabled);
}

bool OruStorage::goalAlertsRecorded() const {
    return defaults().boolValue(Key::goalAlertsRecorded).value_or(false);
}

void OruStorage::setGoalAlertsRecorded(bool enabled) {
    defaults().setBool(Key::goalAlertsRecorded, enabled);
}

bool OruStorage::followFavoriteTeam() const {
    return defaults().boolValue(Key::followFavoriteTeam).value_or(false);
}

void OruStorage::setFollowFavoriteTeam(bool enabled) {
    defaults().setBool(Key::followFavoriteTeam, enabled);
}
