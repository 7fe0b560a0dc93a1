#include "clip/WebpClipWriter.h"

#include <QSaveFile>
#include <memory>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

struct EncoderDeleter {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

struct PictureGuard {
    WebPPicture picture;
    PictureGuard() { WebPPictureInit(&picture); }
    ~PictureGuard() { WebPPictureFree(&picture); }
};

struct DataGuard {
    WebPData data;
    DataGuard() { WebPDataInit(&data); }
    ~DataGuard() { WebPDataClear(&data); }
};

int timestampMs(qsizetype frame, int framesPerSecond) {
    return int(frame * 1000 / framesPerSecond);
}

} // namespace

std::optional<QString> writeAnimatedWebp(const QList<QImage>& frames, int framesPerSecond,
                                         const QString& path) {
    if (frames.isEmpty())
        return QStringLiteral("No hay imágenes que guardar.");
    if (framesPerSecond < 1)
        return QStringLiteral("Cadencia no válida: %1 imágenes por segundo.").arg(framesPerSecond);
    const QSize size = frames.first().size();
    if (size.isEmpty() || size.width() > WEBP_MAX_DIMENSION || size.height() > WEBP_MAX_DIMENSION)
        return QStringLiteral("Tamaño de imagen no válido para WebP.");

    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        return QStringLiteral("La biblioteca WebP instalada no es compatible.");
    options.anim_params.loop_count = 0;
    // Pixel art changes in small patches: sub-frames do the rest between key frames.
    options.kmin = 20;
    options.kmax = 40;
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder(
        WebPAnimEncoderNew(size.width(), size.height(), &options));
    if (!encoder)
        return QStringLiteral("No se pudo crear el codificador WebP.");

    WebPConfig config;
    if (!WebPConfigInit(&config))
        return QStringLiteral("La biblioteca WebP instalada no es compatible.");
    config.lossless = 1;
    // Keeps the colour under transparent pixels as it is, so every frame decodes exactly.
    config.exact = 1;
    // Fast lossless: pixel art compresses well already at the lowest effort.
    WebPConfigLosslessPreset(&config, 0);
    config.exact = 1;
    if (!WebPValidateConfig(&config))
        return QStringLiteral("Configuración WebP no válida.");

    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QImage frame = frames.at(i).convertToFormat(QImage::Format_ARGB32);
        if (frame.size() != size)
            return QStringLiteral("La imagen %1 no tiene el tamaño de la primera.").arg(i + 1);
        PictureGuard picture;
        picture.picture.use_argb = 1;
        picture.picture.width = size.width();
        picture.picture.height = size.height();
        // QImage's ARGB32 is 0xAARRGGBB in native words, as WebP's ARGB.
        if (!WebPPictureImportBGRA(&picture.picture, frame.constBits(), int(frame.bytesPerLine())))
            return QStringLiteral("Sin memoria para la imagen %1.").arg(i + 1);
        if (!WebPAnimEncoderAdd(encoder.get(), &picture.picture, timestampMs(i, framesPerSecond), &config)) {
            return QStringLiteral("El codificador WebP falló en la imagen %1: %2")
                .arg(i + 1)
                .arg(QString::fromUtf8(WebPAnimEncoderGetError(encoder.get())));
        }
    }
    // The last frame lasts as long as the others.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestampMs(frames.size(), framesPerSecond), nullptr))
        return QStringLiteral("El codificador WebP falló al cerrar la animación.");
    DataGuard data;
    if (!WebPAnimEncoderAssemble(encoder.get(), &data.data)) {
        return QStringLiteral("El codificador WebP no pudo armar la animación: %1")
            .arg(QString::fromUtf8(WebPAnimEncoderGetError(encoder.get())));
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("No se puede escribir %1: %2").arg(path, file.errorString());
    if (file.write(reinterpret_cast<const char*>(data.data.bytes), qint64(data.data.size)) !=
            qint64(data.data.size) ||
        !file.commit())
        return QStringLiteral("No se pudo guardar %1: %2").arg(path, file.errorString());
    return std::nullopt;
}
