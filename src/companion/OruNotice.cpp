#include "companion/OruNotice.h"

#include "companion/JsonCoding.h"
#include "companion/UuidText.h"
#include "platform/Clock.h"
#include "platform/EnumText.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <cmath>

namespace {

constexpr EnumTextTable<NoticeSource, 6> sourceTexts{{
    {NoticeSource::reminders, QLatin1String("reminders")},
    {NoticeSource::calendar, QLatin1String("calendar")},
    {NoticeSource::outreachAgent, QLatin1String("outreachAgent")},
    {NoticeSource::assistantMemory, QLatin1String("assistantMemory")},
    {NoticeSource::manual, QLatin1String("manual")},
    {NoticeSource::selfCare, QLatin1String("selfCare")},
}};

constexpr EnumTextTable<NoticeSource, 6> sourceIcons{{
    {NoticeSource::reminders, QLatin1String("checklist")},
    {NoticeSource::calendar, QLatin1String("calendar")},
    {NoticeSource::outreachAgent, QLatin1String("text.bubble")},
    {NoticeSource::assistantMemory, QLatin1String("brain")},
    {NoticeSource::manual, QLatin1String("hand.raised")},
    {NoticeSource::selfCare, QLatin1String("leaf")},
}};

namespace key {
const QString id = QStringLiteral("id");
const QString source = QStringLiteral("source");
const QString title = QStringLiteral("title");
const QString body = QStringLiteral("body");
const QString urgency = QStringLiteral("urgency");
const QString createdAt = QStringLiteral("createdAt");
const QString scheduledFor = QStringLiteral("scheduledFor");
const QString actionLabel = QStringLiteral("actionLabel");
const QString actionURL = QStringLiteral("actionURL");
const QString dismissed = QStringLiteral("dismissed");
} // namespace key

// An absent value and a present one must not hash alike just because the present one
// happens to hash to the seed.
template <class T> size_t hashOptional(size_t seed, const std::optional<T>& value) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace

QString toText(NoticeSource source) {
    return enumText(sourceTexts, source);
}

std::optional<NoticeSource> noticeSourceFromText(const QString& text) {
    return enumFromText(sourceTexts, text);
}

QString iconName(NoticeSource source) {
    return enumText(sourceIcons, source);
}

const QList<NoticeSource>& allNoticeSources() {
    static const QList<NoticeSource> sources{NoticeSource::reminders,     NoticeSource::calendar,
                                             NoticeSource::outreachAgent, NoticeSource::assistantMemory,
                                             NoticeSource::manual,        NoticeSource::selfCare};
    return sources;
}

OruNotice OruNotice::make(NoticeSource source, QString title, QString body, OruState::Urgency urgency,
                          std::optional<QDateTime> scheduledFor, std::optional<QString> actionLabel,
                          std::optional<QUrl> actionURL) {
    OruNotice notice;
    notice.id = QUuid::createUuid();
    notice.source = source;
    notice.title = std::move(title);
    notice.body = std::move(body);
    notice.urgency = urgency;
    // Whole milliseconds, as the JSON form keeps them, so that a notice survives a round trip.
    notice.createdAt =
        QDateTime::fromMSecsSinceEpoch(std::llround(platform::Clock::shared().now() * 1000.0), Qt::UTC);
    notice.scheduledFor = std::move(scheduledFor);
    notice.actionLabel = std::move(actionLabel);
    notice.actionURL = std::move(actionURL);
    notice.dismissed = false;
    return notice;
}

OruNotice OruNotice::decode(const platform::JsonReader& reader) {
    OruNotice notice;

    const QString idText = reader.string(key::id);
    const auto id = uuidFromText(idText);
    if (!id)
        throw platform::DecodeError(reader.pathOf(key::id),
                                    QStringLiteral("UUID no válido «") + idText + QStringLiteral("»"));
    notice.id = *id;

    notice.source = reader.enumeration<NoticeSource>(key::source, noticeSourceFromText);
    notice.title = reader.string(key::title);
    notice.body = reader.string(key::body);

    const qint64 level = reader.integer(key::urgency);
    const auto urgency = OruState::urgencyFromInteger(level);
    if (!urgency)
        throw platform::DecodeError(reader.pathOf(key::urgency),
                                    QStringLiteral("urgencia fuera de 0...3: ") + QString::number(level));
    notice.urgency = *urgency;

    notice.createdAt = dateFromReferenceSeconds(reader.number(key::createdAt), reader.pathOf(key::createdAt));
    if (auto seconds = reader.optionalNumber(key::scheduledFor))
        notice.scheduledFor = dateFromReferenceSeconds(*seconds, reader.pathOf(key::scheduledFor));
    notice.actionLabel = reader.optionalString(key::actionLabel);
    if (auto text = reader.optionalString(key::actionURL)) {
        // The button opens whatever this names; text that is no URL must not reach it. Nor may
        // half a character (an unpaired surrogate), which the URL class takes and writes back
        // as bytes that read as another address.
        // The URL is kept as it reads back from its written form (a "#" inside the fragment is
        // written "%23"), so that a notice stored and read again is the same notice; a URL whose
        // written form reads as another is refused.
        const QUrl url(*text, QUrl::StrictMode);
        const QString written = url.toString(QUrl::FullyEncoded);
        const QUrl canonical(written, QUrl::StrictMode);
        if (!text->isValidUtf16() || !url.isValid() || url.scheme().isEmpty() || !canonical.isValid() ||
            canonical.toString(QUrl::FullyEncoded) != written)
            throw platform::DecodeError(reader.pathOf(key::actionURL),
                                        QStringLiteral("URL no válida «") + *text + QStringLiteral("»"));
        notice.actionURL = canonical;
    }
    notice.dismissed = reader.boolean(key::dismissed);
    return notice;
}

QJsonObject OruNotice::toJsonObject() const {
    QJsonObject object{
        {key::id, uuidText(id)},
        {key::source, toText(source)},
        {key::title, title},
        {key::body, body},
        {key::urgency, OruState::integerValue(urgency)},
        {key::createdAt, referenceSeconds(createdAt)},
        {key::dismissed, dismissed},
    };
    if (scheduledFor)
        object.insert(key::scheduledFor, referenceSeconds(*scheduledFor));
    platform::insertIfPresent(object, key::actionLabel, actionLabel);
    if (actionURL)
        object.insert(key::actionURL, actionURL->toString(QUrl::FullyEncoded));
    return object;
}

platform::Result<OruNotice> OruNotice::fromJson(const QByteArray& bytes) {
    return platform::decodeWith<OruNotice>(
        QStringLiteral("OruNotice"), [&] { return decode(platform::JsonReader::parseDocument(bytes)); });
}

QByteArray OruNotice::toJson() const {
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}

size_t qHash(const OruNotice& notice, size_t seed) {
    seed = qHashMulti(seed, notice.id, static_cast<int>(notice.source), notice.title, notice.body,
                      OruState::integerValue(notice.urgency), notice.createdAt);
    seed = hashOptional(seed, notice.scheduledFor);
    seed = hashOptional(seed, notice.actionLabel);
    seed = hashOptional(seed, notice.actionURL);
    return qHash(notice.dismissed, seed);
}
