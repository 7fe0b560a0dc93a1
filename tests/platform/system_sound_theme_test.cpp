// Where the named sounds come from: the desktop sound theme's event files over scratch data
// folders, the bundled stand-ins behind them, the Ogg headers the theme's files are read by,
// and (where the machine has the theme) Qt's decoder agreeing with those headers.
#include "platform/AudioPlayer.h"
#include "platform/Log.h"
#include "platform/SystemSoundTheme.h"
#include "support/QtPrinters.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using platform::SystemSoundTheme;
using platform::themeSoundDuration;

namespace {

const QString themeFolder = QStringLiteral("sounds/freedesktop/stereo/");

QByteArray shippedStandIn(const char* name) {
    QFile file(QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                               QStringLiteral("/../../resources/audio/system/") + QLatin1String(name) +
                               QStringLiteral(".wav")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

class ScratchFolder {
public:
    QString root() const { return dir_.path(); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    QString write(const QString& relative, const QByteArray& bytes) const {
        const QString file = path(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(bytes);
        return file;
    }

private:
    QTemporaryDir dir_;
};

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

// ---- Ogg streams as encoders write them (checksums left at zero: they are not read) ----

// `bytes` little-endian bytes of `value`; past its eight, zeros.
void appendLE(QByteArray& out, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char(i < 8 ? (value >> (8 * i)) & 0xFF : 0));
}

constexpr quint8 firstPage = 0x02;
constexpr quint8 lastPage = 0x04;

QByteArray oggPage(quint8 flags, qint64 granule, quint32 serial, quint32 sequence, const QByteArray& packet) {
    QByteArray lacing(packet.size() / 255, char(255));
    lacing.append(char(packet.size() % 255));
    QByteArray page("OggS\0", 5);
    page.append(char(flags));
    appendLE(page, quint64(granule), 8);
    appendLE(page, serial, 4);
    appendLE(page, sequence, 4);
    appendLE(page, 0, 4);
    page.append(char(lacing.size()));
    return page + lacing + packet;
}

QByteArray vorbisHead(quint32 rate, quint8 channels = 2) {
    QByteArray packet("\x01vorbis", 7);
    appendLE(packet, 0, 4);
    packet.append(char(channels));
    appendLE(packet, rate, 4);
    appendLE(packet, 0, 12);
    packet.append(char(0xB8));
    packet.append(char(1));
    return packet;
}

QByteArray opusHead(quint16 preSkip) {
    QByteArray packet("OpusHead\x01\x02", 10);
    appendLE(packet, preSkip, 2);
    appendLE(packet, 48000, 4);
    appendLE(packet, 0, 3);
    return packet;
}

QByteArray flacHead(quint32 rate) {
    QByteArray packet("\x7F"
                      "FLAC\x01\x00\x00\x01"
                      "fLaC\x80\x00\x00\x22",
                      17);
    QByteArray info(34, '\0');
    info[10] = char(rate >> 12);
    info[11] = char(rate >> 4);
    info[12] = char(((rate & 0x0F) << 4) | (1 << 1)); // two channels
    return packet + info;
}

// A stream: its identification page, a page of further headers, then audio pages ending at
// each of `granules`, the last one marked as the end.
QByteArray oggStream(const QByteArray& head, const std::vector<qint64>& granules, quint32 serial = 7) {
    QByteArray out = oggPage(firstPage, 0, serial, 0, head) + oggPage(0, 0, serial, 1, QByteArray(60, 'h'));
    quint32 sequence = 2;
    for (std::size_t i = 0; i < granules.size(); ++i)
        out += oggPage(i + 1 == granules.size() ? lastPage : quint8(0), granules[i], serial, sequence++,
                       QByteArray(300, 'a'));
    return out;
}

} // namespace

TEST(SystemSoundTheme, TheThemeFileOfTheNamesEventWinsThenTheStandIn) {
    const QByteArray wav = shippedStandIn("Pop");
    const QByteArray text = QByteArray("not a sound\n").repeated(50);
    const struct {
        const char* what;
        const char* name;
        std::vector<std::pair<QString, QByteArray>> files; // under the scratch folder
        QString plays;                                     // empty: nothing
        bool fromTheme;
        QStringList log; // after two look-ups; <root> is the scratch folder
    } cases[] = {
        {"the theme has the event",
         "Funk",
         {{"a/" + themeFolder + "complete.oga", wav}, {"res/audio/system/Funk.wav", wav}},
         "a/" + themeFolder + "complete.oga",
         true,
         {}},
        {"an earlier data folder wins over a later one, whatever the extensions",
         "Hero",
         {{"a/" + themeFolder + "bell.wav", wav}, {"b/" + themeFolder + "bell.oga", wav}},
         "a/" + themeFolder + "bell.wav",
         true,
         {}},
        {"in one folder .oga, then .ogg, then .wav",
         "Glass",
         {{"b/" + themeFolder + "dialog-information.wav", wav},
          {"b/" + themeFolder + "dialog-information.ogg", wav}},
         "b/" + themeFolder + "dialog-information.ogg",
         true,
         {}},
        {"a later folder when the earlier one lacks the event",
         "Submarine",
         {{"a/" + themeFolder + "bell.oga", wav}, {"b/" + themeFolder + "window-attention.oga", wav}},
         "b/" + themeFolder + "window-attention.oga",
         true,
         {}},
        {"the theme without the event: the stand-in",
         "Tink",
         {{"a/" + themeFolder + "dialog-error.oga", wav}, {"res/audio/system/Tink.wav", wav}},
         "res/audio/system/Tink.wav",
         false,
         {}},
        {"a theme file named after the sound rather than its event is not the theme's",
         "Pop",
         {{"a/" + themeFolder + "Pop.oga", wav}, {"res/audio/system/Pop.wav", wav}},
         "res/audio/system/Pop.wav",
         false,
         {}},
        {"a theme file that is not audio: the stand-in, not a later folder's file",
         "Bottle",
         {{"a/" + themeFolder + "message-new-instant.oga", text},
          {"b/" + themeFolder + "message-new-instant.oga", wav},
          {"res/audio/system/Bottle.wav", wav}},
         "res/audio/system/Bottle.wav",
         false,
         {"[Audio] sonido del tema del escritorio ilegible para Bottle: formato de audio no reconocido (ni "
          "Ogg, ni WAV ni MP3): <root>/a/" +
          themeFolder + "message-new-instant.oga"}},
        {"a theme file that is not audio and no stand-in",
         "Sosumi",
         {{"a/" + themeFolder + "dialog-error.oga", QByteArray("OggS") + text}},
         "",
         false,
         {"[Audio] sonido del tema del escritorio ilegible para Sosumi: Ogg sin una primera página legible: "
          "<root>/a/" +
              themeFolder + "dialog-error.oga",
          "[Audio] sonido del sistema no disponible: Sosumi"}},
        {"a broken stand-in behind a missing theme file",
         "Funk",
         {{"res/audio/system/Funk.wav", text}},
         "",
         false,
         {"[Audio] sonido del sistema ilegible: Funk: formato de audio no reconocido (ni MP3 ni WAV): "
          "<root>/res/audio/system/Funk.wav"}},
        {"a name outside the table never reaches the theme",
         "Nonexistent",
         {{"a/" + themeFolder + "Nonexistent.oga", wav}},
         "",
         false,
         {"[Audio] sonido del sistema no disponible: Nonexistent"}},
        {"a name outside the table keeps its stand-in",
         "Ping",
         {{"res/audio/system/Ping.wav", wav}},
         "res/audio/system/Ping.wav",
         false,
         {}},
        {"a name that would climb out of the folders",
         "../../a/sounds/freedesktop/stereo/complete",
         {{"a/" + themeFolder + "complete.oga", wav}, {"res/a/sounds/freedesktop/stereo/complete.wav", wav}},
         "",
         false,
         {"[Audio] sonido del sistema no disponible: ../../a/sounds/freedesktop/stereo/complete"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder root;
        for (const auto& [file, bytes] : c.files)
            root.write(file, bytes);
        SystemSoundTheme theme(QStringList{root.path("a"), root.path("b")});
        const SystemSoundTheme::Choice expected{c.plays.isEmpty() ? QString() : root.path(c.plays),
                                                c.fromTheme};
        platform::LogCapture log;
        EXPECT_EQ(theme.find(QLatin1String(c.name), root.path("res")), expected);
        EXPECT_EQ(theme.find(QLatin1String(c.name), root.path("res")), expected);
        QStringList lines = c.log;
        lines.replaceInStrings(QStringLiteral("<root>"), root.root());
        EXPECT_EQ(log.lines(), lines);
    }
}

TEST(SystemSoundTheme, DataFoldersGivenAsRelativeOrEmptyPathsAreSkipped) {
    ScratchFolder root;
    const QByteArray wav = shippedStandIn("Funk");
    root.write("relative/" + themeFolder + "complete.oga", wav);
    const QString absolute = root.write("absolute/" + themeFolder + "complete.oga", wav);
    const QString previousDirectory = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.root()));
    SystemSoundTheme theme(QStringList{QStringLiteral("relative"), QString(), root.path("absolute")});
    const SystemSoundTheme::Choice choice = theme.find(QStringLiteral("Funk"), root.path("res"));
    QDir::setCurrent(previousDirectory);
    EXPECT_EQ(choice, (SystemSoundTheme::Choice{absolute, true}));
}

TEST(SystemSoundTheme, AFileTheDecoderRefusesGivesWayToTheStandInForGood) {
    ScratchFolder root;
    const QByteArray wav = shippedStandIn("Hero");
    const QString themed = root.write("a/" + themeFolder + "bell.oga", wav);
    const QString standIn = root.write("res/audio/system/Hero.wav", wav);
    SystemSoundTheme theme(QStringList{root.path("a")});
    ASSERT_EQ(theme.find(QStringLiteral("Hero"), root.path("res")), (SystemSoundTheme::Choice{themed, true}));

    platform::LogCapture log;
    theme.reject(QStringLiteral("Hero"), themed, QStringLiteral("sin decodificador"));
    theme.reject(QStringLiteral("Hero"), themed, QStringLiteral("sin decodificador"));
    EXPECT_EQ(theme.find(QStringLiteral("Hero"), root.path("res")),
              (SystemSoundTheme::Choice{standIn, false}));
    EXPECT_EQ(log.lines(), QStringList{"[Audio] sonido del tema del escritorio ilegible para Hero: "
                                       "sin decodificador: " +
                                       themed});
}

TEST(SystemSoundTheme, WithoutAListTheDesktopsDataFoldersAreSearched) {
    ScratchFolder root;
    const QByteArray wav = shippedStandIn("Funk");
    const QString home = root.write("home/" + themeFolder + "complete.oga", wav);
    root.write("second/" + themeFolder + "complete.oga", wav);
    const QString second = root.write("second/" + themeFolder + "bell.oga", wav);
    root.write("res/audio/system/Tink.wav", wav);
    ScopedEnvironment dataHome("XDG_DATA_HOME", root.path("home"));
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", root.path("first") + ':' + root.path("second"));

    SystemSoundTheme theme;
    EXPECT_EQ(theme.find(QStringLiteral("Funk"), root.path("res")), (SystemSoundTheme::Choice{home, true}));
    EXPECT_EQ(theme.find(QStringLiteral("Hero"), root.path("res")), (SystemSoundTheme::Choice{second, true}));
    // Whatever theme the machine has elsewhere is not looked at.
    EXPECT_EQ(theme.find(QStringLiteral("Tink"), root.path("res")),
              (SystemSoundTheme::Choice{root.path("res/audio/system/Tink.wav"), false}));
}

TEST(SystemSoundTheme, EveryNamedSoundTheProgramUsesHasAnEventOfItsOwn) {
    QStringList events;
    for (const char* name : {"Submarine", "Funk", "Bottle", "Pop", "Glass", "Hero", "Tink", "Sosumi"}) {
        const QString event = SystemSoundTheme::eventOf(QLatin1String(name));
        EXPECT_FALSE(event.isEmpty()) << name;
        events.append(event);
    }
    events.removeDuplicates();
    EXPECT_EQ(events.size(), 8) << "two events of a match would sound alike";
    EXPECT_TRUE(SystemSoundTheme::eventOf(QStringLiteral("funk")).isEmpty());
}

TEST(ThemeSoundFiles, DurationsComeFromTheOggHeaders) {
    const QByteArray vorbis = oggStream(vorbisHead(44100), {44100, 88200});
    const struct {
        const char* what;
        QByteArray bytes;
        double seconds;
    } cases[] = {
        {"Vorbis", vorbis, 2.0},
        {"Opus, less its pre-skip", oggStream(opusHead(312), {312 + 12000, 312 + 24000}), 0.5},
        {"FLAC", oggStream(flacHead(16000), {8000}), 0.5},
        {"a file cut inside its last page plays to the page before", vorbis.chopped(10), 1.0},
        {"a page of another stream after the end is not counted",
         vorbis + oggPage(firstPage | lastPage, 9999999, 8, 0, QByteArray(40, 'x')), 2.0},
    };
    ScratchFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto seconds = themeSoundDuration(dir.write(QStringLiteral("sound.oga"), c.bytes));
        ASSERT_TRUE(seconds.ok()) << seconds.error().description.toStdString();
        EXPECT_NEAR(*seconds, c.seconds, 1e-9);
    }

    // A WAV file under an Ogg name is read as what it is.
    const QString wav = dir.write(QStringLiteral("wav.oga"), shippedStandIn("Glass"));
    ASSERT_TRUE(themeSoundDuration(wav).ok());
    EXPECT_EQ(*themeSoundDuration(wav), *platform::audioFileDuration(wav));
}

TEST(ThemeSoundFiles, WhatIsNotPlayableFailsWithAReadableError) {
    QByteArray notFirst = oggStream(vorbisHead(44100), {44100});
    notFirst[5] = 0;
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty file", {}},
        {"text", QByteArray("no sound here\n").repeated(40)},
        {"the Ogg pattern and then text", QByteArray("OggS") + QByteArray(200, 'x')},
        {"headers only", oggStream(vorbisHead(44100), {})},
        {"a stream of video", oggStream(QByteArray("\x80theora", 7) + QByteArray(40, '\0'), {1000})},
        {"Vorbis without channels", oggStream(vorbisHead(44100, 0), {44100})},
        {"Vorbis at a rate of zero", oggStream(vorbisHead(0), {44100})},
        {"a first page not marked as the start", notFirst},
        {"Opus that ends within its pre-skip", oggStream(opusHead(3840), {3000})},
        {"an identification packet cut short", oggStream(opusHead(312).left(12), {48000})},
    };
    ScratchFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.write(QStringLiteral("bad.oga"), c.bytes);
        const auto result = themeSoundDuration(path);
        ASSERT_FALSE(result.ok()) << *result;
        EXPECT_TRUE(result.error().description.endsWith(path)) << result.error().description.toStdString();
    }
    const auto missing = themeSoundDuration(dir.path(QStringLiteral("missing.oga")));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().description.contains(dir.path(QStringLiteral("missing.oga"))));
}

