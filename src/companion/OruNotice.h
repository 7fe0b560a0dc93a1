#pragma once

#include "companion/OruState.h"
#include "platform/JsonReader.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// Where a notice comes from. Only the calendar and the task lists produce notices today;
// the others are there for sources that can be registered later.
enum class NoticeSource { reminders, calendar, outreachAgent, assistantMemory, manual, selfCare };

QString toText(NoticeSource source);
std::optional<NoticeSource> noticeSourceFromText(const QString& text);
// The symbol a notice row shows for the source ("checklist", "calendar", ...).
QString iconName(NoticeSource source);
const QList<NoticeSource>& allNoticeSources();

// One short item the mascot can bring to the user's attention. Only `dismissed` changes
// after construction.
struct OruNotice {
    QUuid id = QUuid::createUuid();
    NoticeSource source = NoticeSource::manual;
    QString title;
    QString body;
    OruState::Urgency urgency = OruState::Urgency::low;
    // Now (the process clock) when made through make().
    QDateTime createdAt;
    std::optional<QDateTime> scheduledFor;
    std::optional<QString> actionLabel;
    std::optional<QUrl> actionURL;
    bool dismissed = false;

    bool operator==(const OruNotice&) const = default;

    // A new notice with a fresh random id, created now.
    static OruNotice make(NoticeSource source, QString title, QString body, OruState::Urgency urgency,
                          std::optional<QDateTime> scheduledFor, std::optional<QString> actionLabel,
                          std::optional<QUrl> actionURL);

    static OruNotice decode(const platform::JsonReader& reader);
    QJsonObject toJsonObject() const;
    static platform::Result<OruNotice> fromJson(const QByteArray& bytes);
    QByteArray toJson() const;
};

size_t qHash(const OruNotice& notice, size_t seed = 0);
