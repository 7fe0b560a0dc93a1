/*
 * Encodes a clip's frames to an MP4 with FFmpeg: H.264 video from the flattened frames, plus an
 * AAC track that is silent until a given time and then plays a decoded crowd sound. decodeRoar
 * first resamples the whole sound to 48 kHz planar stereo floats. Mp4Encoder then opens the
 * container, both encoders, the file and the header in that order; it encodes every picture and
 * flushes, builds the audio in encoder-sized chunks and flushes, and writes the trailer.
 * writeMp4Clip writes to a hidden partial file beside the target and renames it over the target
 * only on success. Without TRIBUNEX_CLIP_MP4, only a stub that always reports the missing support
 * is built.
 */
#include "clip/Mp4ClipWriter.h"

#ifndef TRIBUNEX_CLIP_MP4

std::optional<QString> writeMp4Clip(const QList<QImage>&, int, const QString&, double, const QString&) {
    return QStringLiteral("Este tribunex-clip se compiló sin FFmpeg: no puede escribir MP4.");
}

#else

#include "clip/StripFrame.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Shared by the decoded roar, the AAC encoder and the audio time base, so sample counts double as
// timestamps.
constexpr int sampleRate = 48000;

QString averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Scope guards for the FFmpeg objects, whose free functions accept null, so an object never opened
// can still be dropped. The I/O context is closed first, because freeing the format context does
// not close it.
struct FormatOutput {
    AVFormatContext* context = nullptr;
    ~FormatOutput() {
        if (context && context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct FormatInput {
    AVFormatContext* context = nullptr;
    ~FormatInput() { avformat_close_input(&context); }
};
struct Codec {
    AVCodecContext* context = nullptr;
    ~Codec() { avcodec_free_context(&context); }
};
struct Frame {
    AVFrame* frame = av_frame_alloc();
    ~Frame() { av_frame_free(&frame); }
};
struct Packet {
    AVPacket* packet = av_packet_alloc();
    ~Packet() { av_packet_free(&packet); }
};

// The roar decoded whole to 48 kHz stereo planar floats, the AAC encoder's own format.
std::optional<QString> decodeRoar(const QString& roarPath, std::vector<float>& left,
                                  std::vector<float>& right) {
    FormatInput input;
    if (int e =
            avformat_open_input(&input.context, QFile::encodeName(roarPath).constData(), nullptr, nullptr);
        e < 0)
        return QStringLiteral("No se pudo abrir el sonido %1: %2").arg(roarPath, averror(e));
    if (avformat_find_stream_info(input.context, nullptr) < 0)
        return QStringLiteral("No se pudo leer el sonido %1.").arg(roarPath);
    const AVCodec* decoder = nullptr;
    // Picks the best audio stream and its decoder; packets of other streams are skipped below.
    const int stream = av_find_best_stream(input.context, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return QStringLiteral("%1 no tiene sonido que FFmpeg sepa leer.").arg(roarPath);
    Codec codec;
    codec.context = avcodec_alloc_context3(decoder);
    if (!codec.context ||
        avcodec_parameters_to_context(codec.context, input.context->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec.context, decoder, nullptr) < 0)
        return QStringLiteral("No se pudo preparar el decodificador de %1.").arg(roarPath);

    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    SwrContext* resampler = nullptr;
    // Converts from whatever layout, sample format and rate the decoder reports to stereo FLTP at
    // 48 kHz.
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLTP, sampleRate, &codec.context->ch_layout,
                            codec.context->sample_fmt, codec.context->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
        swr_free(&resampler);
        return QStringLiteral("No se pudo preparar el remuestreo del sonido.");
    }
    // Appends one frame's converted samples; a null frame flushes what the resampler still holds.
    // swr_get_out_samples gives an upper bound, so the buffers are sized by it and trimmed to what
    // swr_convert made.
    const auto convert = [&](const AVFrame* in) {
        const int room = swr_get_out_samples(resampler, in ? in->nb_samples : 0);
        if (room <= 0)
            return;
        std::vector<float> l(static_cast<size_t>(room)), r(static_cast<size_t>(room));
        uint8_t* out[2] = {reinterpret_cast<uint8_t*>(l.data()), reinterpret_cast<uint8_t*>(r.data())};
        const int made =
            swr_convert(resampler, out, room, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                        in ? in->nb_samples : 0);
        if (made > 0) {
            left.insert(left.end(), l.begin(), l.begin() + made);
            right.insert(right.end(), r.begin(), r.begin() + made);
        }
    };

    Packet packet;
    Frame frame;
    // Takes every frame the decoder has ready; receiving stops on EAGAIN once it needs more input,
    // or on EOF after the flush.
    const auto drain = [&] {
        while (avcodec_receive_frame(codec.context, frame.frame) == 0) {
            convert(frame.frame);
            av_frame_unref(frame.frame);
        }
    };
    // A packet the decoder rejects is dropped, and reading goes on.
    while (av_read_frame(input.context, packet.packet) >= 0) {
        if (packet.packet->stream_index == stream && avcodec_send_packet(codec.context, packet.packet) >= 0)
            drain();
        av_packet_unref(packet.packet);
    }
    // A null packet puts the decoder into draining mode so its buffered frames come out; after
    // that, the resampler's tail is flushed.
    avcodec_send_packet(codec.context, nullptr);
    drain();
    convert(nullptr);
    swr_free(&resampler);
    // A sound that decodes to nothing is an error rather than a silent track.
    if (left.empty())
        return QStringLiteral("%1 no tiene muestras de sonido.").arg(roarPath);
    return std::nullopt;
}

// Owns the output and both encoders for one write call. Members are destroyed in reverse order, so
// the packet and codecs go before the format context closes the file.
class Mp4Encoder {
public:
    std::optional<QString> write(const QList<QImage>& frames, int fps, const std::vector<float>& left,
                                 const std::vector<float>& right, double roarStart, const QString& path);

private:
    std::optional<QString> openVideo(QSize size, int fps);
    std::optional<QString> openAudio();
    std::optional<QString> send(AVCodecContext* codec, AVStream* stream, AVFrame* frame);

    FormatOutput output_;
    Codec video_;
    Codec audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    Packet packet_;
};

std::optional<QString> Mp4Encoder::openVideo(QSize size, int fps) {
    // libx264 is preferred for the options below; any other H.264 encoder is the fallback.
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder)
        return QStringLiteral("Este FFmpeg no tiene codificador H.264.");
    video_.context = avcodec_alloc_context3(encoder);
    AVCodecContext* c = video_.context;
    c->width = size.width();
    c->height = size.height();
    // A time base of one frame period lets each picture's pts be its index.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // A keyframe at least every two seconds.
    c->gop_size = fps * 2;
    // MP4 keeps codec headers in the container, which the muxer signals with AVFMT_GLOBALHEADER.
    if (output_.context->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Pixel art: crisp edges need a low quantiser; "animation" tunes for flat areas.
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "tune", "animation", 0);
    av_opt_set(c->priv_data, "crf", "16", 0);
    if (int e = avcodec_open2(c, encoder, nullptr); e < 0)
        return QStringLiteral("No se pudo abrir el codificador H.264: %1").arg(averror(e));
    videoStream_ = avformat_new_stream(output_.context, nullptr);
    if (!videoStream_ || avcodec_parameters_from_context(videoStream_->codecpar, c) < 0)
        return QStringLiteral("No se pudo crear la pista de vídeo.");
    // The muxer may change the stream time base when the header is written, which is why send
    // rescales every packet.
    videoStream_->time_base = c->time_base;
    return std::nullopt;
}

// AAC at 48 kHz stereo and 128 kbit/s, taking planar floats so the decoded roar goes in without
// conversion.
std::optional<QString> Mp4Encoder::openAudio() {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder)
        return QStringLiteral("Este FFmpeg no tiene codificador AAC.");
    audio_.context = avcodec_alloc_context3(encoder);
    AVCodecContext* c = audio_.context;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = sampleRate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = 128000;
    c->time_base = AVRational{1, sampleRate};
    if (output_.context->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int e = avcodec_open2(c, encoder, nullptr); e < 0)
        return QStringLiteral("No se pudo abrir el codificador AAC: %1").arg(averror(e));
    audioStream_ = avformat_new_stream(output_.context, nullptr);
    if (!audioStream_ || avcodec_parameters_from_context(audioStream_->codecpar, c) < 0)
        return QStringLiteral("No se pudo crear la pista de sonido.");
    audioStream_->time_base = c->time_base;
    return std::nullopt;
}

// Feeds one frame, or null to flush, then writes every packet the encoder has. EAGAIN means it
// wants more input and EOF means a flush is complete; both end the call without error.
std::optional<QString> Mp4Encoder::send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (int e = avcodec_send_frame(codec, frame); e < 0)
        return QStringLiteral("El codificador falló: %1").arg(averror(e));
    while (true) {
        const int e = avcodec_receive_packet(codec, packet_.packet);
        if (e == AVERROR(EAGAIN) || e == AVERROR_EOF)
            return std::nullopt;
        if (e < 0)
            return QStringLiteral("El codificador falló: %1").arg(averror(e));
        av_packet_rescale_ts(packet_.packet, codec->time_base, stream->time_base);
        packet_.packet->stream_index = stream->index;
        if (int w = av_interleaved_write_frame(output_.context, packet_.packet); w < 0)
            return QStringLiteral("No se pudo escribir el vídeo: %1").arg(averror(w));
    }
}

