#include "platform/AudioPlayer.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace platform {

namespace {

AudioSystem* installedSystem = nullptr;

const QString errorDomain = QStringLiteral("audio");

// ---- Reading durations from file headers --------------------------------------------------

using Bytes = std::span<const std::uint8_t>;

std::uint32_t bigEndian32(Bytes b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

std::uint32_t littleEndian32(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

std::uint16_t littleEndian16(Bytes b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

bool startsWith(Bytes b, std::size_t at, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

// One MPEG audio layer III frame header.
struct MpegFrame {
    int sampleRate = 0;
    int samplesPerFrame = 0;
    std::size_t length = 0;
    std::size_t sideInfoSize = 0;
};

std::optional<MpegFrame> mpegFrameAt(Bytes b, std::size_t at) {
    if (at + 4 > b.size() || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (b[at + 1] >> 3) & 3; // 0: 2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const int layer = (b[at + 1] >> 1) & 3;   // 1: layer III
    const int bitrateIndex = b[at + 2] >> 4;
    const int rateIndex = (b[at + 2] >> 2) & 3;
    const int padding = (b[at + 2] >> 1) & 1;
    const bool mono = ((b[at + 3] >> 6) & 3) == 3;
    // Free-format streams carry no bitrate to size frames with; they do not occur in practice.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;

    static constexpr std::array<int, 15> mpeg1Kbps{0,   32,  40,  48,  56,  64,  80, 96,
                                                   112, 128, 160, 192, 224, 256, 320};
    static constexpr std::array<int, 15> mpeg2Kbps{0,  8,  16, 24,  32,  40,  48, 56,
                                                   64, 80, 96, 112, 128, 144, 160};
    static constexpr std::array<int, 3> mpeg1Rates{44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int kbps = (mpeg1 ? mpeg1Kbps : mpeg2Kbps)[static_cast<std::size_t>(bitrateIndex)];

    MpegFrame frame;
    frame.sampleRate = mpeg1Rates[static_cast<std::size_t>(rateIndex)] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    frame.samplesPerFrame = mpeg1 ? 1152 : 576;
    frame.length = static_cast<std::size_t>((mpeg1 ? 144000 : 72000) * kbps / frame.sampleRate + padding);
    frame.sideInfoSize = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return frame;
}

// A frame whose successor also parses (or which ends the file): a lone sync pattern in
// arbitrary bytes is not taken for audio.
bool isConfirmedFrame(Bytes b, std::size_t at) {
    const auto frame = mpegFrameAt(b, at);
    if (!frame)
        return false;
    const std::size_t next = at + frame->length;
    return next == b.size() || mpegFrameAt(b, next).has_value();
}

std::size_t afterId3Tags(Bytes b) {
    std::size_t at = 0;
    while (startsWith(b, at, "ID3") && at + 10 <= b.size()) {
        std::size_t size = 0;
        for (std::size_t i = 6; i < 10; ++i) {
            if (b[at + i] & 0x80)
                return at; // not a tag after all
            size = (size << 7) | b[at + i];
        }
        const bool footer = b[at + 5] & 0x10;
        at += 10 + size + (footer ? 10 : 0);
    }
    return std::min(at, b.size());
}

// Encoders write a "Xing"/"Info" tag in the first frame with the frame count, and LAME
// (and FFmpeg) follow it with the encoder delay and padding; without them the count is
// of the frames themselves.
std::optional<double> mpegDuration(Bytes b) {
    // Tolerate some junk before the first frame, but do not scan a whole foreign file.
    constexpr std::size_t searchLimit = 64 * 1024;
    std::size_t first = afterId3Tags(b);
    const std::size_t searchEnd = std::min(b.size(), first + searchLimit);
    while (first < searchEnd && !isConfirmedFrame(b, first))
        ++first;
    if (first >= searchEnd)
        return std::nullopt;
    const MpegFrame head = *mpegFrameAt(b, first);

    const std::size_t tag = first + 4 + head.sideInfoSize;
    if (tag + 8 <= b.size() && (startsWith(b, tag, "Xing") || startsWith(b, tag, "Info"))) {
        const std::uint32_t flags = bigEndian32(b, tag + 4);
        std::size_t at = tag + 8;
        // The smallest layer III frame is 24 bytes: a count the file cannot hold is a broken tag.
        const std::size_t mostFrames = (b.size() - first) / 24 + 1;
        if ((flags & 1) && at + 4 <= b.size() && bigEndian32(b, at) <= mostFrames) {
            const double frames = bigEndian32(b, at);
            double samples = frames * head.samplesPerFrame;
            at += 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
            const std::size_t gapless = at + 21;
            if (gapless + 3 <= b.size() &&
                (startsWith(b, at, "LAME") || startsWith(b, at, "Lavf") || startsWith(b, at, "Lavc"))) {
                const int delay = (b[gapless] << 4) | (b[gapless + 1] >> 4);
                const int padding = ((b[gapless + 1] & 0x0F) << 8) | b[gapless + 2];
                if (samples > delay + padding)
                    samples -= delay + padding;
            }
            return samples / head.sampleRate;
        }
    }

    double samples = 0;
    std::size_t at = first;
    while (const auto frame = mpegFrameAt(b, at)) {
        if (at + frame->length > b.size())
            break; // a truncated last frame does not play
        samples += frame->samplesPerFrame;
        at += frame->length;
    }
    return samples / head.sampleRate;
}

std::optional<double> wavDuration(Bytes b) {
    if (!startsWith(b, 0, "RIFF") || !startsWith(b, 8, "WAVE"))
        return std::nullopt;
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = littleEndian32(b, at + 4);
        const std::size_t body = at + 8;
        if (startsWith(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size())
                return std::nullopt;
            const std::uint16_t channels = littleEndian16(b, body + 2);
            byteRate = littleEndian32(b, body + 8);
            if (channels == 0 || byteRate == 0)
                return std::nullopt;
        } else if (startsWith(b, at, "data")) {
            if (byteRate == 0)
                return std::nullopt; // the format must come first
            // A writer that never finished leaves the size at its maximum: trust the file.
            const std::size_t available = b.size() - body;
            return static_cast<double>(std::min<std::size_t>(size, available)) / byteRate;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// ---- Qt output --------------------------------------------------------------------------

// Looked up whenever a sound is about to start, so that a device that appears later is
// used; the silence is reported once per run.
bool hasOutputDevice() {
    if (!QCoreApplication::instance())
        return false;
    if (!QMediaDevices::audioOutputs().isEmpty())
        return true;
    static bool reported = false;
    if (!reported) {
        reported = true;
        log(QStringLiteral("[Audio] sin dispositivo de salida de sonido: los sonidos quedan en silencio"));
    }
    return false;
}

class QtAudioPlayer final : public AudioPlayer {
public:
    QtAudioPlayer(QString path, double duration) : path_(std::move(path)), duration_(duration) {}

    ~QtAudioPlayer() override {
        // Children of the application object: gone already when the program is ending.
        delete player_.data();
        delete output_.data();
    }

    float volume() const override { return volume_; }

    void setVolume(float volume) override {
        volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        if (output_)
            output_->setVolume(volume_);
    }

    int numberOfLoops() const override { return loops_; }

    void setNumberOfLoops(int loops) override {
        loops_ = loops;
        if (player_)
            player_->setLoops(qtLoops());
    }

    double currentTime() const override { return player_ ? player_->position() / 1000.0 : position_; }

    void setCurrentTime(double seconds) override {
        position_ = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, duration_);
        if (player_)
            player_->setPosition(std::llround(position_ * 1000.0));
    }

    void prepare() override { ensureBackend(); }

    bool play() override {
        if (!ensureBackend())
            return false;
        player_->play();
        return player_->playbackState() == QMediaPlayer::PlayingState;
    }

    void stop() override {
        position_ = 0;
        if (player_)
            player_->stop();
    }

    bool isPlaying() const override {
        return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
    }

    double duration() const override { return duration_; }

private:
    int qtLoops() const {
        if (loops_ < 0)
            return QMediaPlayer::Infinite;
        return std::min(loops_, INT_MAX - 1) + 1;
    }

    // Qt's player is made on first need: decoding pipelines are not built for sounds that
    // never play, and not at all on a machine without output.
    bool ensureBackend() {
        if (player_)
            return true;
        if (!hasOutputDevice())
            return false;
        output_ = new QAudioOutput(QCoreApplication::instance());
        output_->setVolume(volume_);
        player_ = new QMediaPlayer(QCoreApplication::instance());
        player_->setAudioOutput(output_);
        player_->setLoops(qtLoops());
        const QString name = QFileInfo(path_).fileName();
        QObject::connect(player_, &QMediaPlayer::errorOccurred, player_,
                         [name](QMediaPlayer::Error, const QString& description) {
                             log(QStringLiteral("[Audio] error reproduciendo ") + name +
                                 QStringLiteral(": ") + description);
                         });
        player_->setSource(QUrl::fromLocalFile(path_));
        if (position_ > 0)
            player_->setPosition(std::llround(position_ * 1000.0));
        return true;
    }

    QString path_;
    double duration_;
    float volume_ = 1.0f;
    int loops_ = 0;
    double position_ = 0;
    QPointer<QMediaPlayer> player_;
    QPointer<QAudioOutput> output_;
};

} // namespace

Result<double> audioFileDuration(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{errorDomain, unreadableAudioFile,
                     QStringLiteral("no se pudo abrir ") + path + QStringLiteral(": ") + file.errorString()};
    const qint64 size = file.size();
    QByteArray copy;
    const std::uint8_t* data = size > 0 ? file.map(0, size) : nullptr;
    if (!data && size > 0) {
        copy = file.readAll();
        data = reinterpret_cast<const std::uint8_t*>(copy.constData());
    }
    const Bytes bytes(data, data ? static_cast<std::size_t>(size) : 0);
    std::optional<double> seconds = wavDuration(bytes);
    if (!seconds)
        seconds = mpegDuration(bytes);
    if (!seconds || !std::isfinite(*seconds))
        return Error{errorDomain, unknownAudioFormat,
                     QStringLiteral("formato de audio no reconocido (ni MP3 ni WAV): ") + path};
    return *seconds;
}

AudioSystem& AudioSystem::shared() {
    static QtAudioSystem qtAudio;
    return installedSystem ? *installedSystem : qtAudio;
}

AudioSystem* AudioSystem::install(AudioSystem* system) {
    AudioSystem* previous = installedSystem;
    installedSystem = system;
    return previous;
}

QtAudioSystem::QtAudioSystem() = default;

QtAudioSystem::QtAudioSystem(QStringList soundThemeDirs) : theme_(std::move(soundThemeDirs)) {}

QtAudioSystem::~QtAudioSystem() {
    for (const Voice& voice : std::as_const(voices_)) {
        delete voice.effect.data();
        delete voice.player.data();
        delete voice.output.data();
    }
}

Result<std::shared_ptr<AudioPlayer>> QtAudioSystem::createPlayer(const QString& path) {
    const Result<double> duration = audioFileDuration(path);
    if (!duration)
        return duration.error();
    return std::shared_ptr<AudioPlayer>(std::make_shared<QtAudioPlayer>(path, *duration));
}

void QtAudioSystem::playSystemSound(const QString& name) {
    if (const auto found = voices_.constFind(name); found != voices_.constEnd()) {
        // Not yet loaded is fine: either starts as soon as its samples are read.
        if (found->effect) {
            found->effect->play();
            return;
        }
        if (found->player) {
            found->player->setPosition(0);
            found->player->play();
            return;
        }
    }
    const SystemSoundTheme::Choice choice = theme_.find(name, Resources::shared().root());
    if (choice.path.isEmpty() || !hasOutputDevice())
        return;

    Voice voice;
    if (choice.fromTheme) {
        voice.output = new QAudioOutput(QCoreApplication::instance());
        voice.player = new QMediaPlayer(QCoreApplication::instance());
        voice.player->setAudioOutput(voice.output);
        // Queued: the stand-in never starts from inside the player's own calls, and the
        // connection ends with the player.
        QObject::connect(
            voice.player, &QMediaPlayer::errorOccurred, voice.player,
            [this, name, path = choice.path, player = voice.player.data()](
                QMediaPlayer::Error, const QString& why) { themeSoundFailed(name, player, path, why); },
            Qt::QueuedConnection);
        voice.player->setSource(QUrl::fromLocalFile(choice.path));
        voices_.insert(name, voice);
        voice.player->play();
    } else {
        voice.effect = new QSoundEffect(QCoreApplication::instance());
        voice.effect->setSource(QUrl::fromLocalFile(choice.path));
        voices_.insert(name, voice);
        voice.effect->play();
    }
}

void QtAudioSystem::themeSoundFailed(const QString& name, const QMediaPlayer* player, const QString& path,
                                     const QString& why) {
    theme_.reject(name, path, why);
    // A player may report more than one error; only the first replaces it.
    const auto found = voices_.find(name);
    if (found == voices_.end() || found->player != player)
        return;
    const Voice failed = voices_.take(name);
    // The player is inside its own event handling here.
    failed.player->deleteLater();
    if (failed.output)
        failed.output->deleteLater();
    playSystemSound(name);
}

// ---- Recording double ------------------------------------------------------------------

RecordingAudioPlayer::RecordingAudioPlayer(QString path, double duration)
    : path_(std::move(path)), duration_(duration) {}

void RecordingAudioPlayer::record(Action action, double value) {
    calls_.push_back({action, value, Clock::shared().now()});
}

std::vector<float> RecordingAudioPlayer::volumes() const {
    std::vector<float> out;
    for (const Call& call : calls_)
        if (call.action == Action::setVolume)
            out.push_back(static_cast<float>(call.value));
    return out;
}

int RecordingAudioPlayer::count(Action action) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [action](const Call& c) { return c.action == action; }));
}

void RecordingAudioPlayer::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    record(Action::setVolume, volume_);
}

void RecordingAudioPlayer::setNumberOfLoops(int loops) {
    loops_ = loops;
    record(Action::setNumberOfLoops, loops);
}

double RecordingAudioPlayer::currentTime() const {
    if (!playing_ || duration_ <= 0)
        return position_;
    const double at = position_ + (Clock::shared().now() - startedAt_);
    return loops_ < 0 ? std::fmod(at, duration_) : std::min(at, duration_);
}

void RecordingAudioPlayer::setCurrentTime(double seconds) {
    position_ = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, duration_);
    startedAt_ = Clock::shared().now();
    record(Action::setCurrentTime, position_);
}

void RecordingAudioPlayer::prepare() {
    record(Action::prepare, 0);
}

bool RecordingAudioPlayer::play() {
    record(Action::play, playResult ? 1 : 0);
    if (!playResult)
        return false;
    if (!isPlaying()) {
        playing_ = true;
        startedAt_ = Clock::shared().now();
    }
    return true;
}

void RecordingAudioPlayer::stop() {
    playing_ = false;
    position_ = 0;
    record(Action::stop, 0);
}

bool RecordingAudioPlayer::isPlaying() const {
    if (!playing_)
        return false;
    if (loops_ < 0)
        return true;
    const double length = duration_ * (static_cast<double>(loops_) + 1.0) - position_;
    return Clock::shared().now() - startedAt_ < length;
}

Result<std::shared_ptr<AudioPlayer>> RecordingAudioSystem::createPlayer(const QString& path) {
    const Result<double> duration = audioFileDuration(path);
    if (!duration)
        return duration.error();
    auto player = std::make_shared<RecordingAudioPlayer>(path, *duration);
    player->playResult = playResult;
    players_.push_back(player);
    return std::shared_ptr<AudioPlayer>(player);
}

std::vector<std::shared_ptr<RecordingAudioPlayer>>
RecordingAudioSystem::playersOf(const QString& fileName) const {
    std::vector<std::shared_ptr<RecordingAudioPlayer>> out;
    for (const auto& player : players_)
        if (QFileInfo(player->path()).fileName() == fileName)
            out.push_back(player);
    return out;
}

} // namespace platform
