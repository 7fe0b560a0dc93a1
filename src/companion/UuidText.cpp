/*
 * Converts between QUuid and the stored id text. uuidText() writes upper case without braces, and
 * uuidFromText() accepts only that 36-character layout, in either letter case, before passing it
 * to QUuid.
 */
#include "companion/UuidText.h"

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString& text) {
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Hyphens at offsets 8, 13, 18 and 23 give the 8-4-4-4-12 groups.
        const bool hyphenPosition = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hexDigit =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPosition ? c != u'-' : !hexDigit)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}
