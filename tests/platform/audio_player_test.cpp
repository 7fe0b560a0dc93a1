// The audio layer against real files: durations read from headers, files that are not
// audio, the bundled recordings through Qt's own decoder, the Qt players on a machine with
// or without a sound device, and the named sounds from a sound theme or their stand-ins.
#include "platform/AudioPlayer.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

using platform::audioFileDuration;

namespace {

// Resolves the path from this source file's own folder, two levels up to the bundled resources, so
// the test finds the recordings wherever the build runs.
QString shippedAudio(const QString& file) {
    return QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                           QStringLiteral("/../../resources/audio/") + file);
}

// Writes the lowest `bytes` bytes, least significant first. For example, 0x1234 with 2 bytes gives
// 0x34 then 0x12, as RIFF headers store numbers.
void appendLE(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Always writes four bytes, most significant first, which is the order the encoder tag fields
// below use.
void appendBE(QByteArray& out, quint32 value) {
    for (int i = 3; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Builds a RIFF chunk from a four-character id, the body size and the body. An odd body gets a pad
// byte that the size does not count. For example, a 7-byte LIST body takes 4 + 4 + 7 + 1 = 16
// bytes, so a reader that skips the pad wrongly lands inside the data chunk.
QByteArray chunk(const char* id, const QByteArray& body) {
    QByteArray out(id, 4);
    appendLE(out, quint32(body.size()), 4);
    out += body;
    if (body.size() % 2)
        out.append('\0');
    return out;
}

// Builds a PCM WAV with format tag 1 and byte rate rate × blockAlign. `chunksBeforeData` sits
// between fmt and data. A nonzero `declaredDataBytes` overwrites only the size field, while the
// real samples stay. For example, 44100 Hz mono 16-bit gives blockAlign 2 and byte rate 88200, and
// 66150 frames make 132300 bytes, or 1.5 s.
QByteArray wav(int rate, int channels, int bitsPerSample, const QByteArray& chunksBeforeData,
               quint32 dataFrames, quint32 declaredDataBytes = 0) {
    const int blockAlign = channels * bitsPerSample / 8;
    QByteArray fmt;
    appendLE(fmt, 1, 2);
    appendLE(fmt, quint32(channels), 2);
    appendLE(fmt, quint32(rate), 4);
    appendLE(fmt, quint32(rate * blockAlign), 4);
    appendLE(fmt, quint32(blockAlign), 2);
    appendLE(fmt, quint32(bitsPerSample), 2);
    // The samples are a constant non-zero byte, so silence detection plays no part in the
    // durations.
    const QByteArray samples(int(dataFrames) * blockAlign, '\x10');
    QByteArray data("data", 4);
    appendLE(data, declaredDataBytes ? declaredDataBytes : quint32(samples.size()), 4);
    data += samples;
    QByteArray body = QByteArray("WAVE") + chunk("fmt ", fmt) + chunksBeforeData + data;
    QByteArray out("RIFF", 4);
    appendLE(out, quint32(body.size()), 4);
    return out + body;
}

// Layer III frames with silent (zero) payloads: MPEG-1 128 kb/s at 44.1 kHz is 417 bytes
// a frame, MPEG-2 64 kb/s at 22.05 kHz is 208.
QByteArray mpeg1Frame(bool mono = false) {
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(mono ? 0xC0 : 0x00);
    return frame;
}

QByteArray mpeg2Frame() {
    QByteArray frame(208, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xF3);
    frame[2] = char(0x80);
    return frame;
}

// Builds an ID3v2.4 header with no flags, followed by a syncsafe size in four 7-bit bytes that
// does not count the 10-byte header. For example, 300 is written as 0, 0, 2, 44, since 2 × 128 +
// 44 = 300.
QByteArray id3v2(int bodySize) {
    QByteArray tag("ID3\x04\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.append(char((bodySize >> shift) & 0x7F));
    return tag + QByteArray(bodySize, 'T');
}

// A first frame holding an encoder tag that counts `frames` frames, with a gapless delay
// and padding, as encoders write it.
QByteArray infoFrame(quint32 frames, int delay, int padding) {
    // The frame is mono because MPEG-1 mono side information is 17 bytes, which places the tag at
    // offset 4 + 17 below.
    QByteArray frame = mpeg1Frame(true);
    QByteArray tag("Info", 4);
    // These flags declare that the frame count, byte count, table of contents and quality fields
    // all follow, in that order.
    appendBE(tag, 0x0F); // frames, bytes, table of contents, quality
    appendBE(tag, frames);
    // The byte count is arbitrary, and the 100 zero bytes are the table of contents.
    appendBE(tag, 123456);
    tag += QByteArray(100, '\0');
    appendBE(tag, 50);
    QByteArray lame("LAME3.100", 9);
    lame += QByteArray(12, '\0');
    // Delay and padding are packed as two 12-bit values in three bytes. For example, 576 and 1000
    // give 0x24, 0x03 and 0xE8.
    lame.append(char(delay >> 4));
    lame.append(char(((delay & 0x0F) << 4) | (padding >> 8)));
    lame.append(char(padding & 0xFF));
    tag += lame;
    // The replacement overwrites in place, so the 144-byte tag keeps the frame at 417 bytes.
    frame.replace(4 + 17, tag.size(), tag);
    return frame;
}

class AudioFiles : public ::testing::Test {
protected:
    // The QFile closes when it leaves scope, after the path is copied, so the bytes are on disk
    // before the caller reads them. Every case reuses one name, so each write truncates the last.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The folder and everything written into it go away with the fixture.
    QTemporaryDir dir;
};

} // namespace

TEST_F(AudioFiles, DurationsComeFromTheHeaders) {
    // Worked numbers for the cases. 8 kHz stereo 8-bit is 16000 bytes a second, so 4000 bytes give
    // 0.25 s. The unfilled size still yields 11025 frames × 2 bytes / 44100 = 0.5 s from the real
    // samples. The ID3v1 tag is 128 bytes. The trusted encoder tag gives (69120 − 1576) / 44100.
    // The impossible count falls back to counting all four frames, the tag frame included, with no
    // trim.
    const struct {
        const char* what;
        QByteArray bytes;
        double seconds;
    } cases[] = {
        {"16-bit mono WAV", wav(44100, 1, 16, {}, 44100 * 3 / 2), 1.5},
        {"8-bit stereo WAV with an odd-sized chunk before the samples",
         wav(8000, 2, 8, chunk("LIST", QByteArray(7, 'x')), 2000), 0.25},
        {"WAV whose data size was never filled in", wav(22050, 1, 16, {}, 11025, 0xFFFFFFFF), 0.5},
        {"MPEG-1 frames after an ID3v2 tag and before an ID3v1 tag",
         id3v2(300) + mpeg1Frame().repeated(50) + QByteArray("TAG") + QByteArray(125, ' '),
         50 * 1152 / 44100.0},
        {"MPEG-2 frames", mpeg2Frame().repeated(40), 40 * 576 / 22050.0},
        {"a truncated last frame does not count", mpeg1Frame().repeated(10) + mpeg1Frame().left(100),
         10 * 1152 / 44100.0},
        {"an encoder tag with its frame count and gapless trim",
         infoFrame(60, 576, 1000) + mpeg1Frame(true).repeated(3), (60 * 1152 - 576 - 1000) / 44100.0},
        {"an encoder tag counting more frames than the file can hold is not believed",
         infoFrame(4000000000u, 576, 1000) + mpeg1Frame(true).repeated(3), 4 * 1152 / 44100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto seconds = audioFileDuration(write(QStringLiteral("sound"), c.bytes));
        ASSERT_TRUE(seconds.ok()) << seconds.error().description.toStdString();
        // A tolerance of 1e-9 means each duration must come out exactly, not roughly.
        EXPECT_NEAR(*seconds, c.seconds, 1e-9);
    }
}

TEST_F(AudioFiles, WhatIsNotAudioFailsWithAReadableError) {
    const QString missing = dir.filePath(QStringLiteral("missing.mp3"));
    const auto absent = audioFileDuration(missing);
    ASSERT_FALSE(absent.ok());
    // A missing file must fail with its own path in the description.
    EXPECT_TRUE(absent.error().description.contains(missing));

    // These are a lone sync header without a following frame, a hand-built 24-byte RIFF that has
    // data but no fmt chunk, and a zero rate that would otherwise divide by zero.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty file", {}},
        {"text", QByteArray("not a sound at all\n").repeated(40)},
        {"one sync pattern followed by text", mpeg1Frame().left(4) + QByteArray(2000, 'x')},
        {"WAV without a format chunk", QByteArray("RIFF\x10\0\0\0WAVEdata\x04\0\0\0abcd", 24)},
        {"WAV with a zero byte rate", wav(0, 1, 16, {}, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(QStringLiteral("bad.mp3"), c.bytes);
        const auto result = audioFileDuration(path);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().description.contains(path)) << result.error().description.toStdString();
        // The player factory must refuse the same files that the duration reader rejects.
        EXPECT_FALSE(platform::QtAudioSystem().createPlayer(path).ok());
    }
}

// Qt's own decoder must agree with the durations the players announce. Loading is real
// I/O on the decoder's threads, so the test waits for it with a deadline.
TEST(QtAudio, BundledRecordingsDecodeToTheAnnouncedDurations) {
    for (const char* file : {"crowd_goal.mp3", "crowd_boo.mp3", "stadium_ambient.mp3"}) {
        SCOPED_TRACE(file);
        const QString path = shippedAudio(QLatin1String(file));
        const auto announced = audioFileDuration(path);
        ASSERT_TRUE(announced.ok()) << announced.error().description.toStdString();

        QMediaPlayer player;
        // The test skips rather than fails when the machine has no multimedia backend or cannot
        // decode MP3.
        if (!player.isAvailable())
            GTEST_SKIP() << "no Qt multimedia backend on this machine";
        QAudioOutput output;
        // Volume zero keeps the test silent, while the output still lets the player load.
        output.setVolume(0);
        player.setAudioOutput(&output);
        player.setSource(QUrl::fromLocalFile(path));
        QElapsedTimer waited;
        waited.start();
        // Events are pumped in 50 ms slices until a duration appears, the media turns invalid, or
        // 10 s pass.
        while (player.duration() <= 0 && player.mediaStatus() != QMediaPlayer::InvalidMedia &&
               waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (player.mediaStatus() == QMediaPlayer::InvalidMedia || player.duration() <= 0)
            GTEST_SKIP() << "this machine cannot decode MP3 (" << player.errorString().toStdString() << ")";
        // Decoders differ in whether they trim the encoder's gapless delay and padding (about 0.05 s).
        EXPECT_NEAR(*announced, player.duration() / 1000.0, 0.06);
    }
}

TEST(QtAudio, PlayersNeverWaitForADeviceAndStaySilentWithoutOne) {
    // VirtualPlatform collects the log lines checked below.
    VirtualPlatform p;
    platform::QtAudioSystem audio;
    auto created = audio.createPlayer(shippedAudio(QStringLiteral("crowd_boo.mp3")));
    ASSERT_TRUE(created.ok());
    const std::shared_ptr<platform::AudioPlayer> player = created.value();
    EXPECT_NEAR(player->duration(), *audioFileDuration(shippedAudio(QStringLiteral("crowd_boo.mp3"))), 1e-9);

    // Volume is clamped into range, and −1 loops must read back unchanged.
    player->setVolume(1.7f);
    EXPECT_EQ(player->volume(), 1.0f);
    player->setVolume(0);
    player->setNumberOfLoops(-1);
    EXPECT_EQ(player->numberOfLoops(), -1);

    QElapsedTimer took;
    took.start();
    // prepare and both plays are timed together, so neither may block on a device.
    player->prepare();
    const bool first = player->play();
    const bool second = player->play();
    // A generous bound: waiting on a missing device or server would take seconds.
    EXPECT_LT(took.elapsed(), 1500);

    const QString silence =
        QStringLiteral("[Audio] sin dispositivo de salida de sonido: los sonidos quedan en silencio");
    // Without an output device, both plays fail and the silence notice is logged once, not once
    // per play.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(p.log.lines().count(silence), 1);
    } else {
        EXPECT_TRUE(first);
        EXPECT_TRUE(player->isPlaying());
        EXPECT_FALSE(p.log.contains(silence));
    }
    // Stopping also rewinds to zero.
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0.0);
}

TEST(QtAudio, UnknownSystemSoundsAreReportedOnceAndNeverLeaveTheSoundFolder) {
    VirtualPlatform p;
    QTemporaryDir root;
    // Escape.wav sits one folder above audio/system, so only a name that climbs out with "../"
    // could reach it.
    QDir(root.path()).mkpath(QStringLiteral("audio/system"));
    QFile outside(root.filePath(QStringLiteral("audio/Escape.wav")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(wav(8000, 1, 16, {}, 800));
    outside.close();
    p.useResources(root.path());

    platform::QtAudioSystem audio;
    // Two rounds of the same names must still give exactly one line each, and "../Escape" must be
    // reported as unavailable rather than played.
    for (int i = 0; i < 2; ++i) {
        audio.playSystemSound(QStringLiteral("Nonexistent"));
        audio.playSystemSound(QStringLiteral("../Escape"));
    }
    EXPECT_EQ(p.log.lines(),
              (QStringList{QStringLiteral("[Audio] sonido del sistema no disponible: Nonexistent"),
                           QStringLiteral("[Audio] sonido del sistema no disponible: ../Escape")}));
}

TEST(QtAudio, NamedSoundsComeFromTheGivenSoundThemeBeforeTheStandIns) {
    VirtualPlatform p;
    QTemporaryDir root;
    const QString stereo = root.filePath(QStringLiteral("theme/sounds/freedesktop/stereo/"));
    ASSERT_TRUE(QDir().mkpath(stereo));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("res/audio/system"))));
    // Per the comment below, Funk is served by complete.oga and Bottle by the unreadable
    // message-new-instant.oga.
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Funk has no stand-in but a theme file; Bottle's theme file is broken, its stand-in fine.
    put(stereo + QStringLiteral("complete.oga"), wav(8000, 1, 16, {}, 800));
    put(stereo + QStringLiteral("message-new-instant.oga"), QByteArray("not a sound\n").repeated(20));
    put(root.filePath(QStringLiteral("res/audio/system/Bottle.wav")), wav(8000, 1, 16, {}, 800));
    p.useResources(root.filePath(QStringLiteral("res")));

    // One system looks in the temporary theme root, and the other has an empty list and so no
    // theme at all.
    platform::QtAudioSystem themed{QStringList{root.filePath(QStringLiteral("theme"))}};
    platform::QtAudioSystem withoutTheme{QStringList{}};
    for (int i = 0; i < 2; ++i) {
        for (const char* name : {"Funk", "Bottle"})
            themed.playSystemSound(QLatin1String(name));
        withoutTheme.playSystemSound(QStringLiteral("Funk"));
    }
    // Only the lines about sounds are kept, so other audio notices such as a missing device do not
    // affect the comparison.
    const QStringList said = p.log.lines().filter(QRegularExpression(QStringLiteral("^\\[Audio\\] sonido")));
    EXPECT_EQ(said, (QStringList{
                        QStringLiteral("[Audio] sonido del tema del escritorio ilegible para Bottle: ") +
                            platform::themeSoundDuration(stereo + QStringLiteral("message-new-instant.oga"))
                                .error()
                                .description,
                        QStringLiteral("[Audio] sonido del sistema no disponible: Funk"),
                    }));
}
