#include "render/CinematicShotPlayer.h"

#include "platform/Clock.h"
#include "platform/Images.h"
#include "platform/Resources.h"
#include "render/JerseyRecolorer.h"
#include "render/SpriteFallbacks.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using ShotType = CinematicShot::ShotType;

const QColor& pitchGreen() {
    static const QColor green = QColor::fromRgbF(0.27f, 0.55f, 0.27f, 1.0f);
    return green;
}

struct Sparkle {
    double offset;
    double bx;
    double by;
};

constexpr Sparkle sparkles[] = {
    {0.0, 0.2, 0.6}, {0.15, 0.4, 0.4}, {0.3, 0.7, 0.7}, {0.45, 0.5, 0.3}, {0.6, 0.85, 0.5}, {0.75, 0.3, 0.8},
};

bool usable(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height()) && rect.width() > 0 && rect.height() > 0;
}

} // namespace

void CinematicShotPlayer::play(const ShotList& list, const std::optional<QString>& recolorHex) {
    const QStringList sprites = spritesOf(list);
    releaseExcept(sprites, recolorHex);
    shotList_ = list;
    startTime_ = platform::Clock::shared().now();
    jerseyRecolorHex_ = recolorHex;
    // Decoded and painted now, so that the frames of the list, the first one included, find them.
    // A painted sprite's plain one goes at once: the frames draw the painted copy.
    for (const QString& name : sprites) {
        spriteFor(name);
        if (recolorHex && !keptSprites.contains(name) &&
            JerseyRecolorer::shared().cache().contains(JerseyRecolorer::key(name, *recolorHex)))
            platform::Images::shared().release({name});
    }
    memo_ = SpriteMemo{};
}

void CinematicShotPlayer::stop() {
    releaseSprites();
    shotList_.reset();
    startTime_.reset();
}

void CinematicShotPlayer::releaseSprites() {
    releaseExcept({}, std::nullopt);
}

QStringList CinematicShotPlayer::spritesOf(const ShotList& list) {
    QStringList names;
    for (const CinematicShot& shot : list.shots) {
        if (!names.contains(shot.sprite))
            names.append(shot.sprite);
    }
    return names;
}

void CinematicShotPlayer::releaseExcept(const QStringList& next, const std::optional<QString>& nextHex) {
    if (!holdsSprites_)
        return;
    holdsSprites_ = false;
    // The memo's copy would keep the pixels alive whatever the caches let go of.
    memo_ = SpriteMemo{};
    if (!shotList_)
        return;
    QStringList plain;
    for (const QString& name : spritesOf(*shotList_)) {
        if (jerseyRecolorHex_ && takesTeamColour(name) &&
            !(nextHex == jerseyRecolorHex_ && next.contains(name)))
            JerseyRecolorer::shared().release(name, *jerseyRecolorHex_);
        if (!keptSprites.contains(name) && !next.contains(name))
            plain.append(name);
    }
    platform::Images::shared().release(plain);
}

double CinematicShotPlayer::elapsedSeconds() const {
    if (!startTime_)
        return 0;
    return platform::Clock::shared().now() - *startTime_;
}

bool CinematicShotPlayer::isFinished() const {
    return !shotList_ || elapsedSeconds() >= shotList_->totalDuration();
}

std::optional<CinematicShotPlayer::Position> CinematicShotPlayer::position() const {
    if (!shotList_ || shotList_->shots.isEmpty())
        return std::nullopt;
    const double elapsed = elapsedSeconds();
    double start = 0;
    const auto& shots = shotList_->shots;
    for (qsizetype i = 0; i < shots.size(); ++i) {
        const double duration = shots.at(i).durationSeconds;
        if (elapsed < start + duration) {
            const double progress = (elapsed - start) / duration;
            // A NaN from a degenerate duration counts as the shot's start.
            return Position{i, progress >= 0 ? std::min(progress, 1.0) : 0.0};
        }
        start += duration;
    }
    return Position{shots.size() - 1, 1.0};
}

std::optional<CinematicShotPlayer::CurrentShot> CinematicShotPlayer::currentShot() const {
    const auto at = position();
    if (!at)
        return std::nullopt;
    return CurrentShot{shotList_->shots.at(at->index), at->progress};
}

bool CinematicShotPlayer::takesTeamColour(const QString& spriteName) {
    static const QLatin1String untouched[] = {
        QLatin1String("ws_referee"),
        QLatin1String("ws_kickoff_circle"),
        QLatin1String("ws_kickoff_whistle"),
        QLatin1String("ws_fulltime_whistle"),
        QLatin1String("shield_"),
        QLatin1String("ws_bg"),
    };
    if (!spriteName.startsWith(QLatin1String("ws_")))
        return false;
    return std::none_of(std::begin(untouched), std::end(untouched),
                        [&](QLatin1String prefix) { return spriteName.startsWith(prefix); });
}

