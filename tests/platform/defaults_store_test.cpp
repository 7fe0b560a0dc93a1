#include "platform/DefaultsStore.h"
#include "platform/Log.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using platform::IniDefaultsStore;
using platform::MemoryDefaultsStore;

namespace {

void writeEveryKind(platform::DefaultsStore& s, const QDateTime& when) {
    s.setBool(QStringLiteral("b"), false);
    s.setInteger(QStringLiteral("i"), -42);
    s.setString(QStringLiteral("s"), QStringLiteral("Sr. Ardil, 1, 2; \"tres\" = ñ"));
    s.setString(QStringLiteral("looks.like.bool"), QStringLiteral("true"));
    s.setBytes(QStringLiteral("d"), QByteArray("{\"happiness\":70}\n\x01", 19));
    s.setDate(QStringLiteral("t"), when);
    s.setStringList(QStringLiteral("one"), {QStringLiteral("A1B2")});
    s.setStringList(QStringLiteral("empty"), {});
    s.setStringList(QStringLiteral("many"), {QStringLiteral("x, y"), QStringLiteral("z")});
}

void expectEveryKind(const platform::DefaultsStore& s, const QDateTime& when) {
    EXPECT_EQ(s.boolValue(QStringLiteral("b")), false);
    EXPECT_EQ(s.integerValue(QStringLiteral("i")), -42);
    EXPECT_EQ(s.stringValue(QStringLiteral("s")), QStringLiteral("Sr. Ardil, 1, 2; \"tres\" = ñ"));
    EXPECT_EQ(s.stringValue(QStringLiteral("looks.like.bool")), QStringLiteral("true"));
    EXPECT_EQ(s.boolValue(QStringLiteral("looks.like.bool")), std::nullopt) << "kinds never blur";
    EXPECT_EQ(s.bytesValue(QStringLiteral("d")), QByteArray("{\"happiness\":70}\n\x01", 19));
    ASSERT_TRUE(s.dateValue(QStringLiteral("t")));
    EXPECT_EQ(s.dateValue(QStringLiteral("t"))->toMSecsSinceEpoch(), when.toMSecsSinceEpoch());
    EXPECT_EQ(s.stringListValue(QStringLiteral("one")), QStringList{QStringLiteral("A1B2")});
    EXPECT_EQ(s.stringListValue(QStringLiteral("empty")), QStringList{});
    EXPECT_EQ(s.stringListValue(QStringLiteral("many")),
              (QStringList{QStringLiteral("x, y"), QStringLiteral("z")}));
    EXPECT_FALSE(s.hasObject(QStringLiteral("never.written")));
    EXPECT_EQ(s.integerValue(QStringLiteral("s")), std::nullopt);
}

} // namespace

TEST(DefaultsStore, MemoryStoreKeepsKindsAndAbsence) {
    MemoryDefaultsStore s;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1779991200123);
    writeEveryKind(s, when);
    expectEveryKind(s, when);
    s.setObject(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), 3});
    EXPECT_EQ(s.stringListValue(QStringLiteral("mixed")), std::nullopt);
}

TEST(DefaultsStore, IniStoreSurvivesARestartWithEveryKind) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config/settings.ini"));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1779991200123);
    {
        IniDefaultsStore s(file);
        writeEveryKind(s, when);
        s.setObject(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), 3});
        s.removeObject(QStringLiteral("never.written"));
    }
    IniDefaultsStore reopened(file);
    expectEveryKind(reopened, when);
    EXPECT_EQ(reopened.stringListValue(QStringLiteral("mixed")), std::nullopt);
    ASSERT_TRUE(reopened.object(QStringLiteral("mixed")));
}

TEST(DefaultsStore, ASettingWrittenByAKilledProcessIsOnDisk) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    QProcess writer;
    writer.start(QStringLiteral(DEFAULTS_WRITER_PATH),
                 {file, QStringLiteral("oru.selectedMatch.v1"), QStringLiteral("final_1986")});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(writer.waitForReadyRead(20000));
    EXPECT_EQ(writer.readLine().trimmed(), QByteArray("ready"));
    writer.kill(); // SIGKILL: no destructor, no exit handler runs
    writer.waitForFinished();

    IniDefaultsStore after(file);
    EXPECT_EQ(after.stringValue(QStringLiteral("oru.selectedMatch.v1")), QStringLiteral("final_1986"));
    EXPECT_EQ(after.boolValue(QStringLiteral("oru.futbolMode.v1")), true);
}

