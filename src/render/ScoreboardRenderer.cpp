#include "render/ScoreboardRenderer.h"

#include "companion/OruStorage.h"
#include "live/RemoteShieldCache.h"
#include "match/MatchState.h"
#include "platform/Clock.h"
#include "render/ImageMisses.h"
#include "render/OutlinedText.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace {

QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

struct Label {
    const char* text;
    QColor colour;
};

Label broadcastLabel(MatchState::BroadcastMode mode) {
    switch (mode) {
    case MatchState::BroadcastMode::live:
        return {"LIVE", rgba(1.0, 0.2, 0.2, 1.0)};
    case MatchState::BroadcastMode::recorded:
        return {"REC", rgba(0.96, 0.75, 0.2, 1.0)};
    case MatchState::BroadcastMode::demo:
        break;
    }
    return {"DEMO", rgba(0.55, 0.55, 0.55, 1.0)};
}

void drawShield(QPainter& painter, const QString& shieldName, const QRectF& column) {
    const QRectF target = column.adjusted(2, 2, -2, -2);
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // Never waits: a badge still downloading leaves the column empty until the animator redraws
    // on its arrival.
    if (const auto shield = RemoteShieldCache::shared().imageIfReady(shieldName)) {
        // Smooth resampling is what matters here; antialiased edges would make the image
        // path several times slower for a fraction of a pixel at the border.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawImage(target, *shield);
        painter.restore();
    } else if (!shieldName.startsWith(QLatin1String("remote:"))) {
        // A badge of our own resources that is missing or broken; a remote one may still come.
        ImageMisses::report(QStringLiteral("[ScoreboardRenderer]"), shieldName,
                            QStringLiteral("la columna del escudo queda vacía"));
    }
}

} // namespace

ScoreboardRenderer& ScoreboardRenderer::shared() {
    static ScoreboardRenderer renderer;
    return renderer;
}

