#include "platform/SystemSoundTheme.h"

#include "platform/AudioPlayer.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace platform {

namespace {

struct NamedSoundEvent {
    const char* name;
    const char* event;
};

// The theme event each named sound plays, picked for what the program plays it on.
constexpr std::array<NamedSoundEvent, 8> namedSoundEvents{{
    // A goal when the crowd's roar is missing: the bright chime of something achieved.
    {"Funk", "complete"},
    // Full time when no roar can play: a bell that closes the match.
    {"Hero", "bell"},
    // Kick-off, half time and the second half: a neutral call to look at the board.
    {"Submarine", "window-attention"},
    // A shot on target: a quick, lively blip, livelier than the one of a corner.
    {"Bottle", "message-new-instant"},
    // A corner: the smallest click the theme has, for a minor moment.
    {"Pop", "audio-volume-change"},
    // A substitution: plain information, one player in for another.
    {"Glass", "dialog-information"},
    // A foul or a yellow card when the boo is missing: a caution.
    {"Tink", "dialog-warning"},
    // A red card when the boo is missing: a sending-off, graver than a caution.
    {"Sosumi", "dialog-error"},
}};

// The sound theme's file extensions, in the order they are preferred within one folder.
constexpr std::array<const char*, 3> themeExtensions{"oga", "ogg", "wav"};

const QString errorDomain = QStringLiteral("audio");

bool isPlainSoundName(const QString& name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
    });
}

// ---- Reading the length of an Ogg stream -------------------------------------------------

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t oggPageHeaderSize = 27;
constexpr std::uint8_t oggContinuedPacket = 0x01;
constexpr std::uint8_t oggFirstPage = 0x02;

bool startsWith(Bytes b, std::size_t at, const char* tag, std::size_t length) {
    return at <= b.size() && length <= b.size() - at && std::memcmp(b.data() + at, tag, length) == 0;
}

struct OggPage {
    std::uint8_t flags = 0;
    std::int64_t granule = 0; // -1: no packet ends on this page
    std::uint32_t serial = 0;
    Bytes lacing;
    std::size_t body = 0; // where the page's packet data starts
};

// The page that starts at `at`, when all of it (header, lacing values and data) is in the file.
std::optional<OggPage> oggPageAt(Bytes b, std::size_t at) {
    if (!startsWith(b, at, "OggS", 4) || b.size() - at < oggPageHeaderSize || b[at + 4] != 0)
        return std::nullopt;
    const std::size_t segments = b[at + 26];
    const std::size_t body = at + oggPageHeaderSize + segments;
    if (body > b.size())
        return std::nullopt;
    OggPage page;
    page.lacing = b.subspan(at + oggPageHeaderSize, segments);
    std::size_t length = 0;
    for (const std::uint8_t lace : page.lacing)
        length += lace;
    if (length > b.size() - body)
        return std::nullopt;
    page.flags = b[at + 5];
    page.granule = qFromLittleEndian<qint64>(b.data() + at + 6);
    page.serial = qFromLittleEndian<quint32>(b.data() + at + 14);
    page.body = body;
    return page;
}

// What the stream's granule positions count: samples at `rate`, the first `preSkip` of them
// not played.
struct OggCodec {
    double rate = 0;
    std::int64_t preSkip = 0;
};

// Vorbis, Opus and FLAC, known by the identification packet each stream starts with.
std::optional<OggCodec> oggCodec(Bytes packet) {
    if (startsWith(packet, 0, "\x01vorbis", 7)) {
        if (packet.size() < 30)
            return std::nullopt;
        const std::uint32_t version = qFromLittleEndian<quint32>(packet.data() + 7);
        const std::uint32_t rate = qFromLittleEndian<quint32>(packet.data() + 12);
        if (version != 0 || packet[11] == 0 || rate == 0)
            return std::nullopt;
        return OggCodec{double(rate), 0};
    }
    if (startsWith(packet, 0, "OpusHead", 8)) {
        // Versions 0 to 15 share this layout; the channel count must not be 0.
        if (packet.size() < 19 || packet[8] > 15 || packet[9] == 0)
            return std::nullopt;
        return OggCodec{48000.0, qFromLittleEndian<quint16>(packet.data() + 10)};
    }
    if (startsWith(packet, 0,
                   "\x7F"
                   "FLAC",
                   5)) {
        // The mapping header, "fLaC" and the stream information block (type 0).
        if (packet.size() < 51 || !startsWith(packet, 9, "fLaC", 4) || (packet[13] & 0x7F) != 0)
            return std::nullopt;
        const std::uint8_t* info = packet.data() + 17;
        const std::uint32_t rate =
            (std::uint32_t(info[10]) << 12) | (std::uint32_t(info[11]) << 4) | (std::uint32_t(info[12]) >> 4);
        if (rate == 0)
            return std::nullopt;
        return OggCodec{double(rate), 0};
    }
    return std::nullopt;
}

