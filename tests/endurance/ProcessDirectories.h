#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

// Directories of this test process alone, set before the program first asks for them: the
// private runtime directory (which holds the converted live matches) and the caches (team
// badges). The program works them out once per process, and other suites following the same
// fixtures at the same time must not write into files these tests read back.
inline void useDirectoriesOfThisProcess() {
    static QTemporaryDir runtime;
    static QTemporaryDir caches;
    static const bool set = [] {
        // QTemporaryDir creates its directory with mode 0700, as a runtime directory must be.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", caches.path().toLocal8Bit());
        return true;
    }();
    Q_UNUSED(set);
}

inline QString runtimeDirectoryOfThisProcess() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
}
