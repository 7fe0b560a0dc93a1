#include "render/JerseyRecolorer.h"

#include "platform/HexColor.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "render/RecolorBuffers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int minimumAlpha = 20;
constexpr int maximumSpread = 35;
constexpr int lightestSum = 692;
constexpr int darkestSum = 390;
constexpr int runLength = 64;

// The team colour shaded for a shirt pixel whose channels add up to `sum`.
QRgb shadeFor(int sum, QRgb team) {
    const double f = std::clamp(static_cast<double>(sum / 3) / 200.0, 0.55, 1.05);
    const auto channel = [f](int component) {
        return static_cast<int>(std::min(component * f, 255.0));
    };
    return qRgb(channel(qRed(team)), channel(qGreen(team)), channel(qBlue(team)));
}

// Every shade a shirt pixel can take, so that the pass over the pixels does integer work only.
using ShadeTable = std::array<QRgb, lightestSum - darkestSum + 1>;

ShadeTable shadeTable(QRgb team) {
    ShadeTable table{};
    for (int sum = darkestSum; sum <= lightestSum; ++sum)
        table[static_cast<std::size_t>(sum - darkestSum)] = shadeFor(sum, team);
    return table;
}

inline unsigned channelSum(QRgb pixel) {
    return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
}

// Opaque enough, nearly grey (no two channels further apart than the allowed spread) and
// light. Signed, branch-free and free of min/max so that runs of pixels vectorise well even
// with the baseline instruction set.
inline std::uint32_t isShirtPixel(QRgb pixel) {
    const int a = static_cast<int>(pixel >> 24);
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    const int sum = r + g + b;
    const auto near = [](int d) {
        return (d >= -maximumSpread) & (d <= maximumSpread);
    };
    return static_cast<std::uint32_t>((a >= minimumAlpha) & near(r - g) & near(g - b) & near(r - b) &
                                      (sum >= darkestSum) & (sum <= lightestSum));
}

// The stored colour is premultiplied: a channel above alpha would be an impossible pixel
// that blends into garbage at the sprite's soft edges, so translucent pixels are held to their alpha.
inline QRgb withAlphaOf(QRgb shade, QRgb pixel) {
    const int alpha = qAlpha(pixel);
    if (alpha == 255)
        return shade;
    return qRgba(std::min(qRed(shade), alpha), std::min(qGreen(shade), alpha), std::min(qBlue(shade), alpha),
                 alpha);
}

} // namespace

std::optional<QRgb> JerseyRecolorer::parseTeamHex(const QString& teamHex) {
    return platform::parseHexColor(teamHex);
}

QRgb JerseyRecolorer::recolorPixel(QRgb pixel, QRgb team) {
    if (!isShirtPixel(pixel))
        return pixel;
    return withAlphaOf(shadeFor(static_cast<int>(channelSum(pixel)), team), pixel);
}

QImage JerseyRecolorer::recolored(const QImage& sprite, QRgb team) {
    // Filled in the same pass that paints it.
    auto [source, out] = recolorBuffers(sprite);
    if (out.isNull())
        return QImage();
    const ShadeTable table = shadeTable(team);
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::memcpy(row, in, static_cast<std::size_t>(width) * sizeof(QRgb));
        // Shirts are a small part of a sprite: a branch-free test over a run of pixels (which
        // the compiler turns into vector code) lets most runs through untouched.
        for (int start = 0; start < width; start += runLength) {
            const int count = std::min(runLength, width - start);
            std::uint32_t shirt[runLength];
            std::uint32_t any = 0;
            for (int i = 0; i < count; ++i) {
                shirt[i] = isShirtPixel(in[start + i]);
                any |= shirt[i];
            }
            if (!any)
                continue;
            for (int i = 0; i < count; ++i) {
                if (shirt[i]) {
                    const QRgb pixel = in[start + i];
                    row[start + i] = withAlphaOf(table[channelSum(pixel) - darkestSum], pixel);
                }
            }
        }
    }
    return out;
}

QString JerseyRecolorer::key(const QString& spriteName, const QString& teamHex) {
    return spriteName + QStringLiteral("::") + teamHex;
}

std::optional<QImage> JerseyRecolorer::recolor(const QString& spriteName, const QString& teamHex) {
    const QString key = JerseyRecolorer::key(spriteName, teamHex);
    if (const QImage* kept = cache_.find(key))
        return *kept;
    const auto sprite = platform::Images::shared().image(spriteName);
    if (!sprite)
        return std::nullopt;
    const auto team = parseTeamHex(teamHex);
    if (!team)
        return std::nullopt;
    if (sprite->isNull() || sprite->width() <= 0 || sprite->height() <= 0) {
        platform::log(QStringLiteral("[JerseyRecolorer] no se pudo obtener CGImage"));
        return sprite;
    }
    const QImage painted = recolored(*sprite, *team);
    if (painted.isNull()) {
        platform::log(QStringLiteral("[JerseyRecolorer] no se pudo crear CGContext"));
        return sprite;
    }
    cache_.insert(key, painted);
    return painted;
}

void JerseyRecolorer::release(const QString& spriteName, const QString& teamHex) {
    cache_.remove(key(spriteName, teamHex));
}

JerseyRecolorer& JerseyRecolorer::shared() {
    static quint64 generation = 0;
    static std::unique_ptr<JerseyRecolorer> recolorer;
    if (!recolorer || generation != platform::Resources::generation()) {
        generation = platform::Resources::generation();
        recolorer = std::make_unique<JerseyRecolorer>();
    }
    return *recolorer;
}
