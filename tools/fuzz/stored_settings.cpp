// The user's settings file as the program finds it at start: an INI file (hand-edited,
// cut short, from another version) read through the defaults store, with every value the
// companion's storage reads back from it, its stored JSON documents included.
#include "FuzzSupport.h"

#include "companion/OruStorage.h"
#include "platform/DefaultsStore.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <limits>

namespace {

const QStringList& storedKeys() {
    using Key = OruStorage::Key;
    static const QStringList keys{Key::firstLaunchDate, Key::personality,  Key::dismissedNotices,
                                  Key::userName,        Key::openCount,    Key::mood,
                                  Key::skinID,          Key::futbolMode,   Key::favoriteTeam,
                                  Key::soundFX,         Key::ambientSound, Key::selectedMatch,
                                  Key::noticesEnabled};
    return keys;
}

// Every write of the store is synced to disk at once; on a memory file system that costs
// nothing, which keeps the target at thousands of runs a second rather than a handful.
QString temporaryBase() {
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo info(shm);
    return info.isDir() && info.isWritable() ? shm : QDir::tempPath();
}

QString fileFor(const QByteArray& bytes) {
    static QTemporaryDir dir(temporaryBase() + QStringLiteral("/tribunex-fuzz-XXXXXX"));
    if (!dir.isValid())
        fuzz::fault(QStringLiteral("sin directorio temporal"));
    // A new name each time: the settings class keeps files it has read in a cache keyed by
    // path, and a rewrite of the same size within the same millisecond would go unseen.
    static quint64 counter = 0;
    const QString path = dir.filePath(QStringLiteral("settings-%1.ini").arg(++counter));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fuzz::fault(QStringLiteral("no se pudo escribir ") + path);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::LogCapture quiet;
    const QString path = fileFor(fuzz::bytes(data, size));
    {
        platform::IniDefaultsStore store(path);
        OruStorage storage(store);

        (void)storage.loadPersonality();
        (void)storage.loadMood();
        (void)storage.userName();
        (void)storage.loadSkinID();
        (void)storage.futbolOruMode();
        (void)storage.favoriteTeamCode();
        (void)storage.soundEffectsEnabled();
        (void)storage.ambientSoundEnabled();
        (void)storage.selectedMatchID();
        (void)storage.noticesEnabled();
        (void)store.dateValue(OruStorage::Key::firstLaunchDate);

        // Whatever the store could read, it writes so that it reads back the same.
        for (const QString& key : storedKeys()) {
            const auto value = store.object(key);
            if (!value)
                continue;
            store.setObject(key, *value);
            const auto again = store.object(key);
            if (!again || *again != *value)
                fuzz::fault(QStringLiteral("el valor de ") + key + QStringLiteral(" no se vuelve a leer igual"));
        }

        const qint64 count = storage.openCount();
        storage.incrementOpenCount();
        const qint64 expected = count < std::numeric_limits<qint64>::max() ? count + 1 : count;
        if (storage.openCount() != expected)
            fuzz::fault(QStringLiteral("el contador de aperturas no sube de uno"));

        const QSet<QUuid> dismissed = storage.dismissedNoticeIDs();
        const QUuid id = QUuid::fromString(QStringLiteral("6F1C8A2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
        storage.markDismissed(id);
        const QSet<QUuid> after = storage.dismissedNoticeIDs();
        if (!after.contains(id) || !after.contains(dismissed))
            fuzz::fault(QStringLiteral("un aviso descartado se perdió al guardar la lista"));
    }
    QFile::remove(path);
    return 0;
}
