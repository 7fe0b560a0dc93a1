#pragma once

#include "FuzzSupport.h"

#include "live/VelarionRecords.h"
#include "platform/JsonReader.h"
#include "service/ZuvJson.h"

#include <optional>

namespace fuzz {

// A body of the data service decoded as the client decodes it: the record, or nothing after
// a refusal that says why.
template <class T> std::optional<T> decodeReply(const QByteArray& body) {
    try {
        return decodeBody<T>(body);
    } catch (const platform::DecodeError& error) {
        if (error.description().trimmed().isEmpty())
            fault(QStringLiteral("respuesta rechazada sin descripción"));
        return std::nullopt;
    }
}

// What the bundled service writes for a record, the client must read back as the same record.
template <class T> void expectServiceReadBack(const T& record, const char* what) {
    const QByteArray written = ZuvJson::encode(ZuvJson::toJson(record));
    expectReadBack(record, written,
                   [](const QByteArray& bytes) {
                       return platform::decodeWith<T>(QStringLiteral("ZUV"),
                                                      [&] { return decodeBody<T>(bytes); });
                   },
                   what);
}

} // namespace fuzz