TEST(DefaultsStore, DamagedFileOrHandEditedValuesReadAsAbsent) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray content("[General]\n"
                       "oru.openCount.v1=int:not-a-number\n"
                       "oru.futbolMode.v1=yes\n"
                       "oru.soundFX.v1=bool:maybe\n"
                       "oru.userName.v1=string:Ana\n");
    content.append('\0').append("\xff garbage line without equals\n");
    content.append("oru.dismissedNotices.v1=list:[broken\n");
    f.write(content);
    f.close();
    platform::LogCapture log;
    IniDefaultsStore s(file);
    EXPECT_FALSE(s.hasObject(QStringLiteral("oru.openCount.v1")));
    EXPECT_FALSE(s.hasObject(QStringLiteral("oru.futbolMode.v1")));
    EXPECT_FALSE(s.hasObject(QStringLiteral("oru.soundFX.v1")));
    EXPECT_FALSE(s.hasObject(QStringLiteral("oru.dismissedNotices.v1")));
    EXPECT_EQ(s.stringValue(QStringLiteral("oru.userName.v1")), QStringLiteral("Ana"));
    // Writing still works over a damaged file, and reads back.
    s.setInteger(QStringLiteral("oru.openCount.v1"), 3);
    s.setBool(QStringLiteral("oru.futbolMode.v1"), true);
    EXPECT_EQ(IniDefaultsStore(file).integerValue(QStringLiteral("oru.openCount.v1")), 3);
    // On disk, not only in this process's copy; and no write is said to have failed.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray onDisk = written.readAll();
    EXPECT_TRUE(onDisk.contains("oru.openCount.v1=int:3\n")) << onDisk.toStdString();
    EXPECT_TRUE(onDisk.contains("oru.futbolMode.v1=bool:true\n")) << onDisk.toStdString();
    EXPECT_TRUE(log.lines().filter(QStringLiteral("no se pudo guardar")).isEmpty())
        << log.lines().join('\n').toStdString();
}

