/*
 * Tests notice sources and notices: source names and icons, how OruNotice::make fills a notice,
 * its JSON form, the decoding rules, and the coverage of equality and hashing. Each test makes a
 * VirtualPlatform first, because make takes its creation time from the virtual clock, which the
 * expected values rely on. Encoded objects are checked member by member. Objects altered by hand
 * go to fromJson, which must refuse bad ones and name the member at fault.
 */
#include "companion/OruNotice.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using Urgency = OruState::Urgency;

namespace {

// Qt::UTC times, so expected values do not depend on the machine's time zone.
QDateTime utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Seconds since 2001-01-01 00:00:00 UTC.
double referenceSecondsOf(const QDateTime& date) {
    // Subtracting the seconds between the two epochs turns a Unix count into the 2001-based count
    // that the JSON form uses.
    return static_cast<double>(date.toSecsSinceEpoch()) - 978307200.0;
}

// Every optional member is set, so the encoded form holds all ten members.
OruNotice fullNotice() {
    return OruNotice::make(NoticeSource::calendar, QStringLiteral("Reunión"),
                           QStringLiteral("Reunión · en 12 min"), Urgency::high, utc(2026, 5, 28, 18, 12),
                           QStringLiteral("Ver en Calendar"), QUrl(QStringLiteral("ical://")));
}

QJsonObject objectOf(const OruNotice& notice) {
    return QJsonDocument::fromJson(notice.toJson()).object();
}

// Compact bytes, the form handed to fromJson after a test edits an object by hand.
QByteArray bytesOf(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(NoticeSource, EveryCaseHasItsTextAndIcon) {
    struct Case {
        NoticeSource source;
        const char* text;
        const char* icon;
    };
    const Case cases[] = {
        {NoticeSource::reminders, "reminders", "checklist"},
        {NoticeSource::calendar, "calendar", "calendar"},
        {NoticeSource::outreachAgent, "outreachAgent", "text.bubble"},
        {NoticeSource::assistantMemory, "assistantMemory", "brain"},
        {NoticeSource::manual, "manual", "hand.raised"},
        {NoticeSource::selfCare, "selfCare", "leaf"},
    };
    QList<NoticeSource> listed;
    for (const Case& c : cases) {
        EXPECT_EQ(toText(c.source), QString::fromLatin1(c.text));
        EXPECT_EQ(iconName(c.source), QString::fromLatin1(c.icon));
        // Each text must read back as its source, and allNoticeSources must list them in this
        // table's order.
        EXPECT_EQ(noticeSourceFromText(QString::fromLatin1(c.text)), c.source);
        listed.append(c.source);
    }
    EXPECT_EQ(allNoticeSources(), listed);
    // Matching is exact: a capitalised name, an icon name and the empty string all read as no
    // source.
    for (const char* unknown : {"", "Calendar", "checklist", "birthday"})
        EXPECT_FALSE(noticeSourceFromText(QString::fromLatin1(unknown)).has_value()) << unknown;
}

TEST(OruNotice, MakeGivesAFreshIdAndTheClocksNow) {
    VirtualPlatform p;
    // The 0.25 s advance shows that createdAt keeps milliseconds: the expected value is the
    // virtual clock's start plus 250 ms.
    p.clock.advance(0.25);
    const OruNotice first = fullNotice();
    const OruNotice second = fullNotice();
    // Two calls at the same instant still get different ids.
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(first.id.isNull());
    EXPECT_EQ(first.createdAt, QDateTime::fromMSecsSinceEpoch(1779991200250, Qt::UTC));
    EXPECT_FALSE(first.dismissed);
    EXPECT_EQ(first.scheduledFor, utc(2026, 5, 28, 18, 12));
}

TEST(OruNotice, JsonFormRoundTripsWithDatesAsSecondsSince2001) {
    VirtualPlatform p;
    const OruNotice notice = fullNotice();
    const QJsonObject object = objectOf(notice);

    // The id is written without braces and in upper case.
    EXPECT_EQ(object.value("id").toString(), notice.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(object.value("source").toString(), QStringLiteral("calendar"));
    EXPECT_EQ(object.value("title").toString(), QStringLiteral("Reunión"));
    EXPECT_EQ(object.value("body").toString(), QStringLiteral("Reunión · en 12 min"));
    // Urgency is written as its integer, and high is 3.
    EXPECT_EQ(object.value("urgency").toInt(-1), 3);
    // createdAt is the virtual clock's start, held in the JSON as seconds since 2001.
    EXPECT_EQ(object.value("createdAt").toDouble(), referenceSecondsOf(utc(2026, 5, 28, 18)));
    EXPECT_EQ(object.value("scheduledFor").toDouble(), referenceSecondsOf(utc(2026, 5, 28, 18, 12)));
    EXPECT_EQ(object.value("actionLabel").toString(), QStringLiteral("Ver en Calendar"));
    EXPECT_EQ(object.value("actionURL").toString(), QStringLiteral("ical://"));
    EXPECT_EQ(object.value("dismissed"), QJsonValue(false));

    OruNotice dismissed = notice;
    dismissed.dismissed = true;
    // A URL with a non-ASCII character and spaces, together with the changed flag, must also
    // survive the round trip.
    dismissed.actionURL = QUrl(QStringLiteral("https://example.org/partido?día=28 de mayo"));
    for (const OruNotice& original : {notice, dismissed}) {
        const auto decoded = OruNotice::fromJson(original.toJson());
        ASSERT_TRUE(decoded.ok()) << decoded.error().description.toStdString();
        EXPECT_EQ(*decoded, original);
        // Equal notices must hash equally, checked on the decoded copy.
        EXPECT_EQ(qHash(*decoded), qHash(original));
    }
}

// A URL written by someone else in a form of its own reads as the notice that is stored and
// read again: "#" inside a fragment came back as "%23" and made another notice (found by the
// notice fuzz target, the first URL below).
TEST(OruNotice, AnActionUrlReadsTheSameOnceStoredAndReadAgain) {
    VirtualPlatform p;
    QJsonObject object = objectOf(fullNotice());
    // Each URL is read, written and read again. The second reading is compared with the first, not
    // with the raw text, so the test is that a stored notice reads back as itself.
    for (const char* url : {"i:/##########/", "https://example.org/partido?d%C3%ADa=28%20de%20mayo#a#b",
                            "ical://", "x-apple-reminderkit://REMCDReminder/abc"}) {
        object.insert(QStringLiteral("actionURL"), QString::fromUtf8(url));
        const auto first = OruNotice::fromJson(bytesOf(object));
        ASSERT_TRUE(first.ok()) << url << ": " << first.error().description.toStdString();
        const auto again = OruNotice::fromJson(first->toJson());
        ASSERT_TRUE(again.ok()) << url << ": " << again.error().description.toStdString();
        EXPECT_EQ(*again, *first) << url;
        EXPECT_EQ(qHash(*again), qHash(*first)) << url;
    }
}

TEST(OruNotice, AbsentOptionalMembersAreLeftOutAndReadBackAbsent) {
    VirtualPlatform p;
    const OruNotice bare = OruNotice::make(NoticeSource::manual, "Agua", "Toma un vaso de agua",
                                           Urgency::none, std::nullopt, std::nullopt, std::nullopt);
    const QJsonObject object = objectOf(bare);
    for (const char* member : {"scheduledFor", "actionLabel", "actionURL"})
        EXPECT_FALSE(object.contains(QLatin1String(member))) << member;
    // With the three optional members gone, seven remain: id, source, title, body, urgency,
    // createdAt and dismissed.
    EXPECT_EQ(object.size(), 7);
    EXPECT_EQ(*OruNotice::fromJson(bare.toJson()), bare);

    // Written by someone else, with nulls in place of the optional members.
    QJsonObject withNulls = object;
    for (const char* member : {"scheduledFor", "actionLabel", "actionURL"})
        withNulls.insert(QLatin1String(member), QJsonValue::Null);
    // An explicit null reads the same as an absent member.
    EXPECT_EQ(*OruNotice::fromJson(bytesOf(withNulls)), bare);
}

TEST(OruNotice, DecodingFailsNamingTheFaultyMember) {
    VirtualPlatform p;
    const QJsonObject good = objectOf(fullNotice());
    struct Case {
        const char* key;
        std::function<void(QJsonObject&)> spoil;
    };
    // Each case spoils one member of a valid object, either by removing it or by giving it a bad
    // value.
    const auto remove = [](const char* key) {
        return [key](QJsonObject& o) {
            o.remove(QLatin1String(key));
        };
    };
    const auto set = [](const char* key, QJsonValue value) {
        return [key, value](QJsonObject& o) {
            o.insert(QLatin1String(key), value);
        };
    };
    // The refusals include a braced UUID, an urgency of 4 or -1 or a fraction or a string, a time
    // too large for a date, and an empty or scheme-less URL.
    const Case cases[] = {
        {"id", remove("id")},
        {"id", set("id", "no-es-un-uuid")},
        {"id", set("id", "{6F1C2A3B-0000-4000-8000-000000000001}")},
        {"source", remove("source")},
        {"source", set("source", "birthday")},
        {"title", remove("title")},
        {"title", set("title", 7)},
        {"body", remove("body")},
        {"body", set("body", QJsonValue::Null)},
        {"urgency", remove("urgency")},
        {"urgency", set("urgency", 4)},
        {"urgency", set("urgency", -1)},
        {"urgency", set("urgency", 2.5)},
        {"urgency", set("urgency", "2")},
        {"createdAt", remove("createdAt")},
        {"createdAt", set("createdAt", "ayer")},
        {"createdAt", set("createdAt", 1e300)},
        {"scheduledFor", set("scheduledFor", "mañana")},
        {"actionLabel", set("actionLabel", true)},
        {"actionURL", set("actionURL", "")},
        {"actionURL", set("actionURL", "sin esquema")},
        {"actionURL", set("actionURL", 3)},
        {"dismissed", remove("dismissed")},
        {"dismissed", set("dismissed", "no")},
    };
    for (const Case& c : cases) {
        QJsonObject spoiled = good;
        c.spoil(spoiled);
        const auto result = OruNotice::fromJson(bytesOf(spoiled));
        ASSERT_FALSE(result.ok()) << bytesOf(spoiled).toStdString();
        // Every refusal carries the domain "OruNotice" and a description that starts with the
        // member's key and ": ".
        EXPECT_EQ(result.error().domain, QStringLiteral("OruNotice"));
        EXPECT_TRUE(result.error().description.startsWith(QLatin1String(c.key) + QLatin1String(": ")))
            << result.error().description.toStdString();
    }
    // Text that is not JSON, and JSON whose top level is an array, are refused as well.
    EXPECT_FALSE(OruNotice::fromJson("no es JSON").ok());
    EXPECT_FALSE(OruNotice::fromJson("[]").ok());

    // Half a character (an unpaired surrogate) is no URL; it was taken, and written back as
    // bytes that read as another address.
    QByteArray halfCharacter = bytesOf(good);
    ASSERT_TRUE(halfCharacter.contains("\"ical://\""));
    halfCharacter.replace("\"ical://\"", "\"ial:/\\ud800/\"");
    const auto refused = OruNotice::fromJson(halfCharacter);
    ASSERT_FALSE(refused.ok()) << halfCharacter.toStdString();
    EXPECT_TRUE(refused.error().description.startsWith(QLatin1String("actionURL: ")))
        << refused.error().description.toStdString();
}

TEST(OruNotice, EqualityAndHashCoverEveryField) {
    VirtualPlatform p;
    const OruNotice base = fullNotice();
    // Each change alters one field, including nullopt against an empty label and shifts of one
    // second or one minute.
    const std::function<void(OruNotice&)> changes[] = {
        [](OruNotice& n) { n.id = QUuid::createUuid(); },
        [](OruNotice& n) { n.source = NoticeSource::reminders; },
        [](OruNotice& n) { n.title = "Otra"; },
        [](OruNotice& n) { n.body = "Otra · en 12 min"; },
        [](OruNotice& n) { n.urgency = Urgency::medium; },
        [](OruNotice& n) { n.createdAt = n.createdAt.addSecs(1); },
        [](OruNotice& n) { n.scheduledFor = std::nullopt; },
        [](OruNotice& n) { n.scheduledFor = n.scheduledFor->addSecs(60); },
        [](OruNotice& n) { n.actionLabel = std::nullopt; },
        [](OruNotice& n) { n.actionLabel = ""; },
        [](OruNotice& n) { n.actionURL = std::nullopt; },
        [](OruNotice& n) { n.actionURL = QUrl("ical://otro"); },
        [](OruNotice& n) { n.dismissed = true; },
    };
    // The set must gain one entry per change, so every changed notice differs from the base and
    // from each other change.
    QSet<OruNotice> all{base};
    for (const auto& change : changes) {
        OruNotice changed = base;
        change(changed);
        EXPECT_NE(changed, base);
        EXPECT_NE(qHash(changed), qHash(base));
        all.insert(changed);
    }
    EXPECT_EQ(all.size(), std::size(changes) + 1);

    OruNotice sameInstantElsewhere = base;
    // The same instant at a −5 h offset compares equal and hashes the same: equality and hash go
    // by the instant, not the offset.
    sameInstantElsewhere.createdAt = base.createdAt.toOffsetFromUtc(-5 * 3600);
    EXPECT_EQ(sameInstantElsewhere, base);
    EXPECT_EQ(qHash(sameInstantElsewhere), qHash(base));
}
