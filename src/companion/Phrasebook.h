#pragma once

#include "companion/OruNotice.h"
#include "companion/Personality.h"

#include <QDateTime>
#include <QString>

// The short Spanish sentences the mascot says, chosen by the personality's tone (and, for
// pending items, its verbosity), the hour and the user's name. Deterministic: the same
// personality, hour and name always give the same sentence.
class Phrasebook {
public:
    enum class Slot { morning, afternoon, evening, night };

    explicit Phrasebook(Personality personality) : personality_(std::move(personality)) {}

    const Personality& personality() const { return personality_; }

    // The slot of the hour of `date` in the local time zone.
    static Slot slot(const QDateTime& date);

    QString greeting(const QDateTime& date, const QString& userName) const;
    // Now, by the process clock.
    QString greeting(const QString& userName) const;
    QString singleNotice(const OruNotice& notice) const;
    QString multipleNotices(int count) const;
    QString allClear() const;
    QString quietHoursActive() const;

private:
    Personality personality_;
};