QImage ScoreboardRenderer::render(const MatchState& matchState, QSizeF sizePoints, qreal scale) const {
    const qreal W = sizePoints.width();
    const qreal H = sizePoints.height();
    if (!(W > 0 && H > 0 && scale > 0))
        return QImage(0, 0, QImage::Format_ARGB32_Premultiplied);
    QImage image(qRound(W * scale), qRound(H * scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter;
    if (!painter.begin(&image))
        return image;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    painter.fillRect(QRectF(0, 0, W, H), rgba(0.1, 0.1, 0.12, 0.92));
    painter.setPen(QPen(rgba(1, 1, 1, 0.3), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));

    const QRectF homeShield(0, 0, 0.18 * W, H);
    const QRectF homeScore(0.18 * W, 0, 0.16 * W, H);
    const QRectF middle(0.34 * W, 0, 0.32 * W, H);
    const QRectF awayScore(0.66 * W, 0, 0.16 * W, H);
    const QRectF awayShield(0.82 * W, 0, 0.18 * W, H);
    const QColor white = rgba(1, 1, 1, 1);

    drawShield(painter, matchState.homeTeam->shieldName, homeShield);
    OutlinedText(QString::number(matchState.homeScore), QFont::Bold)
        .drawCentred(painter, homeScore, 0.65 * H, white);
    drawCardsRow(painter, homeScore, matchState.homeYellowCards, matchState.homeRedCards);

    // The label band is the upper 0.52..0.94 H, the minute band the lower 0.05..0.60 H.
    const Label label = broadcastLabel(matchState.broadcastMode);
    OutlinedText(QString::fromLatin1(label.text), QFont::Bold)
        .drawCentred(painter, QRectF(middle.x(), 0.06 * H, middle.width(), 0.42 * H), 0.32 * H, label.colour);
    OutlinedText(QString::number(matchState.minute) + QLatin1Char('\''), QFont::Bold)
        .drawCentred(painter, QRectF(middle.x(), 0.40 * H, middle.width(), 0.55 * H), 0.52 * H,
                     rgba(1.0, 0.27, 0.31, 1.0));

    OutlinedText(QString::number(matchState.awayScore), QFont::Bold)
        .drawCentred(painter, awayScore, 0.65 * H, white);
    drawCardsRow(painter, awayScore, matchState.awayYellowCards, matchState.awayRedCards);
    drawShield(painter, matchState.awayTeam->shieldName, awayShield);

    if (goalModeRemaining > 0)
        drawGoalOverlay(painter, QRectF(0, 0, W, H), goalScoringSide, matchState);
    painter.end();
    return image;
}

void ScoreboardRenderer::drawCardsRow(QPainter& painter, const QRectF& rect, int yellows, int reds) const {
    // Counts are never negative in a sound match state; a stray one must not shift the row.
    yellows = std::max(yellows, 0);
    reds = std::max(reds, 0);
    const int n = yellows + reds;
    if (n < 1)
        return;
    constexpr qreal cardWidth = 3, cardHeight = 5, gap = 1;
    const qreal rowWidth = cardWidth * n + gap * (n - 1);
    const qreal left = rect.left() + (rect.width() - rowWidth) * 0.5;
    const qreal top = rect.bottom() - 1 - cardHeight;
    const QColor yellow = rgba(1.0, 0.85, 0.1, 1.0);
    const QColor red = rgba(0.85, 0.1, 0.1, 1.0);
    for (int i = 0; i < n; ++i)
        painter.fillRect(QRectF(left + i * (cardWidth + gap), top, cardWidth, cardHeight),
                         i < yellows ? yellow : red);
}

void ScoreboardRenderer::drawGoalOverlay(QPainter& painter, const QRectF& rect,
                                         const std::optional<QString>& scoringSide,
                                         const MatchState& matchState) const {
    enum class Banner { ours, rival, neutral };
    const QString favourite = OruStorage::shared().favoriteTeamCode();
    // A fan of a team that is not playing is neutral for this match: no goal here is a rival's.
    const bool favouritePlays = !favourite.isEmpty() && (matchState.homeTeam->code == favourite ||
                                                         matchState.awayTeam->code == favourite);
    Banner banner = Banner::rival;
    if (!favouritePlays)
        banner = Banner::neutral;
    else if ((scoringSide == QStringLiteral("home") && matchState.homeTeam->code == favourite) ||
             (scoringSide == QStringLiteral("away") && matchState.awayTeam->code == favourite))
        banner = Banner::ours;

    // The banner follows the wall clock, a new phase every quarter second.
    const double quarters = std::floor(platform::Clock::shared().now() * 4);
    const bool phase1 = std::fmod(std::fabs(quarters), 2.0) == 1.0;

    struct Look {
        QColor fill;
        const char* text;
        QColor textColour;
    };
    const QColor black = rgba(0, 0, 0, 1), white = rgba(1, 1, 1, 1);
    Look look;
    switch (banner) {
    case Banner::ours:
        look = phase1 ? Look{rgba(0.1, 0.75, 0.3, 0.95), "¡SI!", white}
                      : Look{rgba(1.0, 0.84, 0.0, 0.95), "¡GOOOOOOL!", black};
        break;
    case Banner::rival:
        look = phase1 ? Look{rgba(0.15, 0.15, 0.15, 0.95), "...", white}
                      : Look{rgba(0.6, 0.05, 0.05, 0.95), "GOL RIVAL", white};
        break;
    case Banner::neutral:
        look = phase1 ? Look{rgba(0.95, 0.1, 0.1, 0.9), "¡GOL!", white}
                      : Look{rgba(1.0, 0.84, 0.0, 0.9), "¡GOOOOOOL!", black};
        break;
    }
    painter.fillRect(rect, look.fill);
    const qreal points = rect.height() * (phase1 ? 0.75 : 0.55);
    OutlinedText(QString::fromUtf8(look.text), QFont::Black)
        .drawCentred(painter, rect, points, look.textColour, points * 0.02, black);
}
