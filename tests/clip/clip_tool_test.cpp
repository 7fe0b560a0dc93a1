// tribunex-clip as users run it: its WebP read back with libwebp's own decoder and compared,
// pixel for pixel, with the strip that the animator draws in this process at the same instants;
// wrong inputs end with a reason and a failing exit code.
#include "audio/StadiumAmbient.h"
#include "clip/ClipRandom.h"
#include "match/MatchCoreFixture.h"
#include "match/MatchLibrary.h"
#include "platform/AudioPlayer.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/StatusBar.h"
#include "render/ComicOverlayRenderer.h"
#include "shell/FutbolOruAnimator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <any>
#include <gtest/gtest.h>
#include <map>
#include <webp/demux.h>

#ifdef TRIBUNEX_CLIP_MP4
extern "C" {
#include <libavformat/avformat.h>
}
#endif

namespace {

const QString demoMatch = QStringLiteral("rm_vs_bayern_2026_05_28");
constexpr int fps = 20;
constexpr double lead = 3.0;

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList& arguments, const QString& home) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh user: no favourite team, pictures and videos folders inside the scratch home.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TRIBUNEX_CLIP_PROGRAM), arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

struct DecodedAnimation {
    QSize size;
    std::vector<QImage> frames;
    std::vector<int> endTimestamps;
    int loopCount = -1;
};

// Every frame as a whole canvas, as a viewer shows it.
std::optional<DecodedAnimation> decodeWebp(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return std::nullopt;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    DecodedAnimation animation;
    animation.size = QSize(int(info.canvas_width), int(info.canvas_height));
    animation.loopCount = int(info.loop_count);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp))
            break;
        // BGRA bytes are QImage's ARGB32 words on this (little-endian) machine.
        animation.frames.push_back(QImage(pixels, animation.size.width(), animation.size.height(),
                                          animation.size.width() * 4, QImage::Format_ARGB32)
                                       .copy());
        animation.endTimestamps.push_back(timestamp);
    }
    WebPAnimDecoderDelete(decoder);
    return animation;
}

// The strip as the animator draws it in this process, without the clip code: the same start,
// the same draws and silence, the match loaded over the one the preferences choose.
struct StripReference {
    double goalAt = -1;                             // seconds of playback when the first goal was applied
    double celebrationEnd = -1;                     // the first frame time after it with the celebration over
    std::map<int, std::pair<QImage, QImage>> items; // by clip frame index: scoreboard, pitch
};

StripReference referenceRun(const std::vector<int>& frameIndices) {
    StripReference reference;
    static platform::RecordingAudioSystem audio;
    VirtualPlatform p;
    ClipRandom random;
    platform::RandomSource::install(&random);
    platform::AudioSystem* previousAudio = platform::AudioSystem::install(&audio);
    p.useResources(platform::Resources::defaultRoot());
    MatchLibrary::shared().reload();
    ComicOverlayRenderer::shared().reset();

    int goals = 0;
    const auto observer = platform::NotificationCenter::shared().addObserver(
        MatchPlaybackEngine::matchPlaybackEvent, [&](const platform::Notification& n) {
            const auto* event = std::any_cast<PlaybackEvent>(&n.userInfo.at(QStringLiteral("event")));
            if (event->type == PlaybackEvent::EventType::goal && ++goals == 1)
                reference.goalAt = p.loop.elapsed();
        });
    {
        auto animator = std::make_unique<FutbolOruAnimator>();
        animator->start();
        MatchState::shared().stopMatch();
        MatchPlaybackEngine::shared().stop();
        const auto path =
            platform::Resources::shared().path(demoMatch, QStringLiteral("json"), QStringLiteral("matches"));
        EXPECT_TRUE(path && MatchPlaybackEngine::shared().loadMatch(*path));
        MatchState::shared().broadcastMode = MatchState::BroadcastMode::recorded;
        MatchPlaybackEngine::shared().play();
        p.runPending();
        for (int step = 1; step < 20 * 600; ++step) {
            p.advance(step * 0.05 - p.loop.elapsed());
            if (reference.goalAt < 0)
                continue;
            const int index = int(std::lround((p.loop.elapsed() - (reference.goalAt - lead)) * fps));
            if (std::find(frameIndices.begin(), frameIndices.end(), index) != frameIndices.end())
                // In straight (not premultiplied) colour, as image files keep it.
                reference.items[index] = {
                    animator->scoreboardItem()->image().convertToFormat(QImage::Format_ARGB32),
                    animator->fieldItem()->image().convertToFormat(QImage::Format_ARGB32)};
            if (animator->goalModeRemaining() <= 0 && animator->goalSequenceRemaining() <= 0) {
                reference.celebrationEnd = p.loop.elapsed();
                break;
            }
        }
    }
    MatchPlaybackEngine::shared().stop();
    MatchState::shared().stopMatch();
    ComicOverlayRenderer::shared().reset();
    StadiumAmbient::shared().stop();
    p.advance(10);
    platform::AudioSystem::install(previousAudio);
    platform::RandomSource::install(nullptr);
    return reference;
}