QRectF CinematicShotPlayer::sourceRect(const CinematicShot& shot, double progress, QSizeF spriteSize) {
    const double iw = spriteSize.width();
    const double ih = spriteSize.height();
    const double p = progress;
    switch (shot.type) {
    case ShotType::zoomIn: {
        const double zs = shot.zoomStart.value_or(1.0);
        const double ze = shot.zoomEnd.value_or(2.0);
        const double z = zs + (ze - zs) * p;
        const double sw = ih * aspect / z;
        const double sh = ih / z;
        double cx = iw / 2;
        double cy = ih / 2;
        if (const auto& r = shot.region) {
            cx = iw * (r->x + r->w / 2);
            cy = ih * (r->y + r->h / 2);
        }
        const double sx = std::max(0.0, std::min(cx - sw / 2, iw - sw));
        const double sy = std::max(0.0, std::min(cy - sh / 2, ih - sh));
        return {sx, sy, sw, sh};
    }
    case ShotType::pan: {
        const double z = shot.zoomStart.value_or(1.5);
        const double ps = shot.panStartX.value_or(0.0);
        const double pe = shot.panEndX.value_or(1.0);
        const double q = ps + (pe - ps) * p;
        const double sw = ih * aspect / z;
        const double sh = sw / aspect;
        return {q * std::max(iw - sw, 0.0), (ih - sh) / 2, sw, sh};
    }
    case ShotType::closeUp: {
        const CinematicShot::NormalizedRegion r =
            shot.region.value_or(CinematicShot::NormalizedRegion{0.35, 0.3, 0.3, 0.4});
        const double sw = iw * r.w;
        const double sh = sw / aspect;
        return {iw * r.x, std::max(0.0, ih * r.y + (ih * r.h - sh) / 2), sw, sh};
    }
    case ShotType::wide:
    case ShotType::cut:
    case ShotType::spinShrink:
    case ShotType::shake:
        break;
    }
    const double sw = std::min(ih * aspect, iw);
    const double sh = sw / aspect;
    return {(iw - sw) / 2, (ih - sh) / 2, sw, sh};
}

QImage CinematicShotPlayer::spriteFor(const QString& name) {
    const quint64 generation = platform::Resources::generation();
    if (memo_.valid && memo_.generation == generation && memo_.name == name)
        return memo_.image;
    holdsSprites_ = true;

    // The painted copy first: once painted, the plain sprite is not needed.
    std::optional<QImage> sprite;
    if (jerseyRecolorHex_ && takesTeamColour(name))
        sprite = JerseyRecolorer::shared().recolor(name, *jerseyRecolorHex_);
    if (!sprite)
        sprite = platform::Images::shared().image(name);
    if (!sprite)
        sprite = SpriteFallbacks::shared().fallback(name);
    memo_ = SpriteMemo{name, generation, sprite.value_or(QImage()), true};
    return memo_.image;
}

std::optional<QImage> CinematicShotPlayer::renderFrame(QSizeF viewportPoints, qreal scale) {
    const double width = viewportPoints.width();
    const double height = viewportPoints.height();
    if (!(width > 0 && height > 0 && scale > 0) || !std::isfinite(width * height * scale))
        return std::nullopt;
    const auto at = position();
    if (!at)
        return std::nullopt;
    const CinematicShot& shot = shotList_->shots.at(at->index);
    const double p = at->progress;

    const QImage sprite = spriteFor(shot.sprite);
    if (sprite.isNull())
        return std::nullopt;
    const QSizeF spriteSize = sprite.deviceIndependentSize();
    const QRectF source = sourceRect(shot, p, spriteSize);
    // A zoom of 0 or a region without width frames nothing; QPainter would read a
    // degenerate source as "the rest of the image", so there is no frame instead.
    if (!usable(source))
        return std::nullopt;
    const qreal dpr = sprite.devicePixelRatio();
    const QRectF sourcePixels(source.x() * dpr, (spriteSize.height() - source.y() - source.height()) * dpr,
                              source.width() * dpr, source.height() * dpr);

    QImage frame(std::max(1, qRound(width * scale)), std::max(1, qRound(height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    if (frame.isNull())
        return std::nullopt;
    frame.setDevicePixelRatio(scale);
    frame.fill(pitchGreen());

    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Positions below are worked out with y growing upward from the bottom edge, then
    // flipped: a rectangle (x, y, w, h) lands at top H − y − h.
    switch (shot.type) {
    case ShotType::shake: {
        const double amplitude = (1 - p) * 3.0;
        const double dx = std::sin(60 * p) * amplitude;
        const double dy = std::cos(60 * p * 1.3) * amplitude;
        painter.drawImage(QRectF(dx, -dy, width, height), sprite, sourcePixels);
        break;
    }
    case ShotType::spinShrink: {
        const double s = 1 - 0.85 * p;
        painter.save();
        painter.translate(width * 0.5 + width * p * 0.4, height - (height * 0.5 - height * p * 0.6));
        // Counter-clockwise on screen, which is a negative angle once y points down.
        painter.rotate(-p * 3 * 180.0);
        painter.scale(s, s);
        painter.translate(-width * 0.5, -height * 0.5);
        painter.drawImage(QRectF(0, 0, width, height), sprite, sourcePixels);
        painter.restore();

        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1.0f, 0.95f, 0.0f, static_cast<float>(1 - 0.5 * p)));
        for (const Sparkle& sparkle : sparkles) {
            const double q = std::clamp(p + sparkle.offset, 0.0, 1.0);
            const double d = std::sin(2 * std::numbers::pi * q) * 1.2 + 2.5;
            const double x = width * sparkle.bx + 6 * q;
            const double y = height * sparkle.by - 4 * q;
            painter.drawEllipse(QRectF(x, height - y - d, d, d));
        }
        break;
    }
    case ShotType::wide:
    case ShotType::zoomIn:
    case ShotType::pan:
    case ShotType::closeUp:
    case ShotType::cut:
        painter.drawImage(QRectF(0, 0, width, height), sprite, sourcePixels);
        break;
    }
    painter.end();
    return frame;
}
