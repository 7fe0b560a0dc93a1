// The autostart entry and its switch, on real files in a folder of the test's own.
#include "platform/AutostartEntry.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::AutostartEntry;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// An executable that writes the path it was started as to `marker`.
void writeProgram(const QString& path, const QString& marker = QStringLiteral("/dev/null")) {
    writeFile(path, "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QByteArray entryStarting(const QByteArray& exec, const QByteArray& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=Tribunex\nExec=" + exec + "\n" + extra;
}

class AutostartEntryTest : public ::testing::Test {
protected:
    AutostartEntryTest() {
        writeProgram(program);
        p.log.clear();
    }

    bool stored() const { return p.defaults.boolValue(AutostartEntry::preferenceKey).value_or(false); }
    QString path(const QString& relative) const { return tmp.filePath(relative); }

    VirtualPlatform p;
    QTemporaryDir tmp;
    // A folder that is not there yet, and a program in a folder with a space in its name.
    const QString directory = tmp.filePath(QStringLiteral("config/autostart"));
    const QString program = tmp.filePath(QStringLiteral("Mis programas/tribunex"));
    AutostartEntry entry{directory, program};
};

} // namespace

TEST_F(AutostartEntryTest, OnWritesTheEntryForThisProgramAndOffRemovesIt) {
    EXPECT_FALSE(entry.isEnabled()) << "off until the user turns it on";
    EXPECT_EQ(entry.filePath(), directory + QStringLiteral("/vandoro.tribunex.desktop"));

    EXPECT_TRUE(entry.setEnabled(true));
    EXPECT_TRUE(stored());
    const QByteArray expected = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Tribunex\n"
                                "Comment=Marcador de fútbol en la barra superior, con Oru, tu mascota\n"
                                "Exec=\"" +
                                program.toUtf8() +
                                "\"\n"
                                "TryExec=" +
                                program.toUtf8() +
                                "\n"
                                "Icon=vandoro.tribunex\n"
                                "Terminal=false\n"
                                "NoDisplay=false\n"
                                "X-GNOME-Autostart-enabled=true\n";
    EXPECT_EQ(readAll(entry.filePath()), expected);
    // Turned on again over its own entry: the same file.
    EXPECT_TRUE(entry.setEnabled(true));
    EXPECT_EQ(readAll(entry.filePath()), expected);

    EXPECT_FALSE(entry.setEnabled(false));
    EXPECT_FALSE(stored());
    EXPECT_FALSE(QFileInfo::exists(entry.filePath()));
    EXPECT_TRUE(QFileInfo(directory).isDir()) << "the folder is the desktop's, it stays";
    // Off with nothing left to remove is no failure.
    EXPECT_FALSE(entry.setEnabled(false));
    EXPECT_TRUE(p.log.lines().isEmpty()) << p.log.lines().join('\n').toStdString();
}