// The pixel of the item image that the scaled clip frame shows at (x, y).
QRgb expectedPixel(const std::pair<QImage, QImage>& items, int x, int y, int factor) {
    const QImage& scoreboard = items.first;
    const int sx = x / factor, sy = y / factor;
    const QImage& item = sx < scoreboard.width() ? scoreboard : items.second;
    const int ix = sx < scoreboard.width() ? sx : sx - scoreboard.width();
    if (sy >= item.height())
        return 0;
    return item.pixel(ix, sy);
}

class ClipToolTest : public MatchCoreTest {
protected:
    QTemporaryDir home;
};

TEST_F(ClipToolTest, WebpOfTheFirstGoalShowsTheStripFrameByFrameFromThreeSecondsBefore) {
    constexpr int factor = 3;
    const QString outDir = home.filePath(QStringLiteral("clips/"));
    const ToolRun run =
        runTool({demoMatch, QStringLiteral("--goal"), QStringLiteral("1"), QStringLiteral("--scale"),
                 QString::number(factor), QStringLiteral("--out"), outDir},
                home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString expectedPath = QDir(outDir).filePath(QStringLiteral("RMA_1-0_BAY_min14.webp"));
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("Clip guardado en ") + expectedPath);
    const auto animation = decodeWebp(expectedPath);
    ASSERT_TRUE(animation) << "libwebp cannot read the clip back";
    EXPECT_EQ(animation->size, QSize((110 + 104) * factor, 22 * factor));
    EXPECT_EQ(animation->loopCount, 0);

    // Frames: the cinematic's first picture (the goal applied), one in the middle of the
    // goal's scene, one of the celebration and the last one.
    const int goalFrame = int(lead * fps);
    const std::vector<int> compared{goalFrame, goalFrame + 30, goalFrame + 150};
    const StripReference reference = referenceRun(compared);
    ASSERT_GT(reference.goalAt, 0);
    ASSERT_GT(reference.celebrationEnd, reference.goalAt);
    const int expectedFrames =
        goalFrame + int(std::lround((reference.celebrationEnd - reference.goalAt) * fps));
    // The encoder folds a picture that does not change into the previous one's time: the
    // clip's frame k is the decoded one showing at k / fps.
    ASSERT_EQ(animation->endTimestamps.back(), expectedFrames * 1000 / fps);
    const auto shownAt = [&](int k) -> const QImage& {
        const int ms = k * 1000 / fps;
        const auto end =
            std::upper_bound(animation->endTimestamps.begin(), animation->endTimestamps.end(), ms);
        return animation->frames.at(size_t(end - animation->endTimestamps.begin()));
    };
    EXPECT_GT(expectedFrames, goalFrame + 8 * fps) << "a goal's scene and celebration last more than 8 s";

    for (int index : compared) {
        ASSERT_LT(index, expectedFrames);
        ASSERT_TRUE(reference.items.count(index)) << "frame " << index;
        // In straight colour, as the clip keeps them, whatever format the items' images are in.
        const std::pair<QImage, QImage> items{
            reference.items.at(index).first.convertToFormat(QImage::Format_ARGB32),
            reference.items.at(index).second.convertToFormat(QImage::Format_ARGB32)};
        ASSERT_EQ(items.first.size(), QSize(110, 22));
        ASSERT_EQ(items.second.size(), QSize(104, 22));
        const QImage& frame = shownAt(index);
        int differences = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb want = expectedPixel(items, x, y, factor);
                const QRgb got = frame.pixel(x, y);
                // Under a transparent pixel the colour means nothing.
                if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want)
                    ++differences;
            }
        }
        EXPECT_EQ(differences, 0) << "frame " << index << " differs from the strip";
    }
    // Moving pictures: the goal's scene is not one still image.
    EXPECT_NE(shownAt(goalFrame + 30), shownAt(goalFrame + 150));
    // Lossless pixel art compresses well: well under 100 KB a second at this size.
    EXPECT_LT(QFileInfo(expectedPath).size(), qint64(100 * 1024) * expectedFrames / fps);
}