std::optional<QString> Mp4Encoder::write(const QList<QImage>& frames, int fps, const std::vector<float>& left,
                                         const std::vector<float>& right, double roarStart,
                                         const QString& path) {
    // YUV 4:2:0 wants even sides; the strip's are even at any scale, a stray odd one is padded.
    const QSize source = frames.first().size();
    // Rounds each side up to even, so a 301 by 100 frame encodes as 302 by 100.
    const QSize size((source.width() + 1) & ~1, (source.height() + 1) & ~1);
    if (int e = avformat_alloc_output_context2(&output_.context, nullptr, "mp4", nullptr);
        e < 0 || !output_.context)
        return QStringLiteral("Este FFmpeg no sabe escribir MP4.");
    if (auto error = openVideo(size, fps))
        return error;
    if (auto error = openAudio())
        return error;
    if (int e = avio_open(&output_.context->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE); e < 0)
        return QStringLiteral("No se puede escribir %1: %2").arg(path, averror(e));
    if (int e = avformat_write_header(output_.context, nullptr); e < 0)
        return QStringLiteral("No se pudo empezar el MP4: %1").arg(averror(e));

    // Same size in and out, so only colour is converted; point sampling avoids blending
    // neighbouring pixels.
    SwsContext* scaler =
        sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                       AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler)
        return QStringLiteral("No se pudo preparar la conversión de color.");
    Frame picture;
    picture.frame->format = AV_PIX_FMT_YUV420P;
    picture.frame->width = size.width();
    picture.frame->height = size.height();
    std::optional<QString> failure;
    // From here on, failures are recorded rather than returned, so the scaler is still freed.
    if (av_frame_get_buffer(picture.frame, 0) < 0)
        failure = QStringLiteral("Sin memoria para el vídeo.");
    for (qsizetype i = 0; !failure && i < frames.size(); ++i) {
        // Transparent areas become black. Copying past the edge adds the padding row or column,
        // filled with zeros, which is black as well.
        QImage flat = stripframe::flattened(frames.at(i), Qt::black);
        if (flat.size() != size)
            flat = flat.copy(0, 0, size.width(), size.height());
        // The encoder may still reference the previous picture's buffer; this gives a private one
        // before it is overwritten.
        if (av_frame_make_writable(picture.frame) < 0) {
            failure = QStringLiteral("Sin memoria para el vídeo.");
            break;
        }
        const uint8_t* planes[1] = {flat.constBits()};
        const int strides[1] = {int(flat.bytesPerLine())};
        sws_scale(scaler, planes, strides, 0, size.height(), picture.frame->data, picture.frame->linesize);
        picture.frame->pts = i;
        failure = send(video_.context, videoStream_, picture.frame);
    }
    sws_freeContext(scaler);
    if (!failure)
        failure = send(video_.context, videoStream_, nullptr);

    // Silence until the goal, then the roar, to the video's end.
    const auto total = qint64(std::llround(double(frames.size()) / fps * sampleRate));
    const auto start = std::clamp(qint64(std::llround(roarStart * sampleRate)), qint64(0), total);
    Frame chunk;
    chunk.frame->format = AV_SAMPLE_FMT_FLTP;
    chunk.frame->sample_rate = sampleRate;
    av_channel_layout_default(&chunk.frame->ch_layout, 2);
    const int frameSize = audio_.context->frame_size > 0 ? audio_.context->frame_size : 1024;
    chunk.frame->nb_samples = frameSize;
    if (!failure && av_frame_get_buffer(chunk.frame, 0) < 0)
        failure = QStringLiteral("Sin memoria para el sonido.");
    for (qint64 at = 0; !failure && at < total; at += frameSize) {
        if (av_frame_make_writable(chunk.frame) < 0) {
            failure = QStringLiteral("Sin memoria para el sonido.");
            break;
        }
        // Every chunk is full except possibly the last: 312000 samples are 304 chunks of 1024 and
        // one of 704.
        const int count = int(std::min<qint64>(frameSize, total - at));
        chunk.frame->nb_samples = count;
        auto* l = reinterpret_cast<float*>(chunk.frame->data[0]);
        auto* r = reinterpret_cast<float*>(chunk.frame->data[1]);
        for (int s = 0; s < count; ++s) {
            // Position inside the roar; before its start and past its end the sample is silence,
            // so a short roar ends early and a long one is cut.
            const qint64 roar = at + s - start;
            const bool sounding = roar >= 0 && roar < qint64(left.size());
            l[s] = sounding ? left[size_t(roar)] : 0.0f;
            r[s] = sounding ? right[size_t(roar)] : 0.0f;
        }
        // pts counted in samples, matching the 1/48000 time base.
        chunk.frame->pts = at;
        failure = send(audio_.context, audioStream_, chunk.frame);
    }
    if (!failure)
        failure = send(audio_.context, audioStream_, nullptr);
    // The trailer is written only when every frame and both flushes have succeeded.
    if (!failure) {
        if (int e = av_write_trailer(output_.context); e < 0)
            failure = QStringLiteral("No se pudo cerrar el MP4: %1").arg(averror(e));
    }
    return failure;
}

} // namespace

