/*
 * Maps the data service's fixture and event records onto the match document used for replay.
 * toPlaybackMatch() builds both teams through makeTeam() and converts each event through
 * toPlaybackEvent(), dropping the kinds it does not show. makeTeam() picks a bundled shield by
 * matching the name against an ordered list of substrings; failing that, it uses the service logo
 * as a "remote:" shield name. catalogueCode() reuses the same shield matching, plus a separate
 * list of national names, and isFavouriteTeam() builds on it. Only capturedAtNow() reads outside
 * state, the shared platform clock.
 */
#include "live/VelarionAdapter.h"

#include "match/Team.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using EventType = PlaybackEvent::EventType;
using TeamSpec = PlaybackMatch::Teams::TeamSpec;

// The service counts in 64 bits; the match document in int. A value beyond int is nonsense
// from the service, but the conversion never fails: it is held at the nearest int.
int clampToInt(qint64 value) {
    // For example, 5000000000 becomes 2147483647.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The first `count` characters (whole code points, so an emoji or a letter outside the basic
// plane is never cut in half).
QString leadingCharacters(const QString& text, int count) {
    // end counts UTF-16 units while taken counts code points, and a high surrogate followed by a
    // low one advances end by two. For text that starts with two characters outside the basic
    // plane and then a space, three characters end at unit 5.
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        const bool pair =
            text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// One shield and the lower-case substrings that select it.
struct ShieldRule {
    QStringList patterns;
    QString shield;
};

// Tested in this order: the first hit decides ("inter" before "milan").
const QList<ShieldRule>& shieldRules() {
    static const QList<ShieldRule> rules{
        {{QStringLiteral("paris"), QStringLiteral("psg")}, QStringLiteral("shield_psg")},
        {{QStringLiteral("arsenal")}, QStringLiteral("shield_arsenal")},
        {{QStringLiteral("real madrid")}, QStringLiteral("shield_real_madrid")},
        {{QStringLiteral("bayern")}, QStringLiteral("shield_bayern")},
        {{QStringLiteral("barcelona")}, QStringLiteral("shield_barcelona")},
        {{QStringLiteral("liverpool")}, QStringLiteral("shield_liverpool")},
        {{QStringLiteral("chelsea")}, QStringLiteral("shield_chelsea")},
        {{QStringLiteral("manchester city"), QStringLiteral("man city")},
         QStringLiteral("shield_manchester_city")},
        {{QStringLiteral("juventus")}, QStringLiteral("shield_juventus")},
        {{QStringLiteral("inter")}, QStringLiteral("shield_inter")},
        {{QStringLiteral("milan")}, QStringLiteral("shield_milan")},
        {{QStringLiteral("atletico"), QStringLiteral("atlético")}, QStringLiteral("shield_atletico_madrid")},
    };
    return rules;
}

const QString genericShield = QStringLiteral("shield_generic");

QString localShield(const QString& name) {
    // The name is lowered once, so each lower-case pattern matches in any case. Matching is by
    // plain substring: "Inter Milan" takes shield_inter because that rule comes first, and
    // "Internacional" also hits "inter".
    const QString lower = name.toLower();
    for (const ShieldRule& rule : shieldRules()) {
        for (const QString& pattern : rule.patterns) {
            if (lower.contains(pattern))
                return rule.shield;
        }
    }
    // Reached when no rule matched.
    return genericShield;
}

QString capturedAtNow() {
    // A clock moved in small steps lands a hair below the whole second it means.
    const auto seconds = static_cast<qint64>(std::floor(platform::Clock::shared().now() + 1e-3));
    // Whole seconds in UTC, written with a literal Z suffix.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace

namespace VelarionAdapter {

QString catalogueCode(const QString& name) {
    // Club shields are tried first. A name that hits a shield rule takes the code of the catalogue
    // team carrying that shield, or empty when no team carries it. In either case the name is
    // never tried as a nation.
    const QString shield = localShield(name);
    if (shield != genericShield) {
        for (const Team& team : Team::all())
            if (team.shieldName == shield)
                return team.code;
        return {};
    }
    // National sides go by their name in the service's language or in ours.
    static const QList<std::pair<QStringList, QString>> nations{
        {{QStringLiteral("colombia")}, Team::colombia.code},
        {{QStringLiteral("argentina")}, Team::argentina.code},
        {{QStringLiteral("brazil"), QStringLiteral("brasil")}, Team::brasil.code},
        {{QStringLiteral("uruguay")}, Team::uruguay.code},
        {{QStringLiteral("mexico"), QStringLiteral("méxico")}, Team::mexico.code},
        {{QStringLiteral("usa"), QStringLiteral("united states"), QStringLiteral("estados unidos")},
         Team::usa.code},
        {{QStringLiteral("spain"), QStringLiteral("españa"), QStringLiteral("espana")}, Team::espana.code},
        {{QStringLiteral("germany"), QStringLiteral("alemania")}, Team::alemania.code},
    };
    // Unlike the club rules, nations need the whole name to match after trimming and lower-casing.
    // " Brasil " matches; "Brasil U20" does not.
    const QString lower = name.trimmed().toLower();
    for (const auto& [names, code] : nations)
        if (names.contains(lower))
            return code;
    return {};
}

bool isFavouriteTeam(const QString& favouriteCode, const QString& code, const QString& name) {
    // An empty favourite never matches, even a side whose code or catalogue code is also empty.
    if (favouriteCode.isEmpty())
        return false;
    // A live side's code is only the first letters of its name, so the name's catalogue code is
    // what lets such a side match.
    return code == favouriteCode || catalogueCode(name) == favouriteCode;
}

TeamSpec makeTeam(const QString& name, const std::optional<QString>& remoteLogo, const QString& fallbackHex) {
    TeamSpec team;
    // The code is the first three code points, upper-cased, so "Real Madrid" gives "REA". A
    // shorter name gives the whole name.
    team.code = leadingCharacters(name, 3).toUpper();
    team.displayName = name;
    const QString local = localShield(name);
    // A bundled shield beats the service logo, and an absent or empty logo falls back to the
    // generic shield.
    if (local != genericShield)
        team.shieldName = local;
    else if (remoteLogo && !remoteLogo->isEmpty())
        team.shieldName = QStringLiteral("remote:") + *remoteLogo;
    else
        team.shieldName = genericShield;
    // Only the primary colour varies by side; the secondary and shorts colours are fixed.
    team.primaryHex = fallbackHex;
    team.secondaryHex = QStringLiteral("FFFFFF");
    team.shortsHex = QStringLiteral("FFFFFF");
    return team;
}

std::optional<PlaybackEvent> toPlaybackEvent(const ZUVEvent& event) {
    // The kind is compared case-insensitively by lowering it. The detail matters only for cards:
    // "red" anywhere in it, in any case, makes a red card, otherwise a yellow one.
    const QString kind = event.eventType.toLower();
    const QString detail = event.eventDetail.value_or(QString());
    EventType type;
    if (kind == QLatin1String("goal"))
        type = EventType::goal;
    else if (kind == QLatin1String("card"))
        type = detail.contains(QLatin1String("red"), Qt::CaseInsensitive) ? EventType::redCard
                                                                          : EventType::yellowCard;
    else if (kind == QLatin1String("subst") || kind == QLatin1String("substitution"))
        type = EventType::substitution;
    else
        return std::nullopt; // VAR checks and every unknown kind are not shown

    PlaybackEvent out;
    out.type = type;
    // A missing extra minute counts as 0, so minute 45 with extra 2 gives 47.
    const qint64 extra = event.extraMinute.value_or(0);
    // Saturating: two huge values must not wrap round into a small minute.
    const qint64 limit = std::numeric_limits<qint64>::max() / 2;
    // Each term is held within half the qint64 range, so the sum cannot overflow; clampToInt()
    // then holds the result within int.
    out.minute = clampToInt(std::clamp(event.minute, -limit, limit) + std::clamp(extra, -limit, limit));
    out.side = event.side;
    out.player = event.playerName;

    // An absent player leaves an empty name in the text, while out.player keeps the absent value.
    const QString player = event.playerName.value_or(QString());
    switch (type) {
    case EventType::goal: {
        // The goal text uses the event detail when there is one, otherwise "Gol".
        QString text = QStringLiteral("⚽ ") + event.eventDetail.value_or(QStringLiteral("Gol")) +
                       QStringLiteral(" de ") + player;
        if (event.assistName)
            text += QStringLiteral(" (asist: ") + *event.assistName + QLatin1Char(')');
        out.description = text;
        break;
    }
    case EventType::yellowCard:
        out.description = QStringLiteral("🟨 Amarilla a ") + player;
        break;
    case EventType::redCard:
        out.description = QStringLiteral("🟥 ¡Roja a ") + player + QLatin1Char('!');
        break;
    // Only substitution reaches here, since the kind checks above choose just four types.
    default:
        out.description = QStringLiteral("🔄 Cambio: ") + player;
        break;
    }
    return out;
}

PlaybackMatch toPlaybackMatch(const FixtureDetailResponse& detail) {
    const FixtureDetail& f = detail.fixture;
    PlaybackMatch match;
    // Home falls back to white as its primary colour, and away to the other fixed hex.
    match.teams.home = makeTeam(f.homeName, f.homeLogo, QStringLiteral("FFFFFF"));
    match.teams.away = makeTeam(f.awayName, f.awayLogo, QStringLiteral("DC052D"));

    // For example, fixture 1234 gets the id "zuv-1234".
    match.meta.id = QStringLiteral("zuv-") + QString::number(f.fixtureId);
    match.meta.date = f.kickoffUtc.value_or(QString());
    match.meta.competition = f.leagueName.value_or(QString());
    match.meta.source = QStringLiteral("Velarion ZUV");
    // The capture time comes from the clock at conversion, so converting the same detail twice can
    // give different documents.
    match.meta.sourceCapturedAt = capturedAtNow();

    // Missing goals count as 0.
    match.finalScore.home = clampToInt(f.goalsHome.value_or(0));
    match.finalScore.away = clampToInt(f.goalsAway.value_or(0));

    // Room is reserved for every event, so any dropped kinds leave spare capacity.
    match.events.reserve(detail.events.size());
    for (const ZUVEvent& event : detail.events) {
        // Events keep the service's order; the kinds that are not shown are skipped.
        if (auto converted = toPlaybackEvent(event))
            match.events.append(std::move(*converted));
    }
    return match;
}

} // namespace VelarionAdapter