TEST_F(ClipToolTest, WrongInputsEndWithAReasonAndNoFile) {
    QFile notAFolder(home.filePath(QStringLiteral("plain_file")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    QFile broken(home.filePath(QStringLiteral("broken.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"meta\": {\"id\": 3}");
    broken.close();
    const QString out = home.filePath(QStringLiteral("out/"));
    const struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"missing document", {home.filePath(QStringLiteral("nothing.json")), "--out", out}, 1},
        {"unknown shipped match", {QStringLiteral("no_such_match"), "--out", out}, 1},
        {"undecodable document", {broken.fileName(), "--out", out}, 1},
        {"goal past the last", {demoMatch, "--goal", "6", "--out", out}, 1},
        {"no goal in that minute", {demoMatch, "--minute", "15", "--out", out}, 1},
        {"output under a plain file", {demoMatch, "--out", notAFolder.fileName() + "/clip.webp"}, 1},
        {"scale zero", {demoMatch, "--scale", "0", "--out", out}, 2},
        {"goal not a number", {demoMatch, "--goal", "uno", "--out", out}, 2},
        {"unknown option", {demoMatch, "--gif", "--out", out}, 2},
        {"no match", {"--out", out}, 2},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments, home.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("tribunex-clip: "))) << c.what;
        EXPECT_FALSE(run.out.contains(QStringLiteral("Clip guardado"))) << c.what;
    }
    EXPECT_TRUE(QDir(out).isEmpty()) << "a failed run left a file behind";
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Pictures"))) &&
                 !QDir(home.filePath(QStringLiteral("Pictures"))).isEmpty());
}

TEST_F(ClipToolTest, WithoutAnOutputTheClipGoesToThePicturesFolderByMinute) {
    const ToolRun run = runTool({demoMatch, QStringLiteral("--minute"), QStringLiteral("27"),
                                 QStringLiteral("--scale"), QStringLiteral("1")},
                                home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString path = home.filePath(QStringLiteral("Pictures/RMA_1-1_BAY_min27.webp"));
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("Clip guardado en ") + path);
    const auto animation = decodeWebp(path);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->size, QSize(214, 22));
}

#ifdef TRIBUNEX_CLIP_MP4
TEST_F(ClipToolTest, Mp4HasTheStripAsVideoAndTheRoarAsSound) {
    const QString out = home.filePath(QStringLiteral("goal.mp4"));
    const ToolRun run = runTool({demoMatch, QStringLiteral("--goal"), QStringLiteral("1"),
                                 QStringLiteral("--mp4"), QStringLiteral("--out"), out},
                                home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("Clip guardado en ") + out);
    EXPECT_TRUE(
        QDir(home.path()).entryList({QStringLiteral(".*.part")}, QDir::Hidden | QDir::Files).isEmpty());

    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, QFile::encodeName(out).constData(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    const AVStream* video = nullptr;
    const AVStream* audio = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            video = stream;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            audio = stream;
    }
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(video->codecpar->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(video->codecpar->width, 214 * 4);
    EXPECT_EQ(video->codecpar->height, 22 * 4);
    EXPECT_EQ(audio->codecpar->codec_id, AV_CODEC_ID_AAC);
    EXPECT_EQ(audio->codecpar->ch_layout.nb_channels, 2);
    // Three seconds before the goal, its scene and five seconds of celebration.
    const double seconds = double(format->duration) / AV_TIME_BASE;
    EXPECT_GT(seconds, 11.0);
    EXPECT_LT(seconds, 20.0);
    if (video->nb_frames > 0) {
        EXPECT_NEAR(double(video->nb_frames) / 20, seconds, 0.2);
    }
    avformat_close_input(&format);
}
#endif

} // namespace
