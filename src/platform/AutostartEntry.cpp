#include "platform/AutostartEntry.h"

#include "platform/DefaultsStore.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringView>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

const QString desktopGroup = QStringLiteral("Desktop Entry");
// Larger than any entry a person or a desktop tool writes; a bigger file is not one of them.
constexpr qint64 largestEntry = 64 * 1024;

void report(const QString& line) {
    log(QStringLiteral("[Autostart] ") + line);
}

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// A value of the string kind as the file holds it: a backslash doubled, and a space at either
// end written as \s so that no reader trims it away.
QString escapeString(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    qsizetype lead = 0;
    while (lead < out.size() && out.at(lead) == QLatin1Char(' '))
        ++lead;
    qsizetype trail = 0;
    while (trail < out.size() - lead && out.at(out.size() - 1 - trail) == QLatin1Char(' '))
        ++trail;
    return QStringLiteral("\\s").repeated(lead) + out.mid(lead, out.size() - lead - trail) +
           QStringLiteral("\\s").repeated(trail);
}

QString unescapeString(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            out += c;
            out += next;
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group of the file at `path`; nothing when there is no such file
// to read. Only a regular file is opened: a link to a pipe or a device would block or never end.
std::optional<QHash<QString, QString>> readDesktopGroup(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > largestEntry)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.read(largestEntry);
    bool inGroup = false;
    bool sawGroup = false;
    QHash<QString, QString> values;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[')) {
            inGroup = trimmed == '[' + desktopGroup.toUtf8() + ']';
            sawGroup = sawGroup || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals <= 0)
            continue;
        // Spaces around '=' are not part of the key or the value; the last of a repeated key wins.
        values.insert(QString::fromUtf8(line.left(equals).trimmed()),
                      QString::fromUtf8(line.mid(equals + 1)).trimmed());
    }
    if (!sawGroup)
        return std::nullopt;
    return values;
}

// What an autostart entry at `path` does at the next login: nothing, or start `program`
// (empty when its Exec cannot be read).
struct Installed {
    bool active = false;
    QString program;
};

Installed readInstalled(const QString& path) {
    const auto group = readDesktopGroup(path);
    if (!group)
        return {};
    const QString exec = group->value(QStringLiteral("Exec"));
    // Both ways a desktop's startup-applications tool keeps an entry but turns it off.
    if (exec.isEmpty() || group->value(QStringLiteral("Hidden")) == QLatin1String("true") ||
        group->value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return {};
    return {true, AutostartEntry::programOfExec(exec)};
}

// One file on disk for the paths that lead to it: through $PATH for a bare name, and through
// links, so that /usr/bin/tribunex and the file it links to count as the same program.
QString resolvedProgram(const QString& program) {
    if (program.isEmpty())
        return {};
    QString path = program;
    if (!QDir::isAbsolutePath(path)) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return {};
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool starts(const Installed& installed, const QString& program) {
    const QString wanted = resolvedProgram(program);
    return installed.active && !wanted.isEmpty() && resolvedProgram(installed.program) == wanted;
}

QByteArray entryContents(const QString& program) {
    const QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Tribunex\n"
                       "Comment=Marcador de fútbol en la barra superior, con Oru, tu mascota\n"
                       "Exec=%1\n"
                       // Without the program the session skips the entry quietly.
                       "TryExec=%2\n"
                       "Icon=vandoro.tribunex\n"
                       "Terminal=false\n"
                       "NoDisplay=false\n"
                       "X-GNOME-Autostart-enabled=true\n")
            .arg(AutostartEntry::execValue(program), escapeString(program));
    return text.toUtf8();
}

} // namespace

AutostartEntry::AutostartEntry()
    : AutostartEntry(standardDirectory(), QCoreApplication::applicationFilePath()) {}

AutostartEntry::AutostartEntry(QString directory, QString programPath)
    : directory_(std::move(directory)),
      programPath_(programPath.isEmpty() ? programPath : QFileInfo(programPath).absoluteFilePath()) {}

QString AutostartEntry::filePath() const {
    return directory_ + QLatin1Char('/') + fileName;
}

