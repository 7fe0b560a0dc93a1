#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares. The process runs on a fixed clock (2026-05-28 18:00 UTC),
// in a time zone with summer time, over an in-memory defaults store, with one Qt
// application object; it is set up once by LLVMFuzzerInitialize in FuzzSupport.cpp.
// A check that fails prints what went wrong and aborts, which libFuzzer records as a
// crash together with the input.
namespace fuzz {

// The fixed "now" of every target, in seconds since 1970.
inline constexpr double now = 1779991200.0;

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

[[noreturn]] void fault(const QString& what);

// A refused input must say why.
void expectDescribed(const platform::Error& error);

// What a writer produced must read back, as the same value: a written document that its own
// reader refuses, or reads differently, is data lost at the next start.
template <class T, class Decode>
void expectReadBack(const T& value, const QByteArray& written, Decode&& decode, const char* what) {
    const auto again = decode(written);
    if (!again)
        fault(QString::fromLatin1(what) + QStringLiteral(": lo escrito no se vuelve a leer: ") +
              again.error().description + QStringLiteral("\n") + QString::fromUtf8(written));
    if (!(again.value() == value))
        fault(QString::fromLatin1(what) + QStringLiteral(": lo escrito se lee distinto:\n") +
              QString::fromUtf8(written));
}

} // namespace fuzz