// The machine's own theme through Qt's decoder: the files chosen load and last what their
// headers say. Loading is real I/O on the decoder's threads, so the test waits with a deadline.
TEST(QtAudio, TheInstalledThemesSoundsDecodeToTheAnnouncedDurations) {
    ScratchFolder noStandIns;
    SystemSoundTheme theme;
    platform::LogCapture log;
    int decoded = 0;
    for (const char* name : {"Submarine", "Funk", "Bottle", "Pop", "Glass", "Hero", "Tink", "Sosumi"}) {
        SCOPED_TRACE(name);
        const SystemSoundTheme::Choice choice = theme.find(QLatin1String(name), noStandIns.path("res"));
        if (!choice.fromTheme)
            continue;
        const auto announced = themeSoundDuration(choice.path);
        ASSERT_TRUE(announced.ok()) << announced.error().description.toStdString();

        QMediaPlayer player;
        if (!player.isAvailable())
            GTEST_SKIP() << "no Qt multimedia backend on this machine";
        QAudioOutput output;
        output.setVolume(0);
        player.setAudioOutput(&output);
        player.setSource(QUrl::fromLocalFile(choice.path));
        QElapsedTimer waited;
        waited.start();
        while (player.duration() <= 0 && player.mediaStatus() != QMediaPlayer::InvalidMedia &&
               waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (player.mediaStatus() == QMediaPlayer::InvalidMedia || player.duration() <= 0)
            GTEST_SKIP() << "this machine cannot decode " << choice.path.toStdString() << " ("
                         << player.errorString().toStdString() << ")";
        EXPECT_NEAR(*announced, player.duration() / 1000.0, 0.02) << choice.path.toStdString();
        ++decoded;
    }
    if (decoded == 0)
        GTEST_SKIP() << "the freedesktop sound theme is not installed in the desktop's data folders";
}
