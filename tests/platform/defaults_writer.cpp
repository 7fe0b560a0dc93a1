// Writes settings through the INI store, the way the program does, in a process that a test
// kills. Two modes:
//   defaults_writer <file> <key> <value>
//     writes that setting and "oru.futbolMode.v1" = true, says "ready", then waits to be killed;
//   defaults_writer <file> --loop <first>
//     says "ready", then for n = first, first + 1, ... writes "fault.counter" = n and
//     "fault.slot.<n mod 16>" = "valor ñ <n>", saying "done <n>" after each pair, until killed.
// Used to show that a written setting survives a process that never exits cleanly.
#include "platform/DefaultsStore.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void say(const char* text) {
    std::puts(text);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    platform::IniDefaultsStore store(QString::fromLocal8Bit(argv[1]));
    if (std::strcmp(argv[2], "--loop") == 0) {
        bool ok = false;
        qint64 n = QByteArray(argv[3]).toLongLong(&ok);
        if (!ok)
            return 2;
        say("ready");
        for (;; ++n) {
            store.setInteger(QStringLiteral("fault.counter"), n);
            store.setString(QStringLiteral("fault.slot.") + QString::number(n % 16),
                            QStringLiteral("valor ñ ") + QString::number(n));
            say(QByteArray("done " + QByteArray::number(n)).constData());
        }
    }
    store.setString(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    store.setBool(QStringLiteral("oru.futbolMode.v1"), true);
    say("ready");
    for (;;)
        pause();
}