TEST(AutostartEntryExec, QuotesAndEscapesWhatALauncherWouldSplitOrExpandAndReadsItBack) {
    struct Case {
        QString program;
        QString exec; // as the file holds it
    };
    const Case cases[] = {
        {"/opt/tribunex/bin/tribunex", "/opt/tribunex/bin/tribunex"},
        {"/home/josé/apps/x=1,y/tribunex", "/home/josé/apps/x=1,y/tribunex"},
        {"/home/ana/Mis programas/tribunex", R"("/home/ana/Mis programas/tribunex")"},
        {"/home/ana/it's (1)/tribunex", R"("/home/ana/it's (1)/tribunex")"},
        {"/home/ana/a;b|c&d<e>f*g?h#i~j/tribunex", R"("/home/ana/a;b|c&d<e>f*g?h#i~j/tribunex")"},
        // Inside quotes '$', '`', '"' and '\' take a backslash, and every backslash is then
        // doubled again for the file: a literal backslash is four of them.
        {"/home/ana/$HOME/tribunex", R"("/home/ana/\\$HOME/tribunex")"},
        {"/home/ana/`id`/tribunex", R"("/home/ana/\\`id\\`/tribunex")"},
        {R"(/home/ana/"x"/tribunex)", R"("/home/ana/\\"x\\"/tribunex")"},
        {R"(/home/ana/a\b/tribunex)", R"("/home/ana/a\\\\b/tribunex")"},
        // '%' begins a field code, quoted or not.
        {"/home/ana/100%/tribunex", "/home/ana/100%%/tribunex"},
        {"/home/ana/100 %/tribunex", R"("/home/ana/100 %%/tribunex")"},
        {"/home/ana/a\tb/tribunex", ""},
        {"/home/ana/a\nb/tribunex", ""},
        {QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        EXPECT_EQ(AutostartEntry::execValue(c.program), c.exec);
        if (!c.exec.isEmpty()) {
            EXPECT_EQ(AutostartEntry::programOfExec(c.exec), c.program);
        }
    }

    // Entries written by people and desktop tools: arguments after the program, a bare name, the
    // string escapes, and a quote left open.
    const struct {
        QString exec;
        QString program;
    } read[] = {
        {"tribunex --minimizado", "tribunex"},
        {R"(  "/opt/Tribunex 2/tribunex" %U)", "/opt/Tribunex 2/tribunex"},
        {R"(/opt/a\sb/tribunex)", "/opt/a"},
        {R"("/opt/a\sb/tribunex")", "/opt/a b/tribunex"},
        {R"("/opt/tribunex)", ""},
    };
    for (const auto& r : read)
        EXPECT_EQ(AutostartEntry::programOfExec(r.exec), r.program) << r.exec.toStdString();
}

TEST_F(AutostartEntryTest, EntriesForAwkwardPathsPassTheDesktopEntryValidator) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    for (const QString& name : {QStringLiteral("tribunex"), QStringLiteral("Mis programas/tribunex"),
                                QStringLiteral(R"(a\b $x "q" `c` 100% (1) josé/tribunex)")}) {
        SCOPED_TRACE(name.toStdString());
        AutostartEntry awkward(directory, tmp.filePath(name));
        ASSERT_TRUE(awkward.setEnabled(true));
        QProcess validate;
        validate.start(validator, {awkward.filePath()});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString()
                                          << validate.readAllStandardError().toStdString();
    }
}

// The desktop's own launcher reads the entry back and starts the program at its own path.
TEST_F(AutostartEntryTest, ADesktopLauncherStartsTheProgramTheEntryNames) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed (libglib2.0-bin)";
    // No '%' here: GLib looks the program up before it turns "%%" back into "%", and so never
    // finds one with '%' in its path.
    const QString awkward = tmp.filePath(QStringLiteral(R"(a\b $HOME "q" `id` (1) it's josé/tribunex)"));
    const QString marker = tmp.filePath(QStringLiteral("started"));
    writeProgram(awkward, marker);
    AutostartEntry launched(directory, awkward);
    ASSERT_TRUE(launched.setEnabled(true));

    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), launched.filePath()});
    ASSERT_TRUE(launch.waitForFinished(30000));
    ASSERT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(marker) && waited.elapsed() < 10000)
        QThread::msleep(20);
    QThread::msleep(50);
    EXPECT_EQ(QString::fromUtf8(readAll(marker)), awkward);
}