bool AutostartEntry::isEnabled() const {
    return DefaultsStore::standard().boolValue(preferenceKey).value_or(false);
}

bool AutostartEntry::setEnabled(bool enabled) {
    if (enabled ? write() : remove()) {
        store(enabled);
        return enabled;
    }
    // Whatever was left in place decides what the switch says.
    const bool on = starts(readInstalled(filePath()), programPath_);
    store(on);
    return on;
}

bool AutostartEntry::reconcile() {
    const bool wanted = isEnabled();
    const QString path = filePath();
    const Installed installed = readInstalled(path);
    if (!installed.active) {
        if (wanted) {
            report(path + QStringLiteral(" ya no está o el escritorio la desactivó: Tribunex no se abrirá al "
                                         "iniciar sesión"));
            store(false);
        }
        return false;
    }
    if (starts(installed, programPath_)) {
        if (!wanted) {
            report(path + QStringLiteral(" abre Tribunex al iniciar sesión: la preferencia se activa"));
            store(true);
        }
        return true;
    }
    if (!wanted)
        return false;
    // Ours, for a program that was moved or replaced since.
    if (!write()) {
        store(false);
        return false;
    }
    report(path + QStringLiteral(" abría ") +
           (installed.program.isEmpty() ? QStringLiteral("otra cosa") : installed.program) +
           QStringLiteral(", ahora abre ") + programPath_);
    return true;
}

QString AutostartEntry::execValue(const QString& program) {
    if (program.isEmpty() || hasControlCharacter(program))
        return {};
    // Characters a launcher would take as the end of the argument or expand, unless quoted.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Inside quotes these still need a backslash.
    static const QString escapedInQuotes = QStringLiteral("\"`$\\");
    const bool quote =
        std::any_of(program.cbegin(), program.cend(), [](QChar c) { return reserved.contains(c); });
    QString argument;
    if (quote) {
        argument += QLatin1Char('"');
        for (const QChar c : program) {
            if (escapedInQuotes.contains(c))
                argument += QLatin1Char('\\');
            argument += c;
        }
        argument += QLatin1Char('"');
    } else {
        argument = program;
    }
    // '%' starts a field code.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escapeString(argument);
}

QString AutostartEntry::programOfExec(const QString& value) {
    static const QString escapedInQuotes = QStringLiteral("\"`$\\");
    const QString text = unescapeString(value);
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    QString argument;
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < text.size() && escapedInQuotes.contains(text.at(i + 1)))
                argument += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                argument += c;
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            break;
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char('\\') && i + 1 < text.size())
            argument += text.at(++i);
        else
            argument += c;
    }
    if (quoted)
        return {};
    argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return argument;
}

QString AutostartEntry::standardDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

bool AutostartEntry::write() {
    const QString path = filePath();
    if (execValue(programPath_).isEmpty()) {
        report(QStringLiteral("no se puede escribir ") + path +
               QStringLiteral(": la ruta del programa no cabe en una entrada de escritorio"));
        return false;
    }
    if (!QDir().mkpath(directory_)) {
        report(QStringLiteral("no se pudo crear la carpeta ") + directory_);
        return false;
    }
    // The save file would write through a link to wherever it points: the link goes first, and
    // the entry takes its place.
    if (QFileInfo(path).isSymLink()) {
        QFile link(path);
        if (!link.remove()) {
            report(QStringLiteral("no se pudo quitar el enlace ") + path + QStringLiteral(": ") +
                   link.errorString());
            return false;
        }
    }
    const QByteArray contents = entryContents(programPath_);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        report(QStringLiteral("no se pudo escribir ") + path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

bool AutostartEntry::remove() {
    const QString path = filePath();
    const QFileInfo info(path);
    // A folder of that name is nothing a session starts, and not ours to delete.
    if (!info.isSymLink() && (!info.exists() || info.isDir()))
        return true;
    // A link goes, not what it points to.
    QFile file(path);
    if (file.remove())
        return true;
    report(QStringLiteral("no se pudo quitar ") + path + QStringLiteral(": ") + file.errorString());
    return false;
}

void AutostartEntry::store(bool enabled) {
    DefaultsStore::standard().setBool(preferenceKey, enabled);
}

} // namespace platform
