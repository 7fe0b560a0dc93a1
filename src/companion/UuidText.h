#pragma once

#include <QString>
#include <QUuid>
#include <optional>

// Ids are stored as the 36-character hyphenated text, upper case, without braces.
QString uuidText(const QUuid& id);

// Only the hyphenated 36-character form counts as an id: QUuid would also take braces,
// and it answers a null id for text it cannot read, which must not pass as the nil UUID.
std::optional<QUuid> uuidFromText(const QString& text);
