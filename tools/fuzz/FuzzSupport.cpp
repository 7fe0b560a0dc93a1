/*
 * Prepares the process once, before any fuzz input runs, and supplies the failure path that every
 * check ends in. fault writes the message to stderr, flushes it and aborts, so libFuzzer records
 * the input as a crash.
 */
#include "FuzzSupport.h"

#include "platform/Clock.h"
#include "platform/DefaultsStore.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace fuzz {

void fault(const QString& what) {
    std::fprintf(stderr, "\n== fallo del objetivo de fuzzing ==\n%s\n", what.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

void expectDescribed(const platform::Error& error) {
    if (error.description.trimmed().isEmpty())
        fault(QStringLiteral("error sin descripción en ") + error.domain);
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Summer time included, so that calendar code meets skipped and repeated hours.
    setenv("TZ", "Europe/Madrid", 1);
    // tzset applies the new TZ before any clock or calendar code converts local time.
    tzset();
    static platform::ManualClock clock(fuzz::now);
    platform::Clock::install(&clock);
    static platform::MemoryDefaultsStore defaults;
    platform::DefaultsStore::install(&defaults);
    static QCoreApplication app(*argc, *argv);
    return 0;
}
