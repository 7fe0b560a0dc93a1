#include "companion/Phrasebook.h"

#include "platform/Clock.h"

using Tone = Personality::Tone;

Phrasebook::Slot Phrasebook::slot(const QDateTime& date) {
    const int hour = date.toLocalTime().time().hour();
    if (hour >= 5 && hour <= 11)
        return Slot::morning;
    if (hour >= 12 && hour <= 18)
        return Slot::afternoon;
    if (hour >= 19 && hour <= 22)
        return Slot::evening;
    return Slot::night;
}

QString Phrasebook::greeting(const QString& userName) const {
    return greeting(platform::Clock::shared().localNow(), userName);
}

QString Phrasebook::greeting(const QDateTime& date, const QString& userName) const {
    // An honorific, even an empty one, takes the place of the name.
    const QString addressee = personality_.honorific.value_or(userName);
    const QString suffix = addressee.isEmpty() ? QString() : QStringLiteral(", ") + addressee;
    const Slot s = slot(date);
    switch (personality_.tone) {
    case Tone::serene:
        switch (s) {
        case Slot::morning:
            return QStringLiteral("Buen día") + suffix + QLatin1Char('.');
        case Slot::afternoon:
            return QStringLiteral("Buenas tardes.");
        case Slot::evening:
            return QStringLiteral("Buenas noches.");
        case Slot::night:
            return QStringLiteral("Hola.");
        }
        break;
    case Tone::warm:
        switch (s) {
        case Slot::morning:
            return QStringLiteral("¿Cómo amaneciste") + suffix + QLatin1Char('?');
        case Slot::afternoon:
            return QStringLiteral("¿Qué tal va el día?");
        case Slot::evening:
            return QStringLiteral("¿Cómo te fue hoy?");
        case Slot::night:
            return QStringLiteral("Hola, parce.");
        }
        break;
    case Tone::professional:
        return QStringLiteral("Buenos días") + suffix + QLatin1Char('.');
    case Tone::playful:
        switch (s) {
        case Slot::morning:
            return QStringLiteral("¡Despertarse! Café listo.");
        case Slot::afternoon:
            return QStringLiteral("Hora pico de productividad. ¿O de siesta? Vos decidís.");
        case Slot::evening:
            return QStringLiteral("Modo nocturno activado. Solo lo importante.");
        case Slot::night:
            return QStringLiteral("Te traje algo.");
        }
        break;
    }
    return {};
}

QString Phrasebook::singleNotice(const OruNotice& notice) const {
    switch (personality_.tone) {
    case Tone::serene:
        return notice.body;
    case Tone::warm:
        return QStringLiteral("Tengo algo para vos: ") + notice.body;
    case Tone::professional:
        return QStringLiteral("Aviso: ") + notice.body;
    case Tone::playful:
        return QStringLiteral("👋 ") + notice.body;
    }
    return notice.body;
}

QString Phrasebook::multipleNotices(int count) const {
    const QString n = QString::number(count);
    switch (personality_.tone) {
    case Tone::serene:
        return n + QStringLiteral(" avisos.");
    case Tone::warm:
        if (personality_.verbosity == Personality::Verbosity::terse)
            return QStringLiteral("Tenés ") + n + QStringLiteral(" pendientes.");
        return QStringLiteral("Hay ") + n + QStringLiteral(" cosas esperando cuando quieras.");
    case Tone::professional:
        return n + QStringLiteral(" notificaciones.");
    case Tone::playful:
        return n + QStringLiteral(" razones para abrirme.");
    }
    return n;
}

QString Phrasebook::allClear() const {
    switch (personality_.tone) {
    case Tone::serene:
        return QStringLiteral("Nada urgente.");
    case Tone::warm:
        return QStringLiteral("Todo tranquilo por acá.");
    case Tone::professional:
        return QStringLiteral("Sin pendientes.");
    case Tone::playful:
        return QStringLiteral("Cero alertas. Disfrutá.");
    }
    return {};
}

QString Phrasebook::quietHoursActive() const {
    switch (personality_.tone) {
    case Tone::serene:
        return QStringLiteral("Modo descanso.");
    case Tone::warm:
        return QStringLiteral("Estoy en pausa. Descansá vos también.");
    case Tone::professional:
        return QStringLiteral("Fuera de horario operativo.");
    case Tone::playful:
        return QStringLiteral("Zzz... me despierto en unas horas.");
    }
    return {};
}
