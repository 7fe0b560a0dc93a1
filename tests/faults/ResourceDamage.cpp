/*
 * Makes damaged copies of the built resources. builtRoot() names the build's folder, copyTree()
 * mirrors its files into a scratch folder, and damage() breaks one file there by removing it,
 * cutting it short or overwriting it with seeded garbage of the same length. name() gives each
 * kind of damage a printable label.
 */
#include "ResourceDamage.h"

#include "platform/Resources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <random>

namespace resourcedamage {

// The corrupted case breaks out to the final return, so every path returns a label.
const char* name(Damage damage) {
    switch (damage) {
    case Damage::removed:
        return "removed";
    case Damage::truncated:
        return "truncated";
    case Damage::corrupted:
        break;
    }
    return "corrupted";
}

QString builtRoot() {
    return platform::Resources::defaultRoot();
}

bool copyTree(const QString& from, const QString& to) {
    // Only files are iterated, so empty folders are not recreated; mkpath builds each file's
    // parent folders.
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    const QDir source(from);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        // QFile::copy does not overwrite, so `to` must not already hold these files.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

bool damage(const QString& path, Damage damage) {
    if (damage == Damage::removed)
        return QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = file.size();
    if (damage == Damage::truncated) {
        const QString suffix = QFileInfo(path).suffix();
        const bool sound = suffix == QLatin1String("mp3") || suffix == QLatin1String("wav");
        // A 2000-byte image keeps 1000 bytes; a sound keeps at most 16, so a 10-byte sound stays
        // whole.
        return file.resize(sound ? std::min<qint64>(size, 16) : size / 2);
    }
    // Never 0xFF: a stray MPEG frame sync in the garbage could pass for a sliver of audio.
    std::mt19937 bytes(20260528u);
    std::uniform_int_distribution<int> byte(0, 0xFE);
    QByteArray garbage(size, '\0');
    for (char& b : garbage)
        b = static_cast<char>(byte(bytes));
    // The file is open at its start, so the garbage overwrites it in place; only a full write
    // counts as success.
    return file.write(garbage) == size;
}

} // namespace resourcedamage