// The length is the granule position of the stream's last complete page; a file cut short
// plays up to its last whole page, as decoders play it.
Result<double, QString> oggDuration(Bytes b) {
    const auto first = oggPageAt(b, 0);
    if (!first || !(first->flags & oggFirstPage) || (first->flags & oggContinuedPacket))
        return QStringLiteral("Ogg sin una primera página legible");
    std::size_t length = 0;
    bool whole = false;
    for (const std::uint8_t lace : first->lacing) {
        length += lace;
        if (lace < 255) {
            whole = true;
            break;
        }
    }
    const auto codec = whole ? oggCodec(b.subspan(first->body, length)) : std::nullopt;
    if (!codec)
        return QStringLiteral("Ogg sin sonido Vorbis, Opus ni FLAC");

    // A page holds at most 65307 bytes: a file whose last pages are missing from this much
    // of its end is not searched any further back.
    constexpr std::size_t searchLimit = 256 * 1024;
    const std::size_t stop = b.size() > searchLimit ? b.size() - searchLimit : 0;
    for (std::size_t at = b.size() - oggPageHeaderSize + 1; at-- > stop;) {
        if (b[at] != 'O')
            continue;
        const auto page = oggPageAt(b, at);
        if (!page || page->serial != first->serial || page->granule <= 0)
            continue;
        const std::int64_t samples = page->granule - codec->preSkip;
        if (samples <= 0)
            break;
        return static_cast<double>(samples) / codec->rate;
    }
    return QStringLiteral("Ogg sin páginas de sonido");
}

} // namespace

Result<double> themeSoundDuration(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{errorDomain, unreadableAudioFile,
                     QStringLiteral("no se pudo abrir ") + path + QStringLiteral(": ") + file.errorString()};
    if (file.peek(4) != QByteArrayLiteral("OggS")) {
        file.close();
        Result<double> other = audioFileDuration(path);
        if (!other && other.error().code == unknownAudioFormat)
            return Error{errorDomain, unknownAudioFormat,
                         QStringLiteral("formato de audio no reconocido (ni Ogg, ni WAV ni MP3): ") + path};
        return other;
    }
    const qint64 size = file.size();
    QByteArray copy;
    const std::uint8_t* data = size > 0 ? file.map(0, size) : nullptr;
    if (!data && size > 0) {
        copy = file.readAll();
        data = reinterpret_cast<const std::uint8_t*>(copy.constData());
    }
    const Result<double, QString> seconds =
        oggDuration(Bytes(data, data ? static_cast<std::size_t>(size) : 0));
    if (!seconds)
        return Error{errorDomain, unknownAudioFormat, seconds.error() + QStringLiteral(": ") + path};
    if (!std::isfinite(*seconds))
        return Error{errorDomain, unknownAudioFormat, QStringLiteral("Ogg de duración imposible: ") + path};
    return *seconds;
}

SystemSoundTheme::SystemSoundTheme(std::optional<QStringList> dataDirs) : dataDirs_(std::move(dataDirs)) {}

QString SystemSoundTheme::eventOf(const QString& name) {
    for (const NamedSoundEvent& row : namedSoundEvents)
        if (name == QLatin1String(row.name))
            return QLatin1String(row.event);
    return {};
}

QString SystemSoundTheme::themeFile(const QString& event) const {
    const QStringList dirs =
        dataDirs_ ? *dataDirs_ : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& dir : dirs) {
        // An empty or relative entry would make the look-up depend on the working directory.
        if (!QDir::isAbsolutePath(dir))
            continue;
        const QString base = dir + QStringLiteral("/sounds/freedesktop/stereo/") + event + QLatin1Char('.');
        for (const char* extension : themeExtensions)
            if (const QString path = base + QLatin1String(extension); QFileInfo(path).isFile())
                return path;
    }
    return {};
}

bool SystemSoundTheme::isAudio(const QString& path, const QString& name, bool fromTheme) {
    if (checked_.contains(path))
        return true;
    if (unreadable_.contains(path))
        return false;
    const Result<double> readable = fromTheme ? themeSoundDuration(path) : audioFileDuration(path);
    if (!readable) {
        unreadable_.append(path);
        log((fromTheme ? QStringLiteral("[Audio] sonido del tema del escritorio ilegible para ")
                       : QStringLiteral("[Audio] sonido del sistema ilegible: ")) +
            name + QStringLiteral(": ") + readable.error().description);
        return false;
    }
    checked_.append(path);
    return true;
}

SystemSoundTheme::Choice SystemSoundTheme::find(const QString& name, const QString& resourcesRoot) {
    // The theme's file is the first one found; when that one is broken the stand-in plays,
    // not the same event from a folder further down.
    if (const QString event = eventOf(name); !event.isEmpty())
        if (const QString path = themeFile(event); !path.isEmpty() && isAudio(path, name, true))
            return {path, true};

    const QString standIn = resourcesRoot + QStringLiteral("/audio/system/") + name + QStringLiteral(".wav");
    if (!isPlainSoundName(name) || !QFileInfo(standIn).isFile()) {
        if (!missingNames_.contains(name)) {
            missingNames_.append(name);
            log(QStringLiteral("[Audio] sonido del sistema no disponible: ") + name);
        }
        return {};
    }
    // Read before the sound device is asked for, so that a broken file is found on any
    // machine: the sound system would only fail without a word.
    if (!isAudio(standIn, name, false))
        return {};
    return {standIn, false};
}

void SystemSoundTheme::reject(const QString& name, const QString& path, const QString& why) {
    checked_.removeAll(path);
    if (unreadable_.contains(path))
        return;
    unreadable_.append(path);
    log(QStringLiteral("[Audio] sonido del tema del escritorio ilegible para ") + name +
        QStringLiteral(": ") + why + QStringLiteral(": ") + path);
}

} // namespace platform