// Start-up, for every switch and entry the last run and the desktop's tool may have left: what
// the switch then says and what becomes of the file. A second start-up changes nothing more.
TEST_F(AutostartEntryTest, StartUpMakesTheSwitchAndTheEntryAgree) {
    enum class File { none, unchanged, ours };
    struct Case {
        const char* name;
        bool switchOn;
        QByteArray entry; // empty: none
        bool expectedOn;
        File expectedFile;
        int logLines;
    };
    // The program reached through a link, and by its bare name on $PATH: still this program.
    const QString bin = path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::link(program, bin + QStringLiteral("/tribunex-link")));
    ASSERT_TRUE(QFile::link(program, bin + QStringLiteral("/tribunex")));
    const QByteArray previousPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + previousPath);

    const QByteArray ours = "\"" + program.toUtf8() + "\"";
    const QByteArray viaLink = bin.toUtf8() + "/tribunex-link";
    const QByteArray elsewhere = "/opt/tribunex-0.9/tribunex";
    const Case cases[] = {
        {"on, entry removed by the desktop", true, {}, false, File::none, 1},
        {"on, entry hidden by the desktop", true, entryStarting(ours, "Hidden=true\n"), false,
         File::unchanged, 1},
        {"on, entry disabled by the desktop", true, entryStarting(ours, "X-GNOME-Autostart-enabled=false\n"),
         false, File::unchanged, 1},
        {"on, entry for this program", true, entryStarting(ours), true, File::unchanged, 0},
        {"on, entry for the program before it moved", true, entryStarting(elsewhere), true, File::ours, 1},
        {"on, entry with an open quote", true, entryStarting("\"/opt/tribunex"), true, File::ours, 1},
        {"on, not a desktop entry at all", true, "Exec=" + ours + "\n", false, File::unchanged, 1},
        {"off, no entry", false, {}, false, File::none, 0},
        {"off, entry added with the desktop's tool", false,
         entryStarting(viaLink, "X-GNOME-Autostart-Delay=10\n"), true, File::unchanged, 1},
        {"off, entry by bare name", false, entryStarting("tribunex"), true, File::unchanged, 1},
        {"off, entry for another program", false, entryStarting(elsewhere), false, File::unchanged, 0},
        {"off, entry disabled by the desktop", false, entryStarting(ours, "Hidden=true\n"), false,
         File::unchanged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(entry.filePath());
        if (!c.entry.isEmpty())
            writeFile(entry.filePath(), c.entry);
        p.defaults.setBool(AutostartEntry::preferenceKey, c.switchOn);
        p.log.clear();

        EXPECT_EQ(entry.reconcile(), c.expectedOn);
        EXPECT_EQ(stored(), c.expectedOn);
        switch (c.expectedFile) {
        case File::none:
            EXPECT_FALSE(QFileInfo::exists(entry.filePath()));
            break;
        case File::unchanged:
            EXPECT_EQ(readAll(entry.filePath()), c.entry);
            break;
        case File::ours:
            EXPECT_TRUE(readAll(entry.filePath()).contains("\nExec=" + ours + "\n"));
            break;
        }
        ASSERT_EQ(p.log.lines().size(), c.logLines) << p.log.lines().join('\n').toStdString();
        for (const QString& line : p.log.lines())
            EXPECT_TRUE(line.startsWith(QStringLiteral("[Autostart] ") + entry.filePath()))
                << line.toStdString();

        const QByteArray settled = readAll(entry.filePath());
        p.log.clear();
        EXPECT_EQ(entry.reconcile(), c.expectedOn);
        EXPECT_EQ(readAll(entry.filePath()), settled);
        EXPECT_TRUE(p.log.lines().isEmpty()) << p.log.lines().join('\n').toStdString();
    }
    qputenv("PATH", previousPath);
}

