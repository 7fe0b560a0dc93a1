#pragma once

#include "companion/OruMood.h"
#include "companion/Personality.h"
#include "platform/DefaultsStore.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// The application's user settings and the companion's memory, kept between runs.
// Every read goes to the store at the moment of the call and every write goes to it
// at once; a stored value of another kind than expected reads as absent.
class OruStorage {
public:
    // Every key carries a version suffix so that a changed layout can move to a new key.
    struct Key {
        static inline const QString firstLaunchDate = QStringLiteral("oru.firstLaunchDate.v1");
        static inline const QString personality = QStringLiteral("oru.personality.v1");
        static inline const QString dismissedNotices = QStringLiteral("oru.dismissedNotices.v1");
        static inline const QString userName = QStringLiteral("oru.userName.v1");
        static inline const QString openCount = QStringLiteral("oru.openCount.v1");
        static inline const QString mood = QStringLiteral("oru.mood.v1");
        static inline const QString skinID = QStringLiteral("oru.skinID.v1");
        static inline const QString futbolMode = QStringLiteral("oru.futbolMode.v1");
        static inline const QString favoriteTeam = QStringLiteral("oru.favoriteTeam.v1");
        static inline const QString soundFX = QStringLiteral("oru.soundFX.v1");
        static inline const QString ambientSound = QStringLiteral("oru.ambientSound.v2");
        static inline const QString selectedMatch = QStringLiteral("oru.selectedMatch.v1");
        static inline const QString noticesEnabled = QStringLiteral("oru.noticesEnabled.v1");
        static inline const QString goalAlertsLive = QStringLiteral("oru.goalAlertsLive.v1");
        static inline const QString goalAlertsRecorded = QStringLiteral("oru.goalAlertsRecorded.v1");
        static inline const QString followFavoriteTeam = QStringLiteral("oru.followFavoriteTeam.v1");
    };

    static inline const QString defaultSelectedMatchID = QStringLiteral("rm_vs_bayern_2026_05_28");

    // Over the process's standard store, looked up at every access so that a store
    // installed later (a test's) is the one used.
    OruStorage();
    explicit OruStorage(platform::DefaultsStore& defaults);

    static OruStorage& shared();

    // Nothing when absent or undecodable; the caller falls back to its own default.
    std::optional<Personality> loadPersonality() const;
    void savePersonality(const Personality& personality);

    // Empty unless the stored value is a list of strings; strings that are no UUID are skipped.
    QSet<QUuid> dismissedNoticeIDs() const;
    void markDismissed(const QUuid& id);

    QString userName() const;
    void setUserName(const QString& name);

    qint64 openCount() const;
    void setOpenCount(qint64 count);
    void incrementOpenCount();

    std::optional<OruMood> loadMood() const;
    void saveMood(const OruMood& mood);

    std::optional<QString> loadSkinID() const;
    void saveSkinID(const QString& id);

    bool futbolOruMode() const;
    void setFutbolOruMode(bool enabled);

    // A team code; empty for a neutral fan.
    QString favoriteTeamCode() const;
    void setFavoriteTeamCode(const QString& code);

    // The one switch that is on until the user turns it off.
    bool soundEffectsEnabled() const;
    void setSoundEffectsEnabled(bool enabled);

    bool ambientSoundEnabled() const;
    void setAmbientSoundEnabled(bool enabled);

    QString selectedMatchID() const;
    void setSelectedMatchID(const QString& id);

    // The user's leave to read the desktop's calendars and task lists. Off until the user
    // turns it on: nothing of theirs is read without it.
    bool noticesEnabled() const;
    void setNoticesEnabled(bool enabled);

    // A desktop notification for every goal: on for live matches, off for recorded ones,
    // until the user says otherwise.
    bool goalAlertsLive() const;
    void setGoalAlertsLive(bool enabled);
    bool goalAlertsRecorded() const;
    void setGoalAlertsRecorded(bool enabled);

    // Load the favourite team's fixture by itself as soon as it is live. Off by default.
    bool followFavoriteTeam() const;
    void setFollowFavoriteTeam(bool enabled);

private:
    platform::DefaultsStore& defaults() const;
    void recordFirstLaunch();

    // Null: the standard store of the moment.
    platform::DefaultsStore* defaults_ = nullptr;
};