// A writer killed with SIGKILL again and again, at moments drawn from a seeded generator: during
// its start-up, or after some of its writes, whenever the kill lands. Every write it said it had
// made is on disk, the settings written before it are untouched, and the file always opens. Set
// TRIBUNEX_FAULT_SEED to draw another schedule of kills.
TEST(DefaultsStore, AWriterKilledAtRandomMomentsNeverLosesASetting) {
    const unsigned seed = qEnvironmentVariableIsSet("TRIBUNEX_FAULT_SEED")
                              ? static_cast<unsigned>(qEnvironmentVariableIntValue("TRIBUNEX_FAULT_SEED"))
                              : 20260528u;
    SCOPED_TRACE("TRIBUNEX_FAULT_SEED=" + std::to_string(seed));
    std::mt19937 draw(seed);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1779991200123);
    {
        IniDefaultsStore s(file);
        writeEveryKind(s, when);
    }

    constexpr int rounds = 40;
    QElapsedTimer spent;
    spent.start();
    qint64 next = 1;                  // the first number of the next writer
    qint64 highest = 0;               // the highest number a writer said it had written
    QHash<qint64, qint64> slotNumber; // slot → highest number said written there
    for (int round = 0; round < rounds && spent.elapsed() < 60000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess writer;
        writer.start(QStringLiteral(DEFAULTS_WRITER_PATH),
                     {file, QStringLiteral("--loop"), QString::number(next)});
        ASSERT_TRUE(writer.waitForStarted());
        QList<QByteArray> said;
        if (draw() % 4 != 0) {
            // Let it write a few times first, then kill it somewhere in the writes that follow.
            const int writes = static_cast<int>(draw() % 6);
            int done = 0;
            while (done < writes || said.isEmpty()) {
                if (!writer.canReadLine()) {
                    ASSERT_TRUE(writer.waitForReadyRead(20000)) << "the writer is stuck";
                }
                while (writer.canReadLine()) {
                    said.append(writer.readLine().trimmed());
                    done += said.last().startsWith("done ");
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(draw() % 20000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(20000));
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
        said.append(writer.readAllStandardOutput().split('\n'));

        for (const QByteArray& line : std::as_const(said)) {
            if (line.startsWith("done ")) {
                const qint64 n = line.mid(5).trimmed().toLongLong();
                slotNumber[n % 16] = std::max(slotNumber.value(n % 16), n);
                highest = std::max(highest, n);
            } else {
                // Anything else ("[Defaults] no se pudo guardar ...") is a write lost behind a "done";
                // a lock an earlier kill left half taken may be cleared on the way.
                const QByteArray text = line.trimmed();
                EXPECT_TRUE(text.isEmpty() || text == "ready" ||
                            text.startsWith("[Defaults] cerrojo abandonado"))
                    << line.toStdString();
            }
        }

        platform::LogCapture log;
        IniDefaultsStore after(file);
        // Only a lock the kill left half taken may be said to be cleared; the file itself is whole.
        EXPECT_TRUE(log.lines().filter(QStringLiteral("cerrojo abandonado")).size() == log.lines().size())
            << log.lines().join('\n').toStdString();
        expectEveryKind(after, when);
        const auto counter = after.integerValue(QStringLiteral("fault.counter"));
        if (highest > 0) {
            ASSERT_TRUE(counter) << "the counter is gone";
            EXPECT_GE(*counter, highest);
        }
        for (auto it = slotNumber.cbegin(); it != slotNumber.cend(); ++it) {
            const auto text = after.stringValue(QStringLiteral("fault.slot.") + QString::number(it.key()));
            ASSERT_TRUE(text) << "slot " << it.key() << " is gone";
            ASSERT_TRUE(text->startsWith(QStringLiteral("valor ñ "))) << text->toStdString();
            const qint64 n = text->mid(8).toLongLong();
            EXPECT_EQ(n % 16, it.key());
            EXPECT_GE(n, it.value()) << "slot " << it.key() << " went back";
        }
        next = std::max(highest, counter.value_or(0)) + 1;
    }
    EXPECT_GT(highest, 0) << "no writer ever got to write";

    // No lock left behind by a killed writer keeps this process from writing.
    {
        platform::LogCapture log;
        IniDefaultsStore s(file);
        s.setString(QStringLiteral("fault.after"), QStringLiteral("sí"));
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    }
    EXPECT_EQ(IniDefaultsStore(file).stringValue(QStringLiteral("fault.after")), QStringLiteral("sí"));
}

// A writer killed while taking the file's lock leaves it empty, with no owner to ask (seen in the
// test above about once in several hundred kills). The next process must not wait it out: the
// writer would wait until the lock is half a minute old, with the program frozen.
TEST(DefaultsStore, ALockLeftEmptyByAKilledWriterDoesNotStallTheNextWrite) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        IniDefaultsStore s(file);
        s.setString(QStringLiteral("oru.userName.v1"), QStringLiteral("Ana"));
    }
    QFile lock(file + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    platform::LogCapture log;
    QElapsedTimer took;
    took.start();
    {
        IniDefaultsStore s(file);
        s.setInteger(QStringLiteral("oru.openCount.v1"), 1);
    }
    EXPECT_LT(took.elapsed(), 10000) << "the write waited for the abandoned lock to age";
    const IniDefaultsStore after(file);
    EXPECT_EQ(after.integerValue(QStringLiteral("oru.openCount.v1")), 1);
    EXPECT_EQ(after.stringValue(QStringLiteral("oru.userName.v1")), QStringLiteral("Ana"));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[Defaults] cerrojo abandonado de ") + file +
                                       QStringLiteral(" retirado")});
}

