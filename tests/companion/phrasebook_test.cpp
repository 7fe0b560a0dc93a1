/*
 * Checks that Phrasebook builds its Spanish phrases from a Personality's tone, verbosity and
 * honorific, and from the time of day for greetings. Each case starts from the serene preset
 * through withTone and changes only the fields it needs. It then compares the exact strings. A
 * greeting is taken either for an explicit QDateTime or for the process clock that VirtualPlatform
 * sets. Notice phrases are taken for an OruNotice or for a count.
 */
#include "companion/Phrasebook.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using Tone = Personality::Tone;

namespace {

// Tests run in UTC, so a UTC time is also the local one.
QDateTime at(int hour, int minute = 0) {
    // The date is fixed and only the hour and minute vary. Because the zone is UTC, the local hour
    // Phrasebook sees equals the argument: at(4, 59) is 04:59 local.
    return QDateTime(QDate(2026, 5, 28), QTime(hour, minute), QTimeZone::utc());
}

// Every field except tone and honorific keeps the serene preset's value. An empty optional leaves
// the honorific absent, and then the user name is used, as in the professional case at 03:00. An
// empty QString makes it present but empty, and then no name is added, as in the professional case
// at 09:00.
Personality withTone(Tone tone, std::optional<QString> honorific = {}) {
    Personality p = Personality::serene();
    p.tone = tone;
    p.honorific = std::move(honorific);
    return p;
}

} // namespace

TEST(Phrasebook, GreetingsByToneSlotAndAddressee) {
    struct Case {
        Personality personality;
        QDateTime time;
        QString user;
        QString expected;
    };
    // Serene boundaries traced by these cases: 05:00 to 11:59 is morning, 12:00 to 18:59
    // afternoon, 19:00 to 22:59 evening, and 23:00 to 04:59 falls back to a plain hello. An empty
    // user drops the name. Professional gives the same greeting at 03:00, 09:00 and 21:00, and the
    // professional preset carries its own honorific.
    const Case cases[] = {
        {withTone(Tone::serene), at(5), "Ana", "Buen día, Ana."},
        {withTone(Tone::serene), at(4, 59), "Ana", "Hola."},
        {withTone(Tone::serene), at(11, 59), "Ana", "Buen día, Ana."},
        {withTone(Tone::serene), at(12), "Ana", "Buenas tardes."},
        {withTone(Tone::serene), at(18, 59), "Ana", "Buenas tardes."},
        {withTone(Tone::serene), at(19), "Ana", "Buenas noches."},
        {withTone(Tone::serene), at(22, 59), "Ana", "Buenas noches."},
        {withTone(Tone::serene), at(23), "Ana", "Hola."},
        {withTone(Tone::serene), at(8), "", "Buen día."},
        {withTone(Tone::warm), at(8), "", "¿Cómo amaneciste?"},
        {withTone(Tone::warm), at(8), "Ana", "¿Cómo amaneciste, Ana?"},
        {withTone(Tone::warm), at(15), "Ana", "¿Qué tal va el día?"},
        {withTone(Tone::warm), at(20), "Ana", "¿Cómo te fue hoy?"},
        {withTone(Tone::warm), at(2), "Ana", "Hola, parce."},
        {Personality::professional(), at(21), "Ana", "Buenos días, Sr. Ardil."},
        {withTone(Tone::professional, QString()), at(9), "Ana", "Buenos días."},
        {withTone(Tone::professional), at(3), "Ana", "Buenos días, Ana."},
        {withTone(Tone::playful), at(7), "Ana", "¡Despertarse! Café listo."},
        {withTone(Tone::playful), at(13), "Ana", "Hora pico de productividad. ¿O de siesta? Vos decidís."},
        {withTone(Tone::playful), at(21), "Ana", "Modo nocturno activado. Solo lo importante."},
        {withTone(Tone::playful), at(0), "Ana", "Te traje algo."},
        {withTone(Tone::serene, QStringLiteral("Doña Rosa")), at(6), "Ana", "Buen día, Doña Rosa."},
    };
    // The loop has no SCOPED_TRACE, so the streamed tone text and time are what identify a failing
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(Phrasebook(c.personality).greeting(c.time, c.user), c.expected)
            << Personality::text(c.personality.tone).toStdString() << ' ' << c.time.toString().toStdString();
}

TEST(Phrasebook, GreetingWithoutADateUsesTheProcessClock) {
    // Without a date, greeting reads the virtual clock, which starts at 18:00 UTC. That falls in
    // the serene afternoon slot, which runs up to 18:59.
    VirtualPlatform p; // 18:00 UTC
    EXPECT_EQ(Phrasebook(withTone(Tone::serene)).greeting("Ana"), "Buenas tardes.");
}

TEST(Phrasebook, NoticePhrasesAllClearAndQuietHoursByTone) {
    OruNotice notice;
    notice.body = QStringLiteral("Reunión · en 12 min");
    // The three warm personalities differ only in verbosity. Of the four phrases, only
    // multipleNotices changes: terse gives the short count, while balanced and conversational
    // share the longer sentence.
    Personality warmTerse = withTone(Tone::warm);
    warmTerse.verbosity = Personality::Verbosity::terse;
    Personality warmBalanced = withTone(Tone::warm);
    warmBalanced.verbosity = Personality::Verbosity::balanced;
    Personality warmChatty = withTone(Tone::warm);
    warmChatty.verbosity = Personality::Verbosity::conversational;

    struct Case {
        Personality personality;
        QString single, several, allClear, quiet;
    };
    const Case cases[] = {
        {withTone(Tone::serene), "Reunión · en 12 min", "3 avisos.", "Nada urgente.", "Modo descanso."},
        {warmTerse, "Tengo algo para vos: Reunión · en 12 min", "Tenés 3 pendientes.",
         "Todo tranquilo por acá.", "Estoy en pausa. Descansá vos también."},
        {warmBalanced, "Tengo algo para vos: Reunión · en 12 min", "Hay 3 cosas esperando cuando quieras.",
         "Todo tranquilo por acá.", "Estoy en pausa. Descansá vos también."},
        {warmChatty, "Tengo algo para vos: Reunión · en 12 min", "Hay 3 cosas esperando cuando quieras.",
         "Todo tranquilo por acá.", "Estoy en pausa. Descansá vos también."},
        {withTone(Tone::professional), "Aviso: Reunión · en 12 min", "3 notificaciones.", "Sin pendientes.",
         "Fuera de horario operativo."},
        {withTone(Tone::playful), "👋 Reunión · en 12 min", "3 razones para abrirme.",
         "Cero alertas. Disfrutá.", "Zzz... me despierto en unas horas."},
    };
    for (const Case& c : cases) {
        const Phrasebook book(c.personality);
        const std::string tone = Personality::text(c.personality.tone).toStdString();
        EXPECT_EQ(book.singleNotice(notice), c.single) << tone;
        EXPECT_EQ(book.multipleNotices(3), c.several) << tone;
        EXPECT_EQ(book.allClear(), c.allClear) << tone;
        EXPECT_EQ(book.quietHoursActive(), c.quiet) << tone;
    }
    // A count of zero still goes through the plural count phrase, with no special wording for
    // nothing.
    EXPECT_EQ(Phrasebook(withTone(Tone::serene)).multipleNotices(0), "0 avisos.");
}