// These checks run before any file is touched, and the roar is decoded in full first, so a bad
// sound leaves the target as it was.
std::optional<QString> writeMp4Clip(const QList<QImage>& frames, int framesPerSecond, const QString& roarPath,
                                    double roarStartSeconds, const QString& path) {
    if (frames.isEmpty())
        return QStringLiteral("No hay imágenes que guardar.");
    if (framesPerSecond < 1)
        return QStringLiteral("Cadencia no válida: %1 imágenes por segundo.").arg(framesPerSecond);
    std::vector<float> left, right;
    if (roarPath.isEmpty())
        return QStringLiteral("Falta el sonido de la hinchada (crowd_goal.mp3).");
    if (auto error = decodeRoar(roarPath, left, right))
        return error;

    // Written beside the target and moved over it only when complete.
    const QFileInfo target(path);
    // For "goal.mp4", the partial file is ".goal.mp4.part" in the same folder, so the rename stays
    // within one folder.
    const QString partial =
        target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".part"));
    std::optional<QString> failure;
    {
        // The encoder's scope ends here, so its destructors close the file before it is renamed.
        Mp4Encoder encoder;
        failure = encoder.write(frames, framesPerSecond, left, right, roarStartSeconds, partial);
    }
    if (!failure) {
        // QFile::rename refuses to overwrite, so an existing target is removed first.
        QFile::remove(path);
        if (!QFile::rename(partial, path))
            failure = QStringLiteral("No se pudo guardar %1.").arg(path);
    }
    // Also clears a partial file left by a failed encode or rename.
    if (failure)
        QFile::remove(partial);
    return failure;
}

#endif