// A file cut short at any length (a full disk, a copy that stopped half way): every setting whose
// line is whole keeps its value, and the one cut through reads as never written rather than as a
// shorter name, number or date.
TEST(DefaultsStore, AFileCutShortAtAnyLengthKeepsEveryWholeLine) {
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full.ini"));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1779991200123);
    {
        IniDefaultsStore s(full);
        writeEveryKind(s, when);
    }
    QFile source(full);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray content = source.readAll();
    const IniDefaultsStore whole(full);

    // Where the line of each setting ends (just past its line break).
    QHash<QString, qsizetype> lineEnd;
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        const QByteArray line = content.mid(start, end - start);
        if (const qsizetype equals = line.indexOf('='); equals > 0)
            lineEnd.insert(QString::fromUtf8(line.left(equals)), end);
        start = end;
    }
    const QStringList keys{"b", "i", "s", "looks.like.bool", "d", "t", "one", "empty", "many"};
    for (const QString& key : keys)
        ASSERT_TRUE(lineEnd.contains(key) && whole.hasObject(key)) << key.toStdString();

    for (qsizetype length = 0; length <= content.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(content.size()));
        const QString path = dir.filePath(QStringLiteral("cut-%1.ini").arg(length));
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(content.left(length));
        cut.close();

        platform::LogCapture log;
        const IniDefaultsStore s(path);
        for (const QString& key : keys) {
            if (length >= lineEnd.value(key))
                EXPECT_EQ(s.object(key), whole.object(key)) << key.toStdString();
            else
                EXPECT_FALSE(s.hasObject(key))
                    << key.toStdString() << " reads as " << s.object(key)->toString().toStdString();
        }
    }
}

// Text that is not UTF-8 (a file edited in another encoding, or damaged on disk): the settings it
// touches read as never written, the others keep their values, each damaged one is logged, and
// the next write leaves the damage out of the file.
TEST(DefaultsStore, ValuesThatAreNotUtf8ReadAsNeverWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\n"
            "oru.userName.v1=string:Se\xf1or\n"
            "oru.openCount.v1=int:7\n"
            "oru.dismissedNotices.v1=\"list:[\\\"\xff\xfe\\\"]\"\n"
            "oru.favoriteTeam.v1=string:ESP\n");
    f.close();

    platform::LogCapture log;
    {
        IniDefaultsStore s(file);
        EXPECT_FALSE(s.hasObject(QStringLiteral("oru.userName.v1")));
        EXPECT_FALSE(s.hasObject(QStringLiteral("oru.dismissedNotices.v1")));
        EXPECT_EQ(s.integerValue(QStringLiteral("oru.openCount.v1")), 7);
        EXPECT_EQ(s.stringValue(QStringLiteral("oru.favoriteTeam.v1")), QStringLiteral("ESP"));
        EXPECT_EQ(log.lines(),
                  (QStringList{QStringLiteral("[Defaults] valor dañado de oru.userName.v1 en ") + file +
                                   QStringLiteral(", se usa su valor por defecto"),
                               QStringLiteral("[Defaults] valor dañado de oru.dismissedNotices.v1 en ") +
                                   file + QStringLiteral(", se usa su valor por defecto")}));
        s.setInteger(QStringLiteral("oru.openCount.v1"), 8);
    }
    QFile rewritten(file);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    const QByteArray after = rewritten.readAll();
    EXPECT_TRUE(after.isValidUtf8());
    EXPECT_FALSE(after.contains("oru.userName.v1")) << "the damage was written back whole-looking";
    log.clear();
    const IniDefaultsStore reopened(file);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(reopened.integerValue(QStringLiteral("oru.openCount.v1")), 8);
    EXPECT_EQ(reopened.stringValue(QStringLiteral("oru.favoriteTeam.v1")), QStringLiteral("ESP"));

    // A file that is not text of ours at all: nothing is read, and the store still writes.
    const QByteArray foreign[] = {
        QByteArray::fromRawData(reinterpret_cast<const char*>(u"[General]\noru.openCount.v1=int:7\n"), 68),
        QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe=\x80\n", 21),
    };
    for (const QByteArray& bytes : foreign) {
        QFile g(file);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(bytes);
        g.close();
        IniDefaultsStore s(file);
        EXPECT_FALSE(s.hasObject(QStringLiteral("oru.openCount.v1")));
        s.setInteger(QStringLiteral("oru.openCount.v1"), 9);
        EXPECT_EQ(IniDefaultsStore(file).integerValue(QStringLiteral("oru.openCount.v1")), 9);
    }
}