// What the switch says after a write that did not happen: off, with one line saying why, and
// whatever was at the entry's place left there.
TEST_F(AutostartEntryTest, AnEntryThatCannotBeWrittenLeavesTheSwitchOffWithOneLogLine) {
    struct Case {
        const char* name;
        QString directory;
        QString program;
        std::function<void()> prepare;
    };
    const QString blocked = path(QStringLiteral("blocked"));
    const QString folderAtEntry = path(QStringLiteral("folder-at-entry"));
    const Case cases[] = {
        {"a file where the folder goes", blocked + QStringLiteral("/autostart"), program,
         [&] {
             writeFile(blocked, "not a folder");
         }},
        {"a folder where the entry goes", folderAtEntry, program,
         [&] {
             QDir().mkpath(folderAtEntry + QLatin1Char('/') + AutostartEntry::fileName);
         }},
        {"a program path no entry can hold", directory, path(QStringLiteral("Mis programas\n/tribunex")),
         [] {
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        AutostartEntry failing(c.directory, c.program);
        p.log.clear();
        EXPECT_FALSE(failing.setEnabled(true));
        EXPECT_FALSE(stored());
        EXPECT_FALSE(QFileInfo(failing.filePath()).isFile());
        ASSERT_EQ(p.log.lines().size(), 1) << p.log.lines().join('\n').toStdString();
        EXPECT_TRUE(p.log.lines().front().startsWith(QStringLiteral("[Autostart] no se pu")))
            << p.log.lines().front().toStdString();
        EXPECT_FALSE(failing.setEnabled(false));
    }
    // Off left the folder of that name alone.
    EXPECT_TRUE(QFileInfo(folderAtEntry + QLatin1Char('/') + AutostartEntry::fileName).isDir());

    // Start-up with the switch on and an entry for the program before it moved: it cannot be
    // written again for this one, so the switch goes off and the old entry stays as it was.
    const QByteArray old = entryStarting("/opt/tribunex-0.9/tribunex");
    writeFile(entry.filePath(), old);
    p.defaults.setBool(AutostartEntry::preferenceKey, true);
    p.log.clear();
    AutostartEntry unwritable(directory, path(QStringLiteral("a\nb/tribunex")));
    EXPECT_FALSE(unwritable.reconcile());
    EXPECT_FALSE(stored());
    EXPECT_EQ(readAll(entry.filePath()), old);
    EXPECT_EQ(p.log.lines().size(), 1) << p.log.lines().join('\n').toStdString();
}

// The folder's permissions stop anyone but root.
TEST_F(AutostartEntryTest, AReadOnlyFolderKeepsTheSwitchAsTheEntryOnDisk) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder anyway";
    ASSERT_TRUE(QDir().mkpath(directory));
    ASSERT_TRUE(QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_FALSE(entry.setEnabled(true));
    EXPECT_FALSE(stored());
    EXPECT_EQ(p.log.lines().size(), 1) << p.log.lines().join('\n').toStdString();

    // On, and then the folder turned read-only: the entry cannot go, so the switch stays on.
    ASSERT_TRUE(QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
    ASSERT_TRUE(entry.setEnabled(true));
    ASSERT_TRUE(QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    p.log.clear();
    EXPECT_TRUE(entry.setEnabled(false));
    EXPECT_TRUE(stored());
    EXPECT_TRUE(QFileInfo::exists(entry.filePath()));
    EXPECT_EQ(p.log.lines().size(), 1) << p.log.lines().join('\n').toStdString();
    QFile::setPermissions(directory,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A link at the entry's place is the link's own business: turning the switch on replaces the link
// with the entry, off removes the link; what it points to is never written or removed.
TEST_F(AutostartEntryTest, ALinkAtTheEntrysPlaceIsReplacedOrRemovedNeverFollowed) {
    const QString notes = path(QStringLiteral("elsewhere/notas.txt"));
    writeFile(notes, "mis notas\n");
    ASSERT_TRUE(QDir().mkpath(directory));

    ASSERT_TRUE(QFile::link(notes, entry.filePath()));
    EXPECT_TRUE(entry.setEnabled(true));
    EXPECT_FALSE(QFileInfo(entry.filePath()).isSymLink());
    EXPECT_TRUE(readAll(entry.filePath()).startsWith("[Desktop Entry]\n"));
    EXPECT_EQ(readAll(notes), "mis notas\n");

    const QString linkedEntry = path(QStringLiteral("dotfiles/vandoro.tribunex.desktop"));
    writeFile(linkedEntry, entryStarting("\"" + program.toUtf8() + "\""));
    for (const QString& target : {notes, linkedEntry, path(QStringLiteral("nowhere"))}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(entry.filePath());
        ASSERT_TRUE(QFile::link(target, entry.filePath()));
        EXPECT_FALSE(entry.setEnabled(false));
        EXPECT_FALSE(QFileInfo(entry.filePath()).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(entry.filePath()));
    }
    EXPECT_EQ(readAll(notes), "mis notas\n");
    EXPECT_TRUE(QFileInfo::exists(linkedEntry));

    // Reading what a link leads to at start-up: an entry kept with the user's other files counts,
    // and a pipe (which would block the reader) is no entry.
    p.defaults.setBool(AutostartEntry::preferenceKey, false);
    ASSERT_TRUE(QFile::link(linkedEntry, entry.filePath()));
    EXPECT_TRUE(entry.reconcile());
    EXPECT_TRUE(QFileInfo(entry.filePath()).isSymLink());
    const QString pipe = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QFile::remove(entry.filePath());
    ASSERT_TRUE(QFile::link(pipe, entry.filePath()));
    EXPECT_FALSE(entry.reconcile());
    EXPECT_FALSE(stored());
}
