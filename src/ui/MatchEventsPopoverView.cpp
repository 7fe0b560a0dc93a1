/*
 * Holds the shared drawing helpers for the popovers and the popover that lists a match's applied
 * events under its score. The helpers cover fonts sized in logical pixels, palette-derived
 * colours, emoji runs drawn in a colour-emoji face, and line symbols painted into two-scale icons.
 * MatchEventsPopoverView builds a Header, an EventList inside a scroll area, an EmptyState, a clip
 * status label and a footer, then subscribes to MatchState, the playback engine and the shield
 * cache; each change asks refresher_ for a pass of refresh(). refresh() rewrites rows_ and
 * rowGoalNumbers_, which EventList reads by reference, so it must call list_->rowsChanged() after
 * every rewrite. saveClip() runs an external program per goal, and clipFinished() turns its output
 * into the status line.
 */
#include "ui/MatchEventsPopoverView.h"

#include "live/RemoteShieldCache.h"
#include "match/MatchPlaybackEngine.h"
#include "platform/RunLoop.h"
#include "ui/CalendarPopoverView.h"
#include "ui/ConfigPopoverView.h"
#include "ui/HexColor.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace popover {

QFont textFont(int points, QFont::Weight weight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Points of the layout are logical pixels, not typographic points.
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

// The Monospace style hint lets Qt fall back to some fixed-pitch face when this family is missing,
// so the minute column's digits still line up.
QFont monoFont(int points, QFont::Weight weight) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

// The families are tried in order: the colour emoji face first, and the text face for any glyph it
// lacks. The default constructor only supplies the other attributes.
QFont emojiFont(int points) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(points);
    return font;
}

// Derived from the widget's own text colour at 55% opacity, so it follows light and dark palettes
// instead of using a fixed grey.
QColor secondaryColor(const QWidget& widget) {
    QColor color = widget.palette().color(QPalette::WindowText);
    color.setAlphaF(0.55f);
    return color;
}

QColor accentColor(const QWidget& widget) {
    return widget.palette().color(QPalette::Highlight);
}

namespace {

// Classifies a single code point, with inclusive ranges. In a keycap sequence such as a digit
// followed by 0x20E3, the digit stays in a text run and only the combining mark lands in an emoji
// run.
bool isEmoji(char32_t c) {
    // Pictographs, the older symbol blocks, and the joiners and selectors that bind emoji together.
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           c == 0xFE0F || c == 0x200D || c == 0x20E3;
}

} // namespace

// Splits text into maximal alternating runs of emoji and non-emoji. For example, "Gol ⚽!" gives
// "Gol " (text), "⚽" (U+26BD, emoji) and "!" (text). Empty text gives an empty list.
QList<TextRun> emojiRuns(const QString& text) {
    QList<TextRun> runs;
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype length = 1;
        // Only a well-formed surrogate pair is decoded. A lone surrogate stays one code unit, and
        // its 0xD800–0xDFFF value falls in no emoji range, so it joins a text run.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        const bool emoji = isEmoji(c);
        // A new run starts only when the kind flips, so an emoji bound by 0x200D or 0xFE0F stays
        // in one run with its neighbours.
        if (runs.isEmpty() || runs.last().emoji != emoji)
            runs.append({QString(), emoji});
        runs.last().text += text.mid(i, length);
        i += length;
    }
    return runs;
}

// Emoji runs hold only code points from isEmoji's ranges, none of which are HTML specials, so only
// the text runs need escaping.
QString emojiHtml(const QString& text) {
    QString html;
    for (const TextRun& run : emojiRuns(text)) {
        if (run.emoji)
            html += QStringLiteral("<span style=\"font-family:'Noto Color Emoji'\">") + run.text +
                    QStringLiteral("</span>");
        else
            html += run.text.toHtmlEscaped();
    }
    return html;
}

// Draws run by run from the baseline, advancing x by each run's width in the face it was drawn
// with. Returns the total advance, which callers can use to place whatever follows.
double drawText(QPainter& p, QPointF baseline, const QString& text, const QFont& font) {
    QFont emoji = emojiFont(1);
    // Sizes the emoji face to match the text. QFont::pixelSize() is -1 when the size was set in
    // points, so the rounded point size is used instead; emojiFont(1) only supplies the families.
    emoji.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF()));
    double x = baseline.x();
    for (const TextRun& run : emojiRuns(text)) {
        const QFont& face = run.emoji ? emoji : font;
        p.setFont(face);
        p.drawText(QPointF(x, baseline.y()), run.text);
        x += QFontMetricsF(face).horizontalAdvance(run.text);
    }
    // Leaves the painter with the caller's font and not the last run's emoji face.
    p.setFont(font);
    return x - baseline.x();
}

namespace {

// Draws into an s-by-s box in logical units, with every coordinate a fraction of s. The pen scales
// with s but never drops below 1.2: at s = 14, s/12 ≈ 1.17 gives 1.2, and at s = 16 it gives 1.33.
// Stroked outlines use this pen, and filled parts switch to NoPen with a colour brush.
void drawSymbol(QPainter& p, Symbol symbol, double s, const QColor& color) {
    QPen pen(color, qMax(1.2, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c(s / 2, s / 2);
    switch (symbol) {
    // Rounded body, a rule under its header, two binding rings above it, and a 2×3 grid of day
    // dots.
    case Symbol::calendar: {
        const QRectF body(s * 0.12, s * 0.2, s * 0.76, s * 0.68);
        p.drawRoundedRect(body, s * 0.1, s * 0.1);
        p.drawLine(QPointF(body.left(), s * 0.38), QPointF(body.right(), s * 0.38));
        p.drawLine(QPointF(s * 0.32, s * 0.1), QPointF(s * 0.32, s * 0.27));
        p.drawLine(QPointF(s * 0.68, s * 0.1), QPointF(s * 0.68, s * 0.27));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                const QPointF dot(s * (0.3 + 0.2 * col), s * (0.55 + 0.17 * row));
                p.drawEllipse(dot, s * 0.05, s * 0.05);
            }
        }
        break;
    }
    case Symbol::gear: {
        constexpr int teeth = 8;
        QPainterPath path;
        const double outer = s * 0.46, inner = s * 0.34;
        // 8 teeth × 4 vertices = 32 points, 11.25° apart. Indices 1 and 2 of each group of four
        // sit on the outer radius (the tooth top), and 0 and 3 sit on the inner one.
        for (int i = 0; i < teeth * 4; ++i) {
            // Each tooth: rise, flat top, fall, flat root.
            const double angle = (i / double(teeth * 4)) * 2 * M_PI;
            const double r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
            const QPointF point(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        path.closeSubpath();
        // Under odd-even fill, the added circle inside the teeth becomes a hole instead of being
        // filled.
        path.addEllipse(c, s * 0.14, s * 0.14);
        path.setFillRule(Qt::OddEvenFill);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
        break;
    }
    case Symbol::power: {
        const QRectF ring(s * 0.16, s * 0.2, s * 0.68, s * 0.68);
        // Open at the top, where the stroke stands.
        p.drawArc(ring, 120 * 16, 300 * 16);
        p.drawLine(QPointF(s / 2, s * 0.1), QPointF(s / 2, s * 0.5));
        break;
    }
    case Symbol::soccerBall: {
        const double r = s * 0.45;
        p.drawEllipse(c, r, r);
        QPolygonF pentagon;
        for (int i = 0; i < 5; ++i) {
            // Starts at −90°, which is straight up because screen y grows downward, so one corner
            // of the inner pentagon points to the top.
            const double angle = -M_PI / 2 + i * 2 * M_PI / 5;
            pentagon << QPointF(c.x() + r * 0.38 * std::cos(angle), c.y() + r * 0.38 * std::sin(angle));
        }
        // save/restore keeps the fill to the pentagon alone: the outer circle before it and the
        // spokes after it stay unfilled.
        p.save();
        p.setBrush(color);
        p.drawPolygon(pentagon);
        p.restore();
        // Each spoke runs from a pentagon corner out to the rim along that corner's own angle.
        for (int i = 0; i < 5; ++i) {
            const double angle = -M_PI / 2 + i * 2 * M_PI / 5;
            p.drawLine(pentagon[i], QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle)));
        }
        break;
    }
    case Symbol::flipCamera: {
        const QRectF body(s * 0.06, s * 0.26, s * 0.88, s * 0.62);
        QPainterPath outline;
        outline.addRoundedRect(body, s * 0.1, s * 0.1);
        outline.addRect(QRectF(s * 0.34, s * 0.16, s * 0.32, s * 0.12));
        // simplified() merges the bump on top with the body, so their shared edge is not stroked.
        p.drawPath(outline.simplified());
        // Two arrows chasing each other round the lens.
        const QPointF lens(s / 2, s * 0.57);
        const double r = s * 0.2;
        const QRectF arc(lens.x() - r, lens.y() - r, 2 * r, 2 * r);
        // Two 130° arcs start at 30° and 210°, leaving two 50° gaps. Their end angles, 160° and
        // 340°, are where the arrowheads below are placed.
        p.drawArc(arc, 30 * 16, 130 * 16);
        p.drawArc(arc, 210 * 16, 130 * 16);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        for (const double endDeg : {160.0, 340.0}) {
            const double a = qDegreesToRadians(endDeg);
            // y is subtracted because the arc angles count counter-clockwise while screen y grows
            // downward.
            const QPointF tip(lens.x() + r * std::cos(a), lens.y() - r * std::sin(a));
            // Tangent pointing on in the direction the arc was drawn (counter-clockwise on screen).
            const QPointF dir(-std::sin(a), -std::cos(a));
            const QPointF normal(-dir.y(), dir.x());
            const double len = s * 0.12;
            // Triangle whose tip lies 0.6·len ahead of the arc's end along the tangent, with its
            // base 0.4·len behind, spread 0.55·len to each side.
            p.drawPolygon(QPolygonF{tip + dir * len * 0.6, tip - dir * len * 0.4 + normal * len * 0.55,
                                    tip - dir * len * 0.4 - normal * len * 0.55});
        }
        break;
    }
    case Symbol::arrowClockwise: {
        const double r = s * 0.33;
        const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // Open between twelve and two o'clock; the head sits at twelve and points into the gap.
        p.drawArc(ring, 100 * 16, 290 * 16);
        // The head is placed at the arc's start angle, 100°. The span of 290° ends the stroke at
        // 30°, so the gap runs from 30° to 100°.
        const double a = qDegreesToRadians(100.0);
        const QPointF end(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        const QPointF dir(std::sin(a), std::cos(a)); // clockwise tangent on screen
        const QPointF normal(-dir.y(), dir.x());
        const double len = s * 0.26;
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF{end + dir * len * 0.55, end - dir * len * 0.45 + normal * len * 0.5,
                                end - dir * len * 0.45 - normal * len * 0.5});
        break;
    }
    case Symbol::exclamationTriangle: {
        QPainterPath triangle;
        triangle.moveTo(s * 0.5, s * 0.1);
        triangle.lineTo(s * 0.93, s * 0.86);
        triangle.lineTo(s * 0.07, s * 0.86);
        triangle.closeSubpath();
        p.drawPath(triangle);
        // The stem of the exclamation mark; the dot is filled below it.
        p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.6));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(s * 0.5, s * 0.73), s * 0.05, s * 0.05);
        break;
    }
    case Symbol::gauge: {
        const double r = s * 0.44;
        p.drawEllipse(c, r, r);
        // Half way: the needle stands straight up among the dots of the dial.
        p.drawLine(c, QPointF(c.x(), c.y() - r * 0.62));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Four dial dots at 180°, 135°, 45° and 0°. The 90° slot is left free for the needle.
        for (const double deg : {180.0, 135.0, 45.0, 0.0}) {
            const double a = qDegreesToRadians(deg);
            p.drawEllipse(QPointF(c.x() + r * 0.66 * std::cos(a), c.y() - r * 0.66 * std::sin(a)), s * 0.045,
                          s * 0.045);
        }
        p.drawEllipse(c, s * 0.09, s * 0.09);
        break;
    }
    case Symbol::chevronRight: {
        // Only the chevron gets a heavier stroke, at least 1.4, so the thin mark reads at small
        // sizes.
        pen.setWidthF(qMax(1.4, s / 9.0));
        p.setPen(pen);
        p.drawPolyline(
            QPolygonF{QPointF(s * 0.38, s * 0.2), QPointF(s * 0.66, s * 0.5), QPointF(s * 0.38, s * 0.8)});
        break;
    }
    case Symbol::stopFill: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), s * 0.12, s * 0.12);
        break;
    }
    case Symbol::checklist: {
        // Three ticked lines.
        for (int row = 0; row < 3; ++row) {
            const double y = s * (0.24 + 0.26 * row);
            p.drawPolyline(QPolygonF{QPointF(s * 0.1, y), QPointF(s * 0.17, y + s * 0.07),
                                     QPointF(s * 0.3, y - s * 0.08)});
            p.drawLine(QPointF(s * 0.42, y), QPointF(s * 0.9, y));
        }
        break;
    }
    case Symbol::textBubble: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(s * 0.08, s * 0.14, s * 0.84, s * 0.56), s * 0.16, s * 0.16);
        QPainterPath tail;
        tail.moveTo(s * 0.26, s * 0.6);
        tail.lineTo(s * 0.22, s * 0.88);
        tail.lineTo(s * 0.48, s * 0.68);
        tail.closeSubpath();
        // The bubble and tail are united into one outline, so no seam is stroked where the tail
        // meets the body.
        p.drawPath(bubble.united(tail).simplified());
        p.drawLine(QPointF(s * 0.26, s * 0.34), QPointF(s * 0.74, s * 0.34));
        p.drawLine(QPointF(s * 0.26, s * 0.5), QPointF(s * 0.6, s * 0.5));
        break;
    }
    case Symbol::brain: {
        // Two lobes seen from the side, with a fold in each.
        p.drawEllipse(QRectF(s * 0.1, s * 0.18, s * 0.44, s * 0.64));
        p.drawEllipse(QRectF(s * 0.46, s * 0.18, s * 0.44, s * 0.64));
        p.drawArc(QRectF(s * 0.2, s * 0.34, s * 0.2, s * 0.2), 0, 180 * 16);
        p.drawArc(QRectF(s * 0.6, s * 0.46, s * 0.2, s * 0.2), 180 * 16, 180 * 16);
        break;
    }
    case Symbol::handRaised: {
        // Four fingers and a thumb over an open palm.
        QPainterPath hand;
        hand.addRoundedRect(QRectF(s * 0.26, s * 0.46, s * 0.5, s * 0.44), s * 0.14, s * 0.14);
        for (int finger = 0; finger < 4; ++finger) {
            const double x = s * (0.27 + 0.125 * finger);
            // The outer two fingers start lower (0.2·s instead of 0.1·s). Every finger reaches
            // down to 0.58·s, overlapping the palm that starts at 0.46·s, so the union below has
            // no gaps.
            const double top = s * (finger == 0 || finger == 3 ? 0.2 : 0.1);
            hand.addRoundedRect(QRectF(x, top, s * 0.11, s * 0.5 - top + s * 0.08), s * 0.055, s * 0.055);
        }
        QTransform thumb;
        // The thumb is built round its own origin, then rotated −35° and moved to the side of the
        // palm.
        thumb.translate(s * 0.22, s * 0.62);
        thumb.rotate(-35);
        QPainterPath thumbPath;
        thumbPath.addRoundedRect(QRectF(-s * 0.06, -s * 0.24, s * 0.11, s * 0.3), s * 0.055, s * 0.055);
        hand.addPath(thumb.map(thumbPath));
        // simplified() removes the inner edges where the palm, fingers and thumb overlap, leaving
        // one hand outline.
        p.drawPath(hand.simplified());
        break;
    }
    case Symbol::leaf: {
        QPainterPath leafPath;
        leafPath.moveTo(s * 0.16, s * 0.84);
        // Two cubic curves go from the stalk up to the tip and back, making the blade; the line
        // drawn after is the vein.
        leafPath.cubicTo(s * 0.1, s * 0.4, s * 0.4, s * 0.14, s * 0.88, s * 0.12);
        leafPath.cubicTo(s * 0.86, s * 0.6, s * 0.6, s * 0.86, s * 0.16, s * 0.84);
        leafPath.closeSubpath();
        p.drawPath(leafPath);
        p.drawLine(QPointF(s * 0.16, s * 0.84), QPointF(s * 0.62, s * 0.38));
        break;
    }
    }
}

} // namespace

// Renders the symbol once per scale and adds both to the icon, so QIcon can choose by device pixel
// ratio. Setting the ratio on each pixmap makes the painter work in logical units, so drawSymbol
// always gets `points`. For example, points = 16 gives a 16×16 and a 32×32 pixmap.
QIcon symbolIcon(Symbol symbol, int points, const QColor& color) {
    QIcon icon;
    for (const double scale : {1.0, 2.0}) {
        QPixmap pixmap(qRound(points * scale), qRound(points * scale));
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        drawSymbol(p, symbol, points, color);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The parent is dereferenced for the icon colour, so it must not be null. A click ends the whole
// application, not just the popover.
QToolButton* makeQuitButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(symbolIcon(Symbol::power, 14, secondaryColor(*parent)));
    button->setIconSize(QSize(14, 14));
    button->setText(QStringLiteral("Salir"));
    button->setFont(textFont(11));
    button->setToolTip(QStringLiteral("Cerrar Tribunex"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QToolButton::clicked, [] { QCoreApplication::quit(); });
    return button;
}

namespace {

// A one-pixel rule that expands sideways and starts `leadingIndent` pixels in from the left edge.
class Divider final : public QWidget {
public:
    Divider(QWidget* parent, int leadingIndent) : QWidget(parent), indent_(leadingIndent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A hairline: the text colour, faint enough to separate without drawing the eye.
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.13f);
        // The temporary painter ends with the statement, which is all a single fill needs.
        QPainter(this).fillRect(QRect(indent_, 0, width() - indent_, 1), line);
    }

private:
    int indent_;
};

class SymbolView final : public QWidget {
public:
    // Fixed to the icon's size in logical units; the icon supplies the sharper pixmap on
    // high-density screens.
    SymbolView(QIcon icon, int points, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) {
        setFixedSize(points, points);
    }

protected:
    // QIcon picks the pixmap that matches the painter's scale.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        icon_.paint(&p, rect());
    }

private:
    QIcon icon_;
};

} // namespace

QWidget* symbolView(Symbol symbol, int points, const QColor& color, QWidget* parent) {
    return new SymbolView(symbolIcon(symbol, points, color), points, parent);
}

QWidget* divider(QWidget* parent, int leadingIndent) {
    return new Divider(parent, leadingIndent);
}

void drawSwitch(QPainter& p, const QRectF& track, bool on, const QWidget& widget) {
    QColor off = widget.palette().color(QPalette::WindowText);
    off.setAlphaF(0.22f);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? accentColor(widget) : off);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double knob = track.height() - 4;
    const QPointF centre(on ? track.right() - 2 - knob / 2 : track.left() + 2 + knob / 2, track.center().y());
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(centre + QPointF(0, 0.6), knob / 2 + 0.4, knob / 2 + 0.4);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, knob / 2, knob / 2);
}

// With `secondary` set, the colour comes from the parent's palette, so the parent must not be null
// in that case.
QLabel* label(const QString& text, const QFont& font, bool secondary, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setFont(font);
    if (secondary) {
        QPalette palette = result->palette();
        palette.setColor(QPalette::WindowText, popover::secondaryColor(*parent));
        result->setPalette(palette);
    }
    return result;
}

// Never waits: it returns only what the cache already holds. It tries the team's badge, then the
// generic one; an empty name goes straight to the generic. If neither is ready, it returns a null
// image, which drawShield skips.
QImage shieldImage(const QString& shieldName) {
    RemoteShieldCache& cache = RemoteShieldCache::shared();
    if (!shieldName.isEmpty()) {
        if (auto image = cache.imageIfReady(shieldName))
            return *image;
    }
    if (auto generic = cache.imageIfReady(QStringLiteral("shield_generic")))
        return *generic;
    return {};
}

} // namespace popover

namespace {

using EventType = PlaybackEvent::EventType;

// Height of every event row. EventList uses it for its own height, for the rows' y positions and
// to centre the clip buttons.
constexpr int rowHeight = 44;
constexpr int sideInset = 12;

// A null image draws nothing. Example: a 64×32 badge in a 28×28 frame becomes 28×14, centred
// vertically.
void drawShield(QPainter& p, const QImage& image, const QRectF& frame) {
    if (image.isNull())
        return;
    // Fitted, not stretched: the badges are not all square.
    QSizeF fitted = image.size().scaled(frame.size().toSize(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(frame.center());
    p.drawImage(target, image);
}

} // namespace

// Score line and period line.
class MatchEventsPopoverView::Header : public QWidget {
public:
    // Fixed at 76 pixels: the score row is centred at y = 30 and the period line at y = 62.
    explicit Header(QWidget* parent) : QWidget(parent) { setFixedHeight(76); }

    Team home, away;
    QImage homeShield, awayShield;
    int homeScore = 0, awayScore = 0, minute = 0;
    MatchState::Period period = MatchState::Period::firstHalf;

    void setTeams(const Team& homeTeam, const Team& awayTeam) {
        // Asked again on every refresh: cheap, and a remote badge that has just landed replaces
        // the generic one it stood in for.
        homeShield = popover::shieldImage(homeTeam.shieldName);
        awayShield = popover::shieldImage(awayTeam.shieldName);
        home = homeTeam;
        away = awayTeam;
    }

protected:
    // Lays out outward from the centred separator. With width 360 and a separator 8 pixels wide,
    // the separator spans 176–184. The home score ends 10 pixels before 176, and the away score
    // starts 10 pixels after 184.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double w = width();
        const QColor text = palette().color(QPalette::WindowText);

        // Score row, centred on the separator.
        const double rowMid = 30;
        const QFont scoreFont = popover::textFont(28, QFont::Bold);
        const QFont separatorFont = popover::textFont(20);
        const QFont nameFont = popover::textFont(11);
        const QFontMetricsF scoreMetrics(scoreFont), sepMetrics(separatorFont), nameMetrics(nameFont);
        const QString homeText = QString::number(homeScore), awayText = QString::number(awayScore);
        const QString sep = QStringLiteral("-");
        const double gap = 10;
        const double sepWidth = sepMetrics.horizontalAdvance(sep);
        const double homeScoreWidth = scoreMetrics.horizontalAdvance(homeText);
        const double awayScoreWidth = scoreMetrics.horizontalAdvance(awayText);
        const QRectF sepRect(w / 2 - sepWidth / 2, rowMid - 20, sepWidth, 40);
        const QRectF homeScoreRect(sepRect.left() - gap - homeScoreWidth, rowMid - 20, homeScoreWidth, 40);
        const QRectF awayScoreRect(sepRect.right() + gap, rowMid - 20, awayScoreWidth, 40);
        p.setPen(text);
        p.setFont(scoreFont);
        p.drawText(homeScoreRect, Qt::AlignCenter, homeText);
        p.drawText(awayScoreRect, Qt::AlignCenter, awayText);
        p.setFont(separatorFont);
        p.setPen(popover::secondaryColor(*this));
        p.drawText(sepRect, Qt::AlignCenter, sep);

        const QRectF homeShieldRect(sideInset, rowMid - 14, 28, 28);
        const QRectF awayShieldRect(w - sideInset - 28, rowMid - 14, 28, 28);
        drawShield(p, homeShield, homeShieldRect);
        drawShield(p, awayShield, awayShieldRect);

        p.setFont(nameFont);
        p.setPen(text);
        // Each name takes the space between its shield and its score, with 6 pixels next to the
        // shield and `gap` next to the score. Long names are elided on the right to fit.
        const QRectF homeNameRect(homeShieldRect.right() + 6, rowMid - 10,
                                  homeScoreRect.left() - gap - homeShieldRect.right() - 6, 20);
        const QRectF awayNameRect(awayScoreRect.right() + gap, rowMid - 10,
                                  awayShieldRect.left() - 6 - awayScoreRect.right() - gap, 20);
        p.drawText(homeNameRect, Qt::AlignLeft | Qt::AlignVCenter,
                   nameMetrics.elidedText(home.displayName, Qt::ElideRight, homeNameRect.width()));
        p.drawText(awayNameRect, Qt::AlignRight | Qt::AlignVCenter,
                   nameMetrics.elidedText(away.displayName, Qt::ElideRight, awayNameRect.width()));

        // Period line: dot, label, minute.
        const QFont periodFont = popover::textFont(11, QFont::Medium);
        const QFontMetricsF periodMetrics(periodFont);
        const QString label = periodLabel(period);
        const QString minuteText = QString::number(minute) + QLatin1Char('\'');
        const double spacing = 6;
        // The period line's total width is dot (7) + spacing + label + spacing + minute, so the
        // whole line can be centred on w/2.
        const double total = 7 + spacing + periodMetrics.horizontalAdvance(label) + spacing +
                             periodMetrics.horizontalAdvance(minuteText);
        double x = w / 2 - total / 2;
        const double lineMid = 62;
        const QColor red(0xE5, 0x39, 0x35);
        p.setPen(Qt::NoPen);
        // The dot turns grey once the match is finished and is red in every other period.
        p.setBrush(period == MatchState::Period::finished ? fallbackGrey() : red);
        p.drawEllipse(QRectF(x, lineMid - 3.5, 7, 7));
        x += 7 + spacing;
        p.setFont(periodFont);
        p.setPen(popover::secondaryColor(*this));
        // Shifting the baseline down by half the ascent puts the glyphs roughly centred on
        // lineMid.
        p.drawText(QPointF(x, lineMid + periodMetrics.ascent() / 2 - 1), label);
        x += periodMetrics.horizontalAdvance(label) + spacing;
        p.setPen(red);
        p.drawText(QPointF(x, lineMid + periodMetrics.ascent() / 2 - 1), minuteText);
    }
};

// The applied events, one row each, newest first.
class MatchEventsPopoverView::EventList : public QWidget {
public:
    // Keeps references, not copies, of the owner's rows and goal numbers. After the owner changes
    // them, rowsChanged() must be called to resize the list and reposition the buttons.
    EventList(QWidget* parent, const QList<EventRow>& rows, const QList<int>& goalNumbers,
              std::function<void(int)> saveClip)
        : QWidget(parent), rows_(rows), goalNumbers_(goalNumbers), saveClip_(std::move(saveClip)) {}

    static constexpr int clipButtonWidth = 84;

    // `clips`: whether goal rows offer "Guardar clip"; `busy` while one is being made.
    void rowsChanged(bool clips, bool busy) {
        // At least one pixel tall, even with no rows.
        setFixedHeight(qMax(1, int(rows_.size()) * rowHeight));
        clips_ = clips;
        busy_ = busy;
        // Nobody can press a button that is not shown: a closed list keeps none, so that a
        // program left running all day holds the same widgets whatever the matches' goals.
        if (!isVisible()) {
            qDeleteAll(buttons_);
            buttons_.clear();
            clipsShown_ = clips;
            update();
            return;
        }
        // Buttons are kept and moved rather than made anew: a redraw every match minute must
        // not take a button away from under a pressed mouse.
        qsizetype used = 0;
        // Buttons are only placed when clips are offered, and only for rows with a goal number
        // above 0. Example: goal numbers [2, 0, 1] use two buttons, on rows 0 and 2, for goals 2
        // and 1.
        for (qsizetype i = 0; clips && i < rows_.size() && i < goalNumbers_.size(); ++i) {
            if (goalNumbers_[i] <= 0)
                continue;
            if (used == buttons_.size())
                buttons_.append(makeButton());
            QToolButton* button = buttons_[used++];
            // The goal number is stored on the button and read at click time, so a reused button
            // always saves the goal of the row it now sits on.
            button->setProperty("goalNumber", goalNumbers_[i]);
            button->setProperty("row", int(i));
            // The x position is measured from the right edge; resizeEvent keeps it there when the
            // width changes.
            button->setGeometry(int(width()) - sideInset - clipButtonWidth,
                                int(i) * rowHeight + (rowHeight - 24) / 2, clipButtonWidth, 24);
            button->setEnabled(!busy);
            button->show();
        }
        // Left-over buttons are hidden rather than deleted, and their row is set to -1 so
        // buttonOfRow cannot match them.
        for (qsizetype i = used; i < buttons_.size(); ++i) {
            buttons_[i]->hide();
            buttons_[i]->setProperty("row", -1);
        }
        clipsShown_ = clips;
        update();
    }

    // Returns the button shown on that row, or null when the row has none or the list is hidden.
    QToolButton* buttonOfRow(qsizetype row) const {
        for (QToolButton* button : buttons_) {
            if (button->isVisibleTo(this) && button->property("row").toInt() == row)
                return button;
        }
        return nullptr;
    }

protected:
    // Only the rows that meet the exposed rectangle are painted.
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const QColor text = palette().color(QPalette::WindowText);
        const QColor secondary = popover::secondaryColor(*this);
        const QFont minuteFont = popover::monoFont(12, QFont::Bold);
        const QFont emoji = popover::emojiFont(18);
        const QFont titleRegular = popover::textFont(12);
        const QFont titleLatest = popover::textFont(12, QFont::DemiBold);
        const QFont subtitleFont = popover::textFont(10);
        const QFont badgeFont = popover::textFont(9, QFont::Bold);
        const QFontMetricsF badgeMetrics(badgeFont);

        for (qsizetype i = 0; i < rows_.size(); ++i) {
            const QRectF rowRect(0, double(i) * rowHeight, w, rowHeight);
            if (!rowRect.intersects(event->rect()))
                continue;
            const EventRow& row = rows_[i];
            if (row.isLatest) {
                QColor highlight = popover::accentColor(*this);
                highlight.setAlphaF(0.08f);
                p.fillRect(rowRect, highlight);
            }
            const double mid = rowRect.center().y();
            double x = 4;

            p.setFont(minuteFont);
            p.setPen(secondary);
            p.drawText(QRectF(x, rowRect.top(), 36, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                       row.minuteText);
            x += 36 + 4;

            p.setFont(emoji);
            p.setPen(text);
            p.drawText(QRectF(x, rowRect.top(), 28, rowHeight), Qt::AlignCenter, row.emoji);
            x += 28 + 6;

            // Badge at the right (left of a goal's "Guardar clip"); the text column takes what is left.
            double right = w - sideInset;
            // Uses the same test as the button placement, so the text leaves room for a clip
            // button wherever one is laid out.
            if (clipsShown_ && i < goalNumbers_.size() && goalNumbers_[i] > 0)
                right -= clipButtonWidth + 6;
            if (row.badgeCode) {
                const double badgeWidth = badgeMetrics.horizontalAdvance(*row.badgeCode) + 10;
                const double badgeHeight = badgeMetrics.height() + 4;
                const QRectF badge(right - badgeWidth, mid - badgeHeight / 2, badgeWidth, badgeHeight);
                QColor fill = row.badgeColor;
                fill.setAlphaF(0.18f);
                p.setPen(Qt::NoPen);
                p.setBrush(fill);
                p.drawRoundedRect(badge, 4, 4);
                const QColor& c = row.badgeColor;
                // Luma with weights 0.299, 0.587 and 0.114. White gives 1.0 and pure yellow (1, 1,
                // 0) gives 0.886; both exceed 0.85 and get the outlined style.
                if (0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF() > 0.85) {
                    // A white shirt would leave a white code on a near-white badge: outline both.
                    const double textWidth = badgeMetrics.horizontalAdvance(*row.badgeCode);
                    QPainterPath code;
                    // The text path's baseline is set so the glyphs' ascent-to-descent span is
                    // centred on the badge.
                    code.addText(badge.center().x() - textWidth / 2,
                                 badge.center().y() + (badgeMetrics.ascent() - badgeMetrics.descent()) / 2,
                                 badgeFont, *row.badgeCode);
                    const QColor edge = QColor::fromRgbF(0, 0, 0, 0.45f);
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.2f), 1));
                    p.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
                    p.strokePath(code, QPen(edge, 1.6));
                    p.fillPath(code, c);
                } else {
                    p.setFont(badgeFont);
                    p.setPen(c);
                    p.drawText(badge, Qt::AlignCenter, *row.badgeCode);
                }
                // The text column stops 8 pixels short of the badge.
                right = badge.left() - 8;
            }

            const QFont& titleFont = row.isLatest ? titleLatest : titleRegular;
            const QFontMetricsF titleMetrics(titleFont), subtitleMetrics(subtitleFont);
            const double columnWidth = right - x;
            const double titleHeight = titleMetrics.height();
            // With a subtitle, the title and subtitle (plus a 1-pixel gap) are centred together on
            // the row's middle; without one, the title alone is centred.
            const double subtitleHeight = row.subtitle ? subtitleMetrics.height() + 1 : 0;
            const double top = mid - (titleHeight + subtitleHeight) / 2;
            p.setFont(titleFont);
            p.setPen(text);
            p.drawText(QRectF(x, top, columnWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       titleMetrics.elidedText(row.title, Qt::ElideRight, columnWidth));
            if (row.subtitle) {
                p.setFont(subtitleFont);
                p.setPen(secondary);
                p.drawText(QRectF(x, top + titleHeight + 1, columnWidth, subtitleMetrics.height()),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           subtitleMetrics.elidedText(*row.subtitle, Qt::ElideRight, columnWidth));
            }
        }
    }

protected:
    // Only the x position follows the new width; each button keeps the row it was placed on.
    void resizeEvent(QResizeEvent*) override {
        for (QToolButton* button : buttons_)
            button->move(width() - sideInset - clipButtonWidth, button->y());
    }

    // Rebuilds the buttons with the last flags, since rowsChanged() deletes them all while the
    // list is hidden.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        rowsChanged(clips_, busy_);
    }

private:
    // The button is a child of the list, so it is deleted with the list or by qDeleteAll in
    // rowsChanged().
    QToolButton* makeButton() {
        auto* button = new QToolButton(this);
        button->setText(QStringLiteral("Guardar clip"));
        button->setToolTip(QStringLiteral("Guarda este gol tal como lo mostró la barra, como animación"));
        button->setFont(popover::textFont(10));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this,
                [this, button] { saveClip_(button->property("goalNumber").toInt()); });
        return button;
    }

    const QList<EventRow>& rows_;
    const QList<int>& goalNumbers_;
    std::function<void(int)> saveClip_;
    QList<QToolButton*> buttons_;
    // The clip state last laid out, which paintEvent uses to reserve room. clips_ and busy_ keep
    // the last requested flags so showEvent can apply them again.
    bool clipsShown_ = false;
    bool clips_ = false;
    bool busy_ = false;
};

class MatchEventsPopoverView::EmptyState : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Uses a theme icon when the system offers one and falls back to the drawn ball otherwise. The
    // icon sits 36 pixels above the middle, with the text just below it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor secondary = popover::secondaryColor(*this);
        QIcon ball = QIcon::fromTheme(QStringLiteral("soccerball"));
        if (ball.isNull())
            ball = popover::symbolIcon(popover::Symbol::soccerBall, 32, secondary);
        const double mid = height() / 2.0;
        ball.paint(&p, QRect(width() / 2 - 16, int(mid) - 36, 32, 32));
        p.setFont(popover::textFont(12));
        p.setPen(secondary);
        p.drawText(QRectF(0, mid + 4, width(), 20), Qt::AlignCenter, QStringLiteral("Aún no hay eventos"));
    }
};

// Builds top to bottom: header, rule, event list in a scroll area, empty state, hidden clip
// status, rule, footer. The scroll area and the empty state both take stretch 1, and refresh()
// shows exactly one of them.
MatchEventsPopoverView::MatchEventsPopoverView(QWidget* parent) : QWidget(parent) {
    setFixedSize(contentSize);
    setFont(popover::textFont(11));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 4);
    layout->setSpacing(0);

    header_ = new Header(this);
    layout->addWidget(header_);
    layout->addWidget(popover::divider(this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list gets references to rows_ and rowGoalNumbers_, and saves clips through this view's
    // saveClip().
    list_ = new EventList(scroll_, rows_, rowGoalNumbers_, [this](int goal) { saveClip(goal); });
    scroll_->setWidget(list_);
    layout->addWidget(scroll_, 1);
    empty_ = new EmptyState(this);
    layout->addWidget(empty_, 1);
    clipStatus_ = new QLabel(this);
    clipStatus_->setFont(popover::textFont(10));
    clipStatus_->setWordWrap(true);
    clipStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    clipStatus_->setContentsMargins(sideInset, 4, sideInset, 4);
    clipStatus_->hide();
    layout->addWidget(clipStatus_);
    layout->addWidget(popover::divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(sideInset, 4, 6, 0);
    footer->setSpacing(2);
    count_ = new QLabel(this);
    count_->setFont(popover::textFont(11));
    QPalette countPalette = count_->palette();
    countPalette.setColor(QPalette::WindowText, popover::secondaryColor(*this));
    count_->setPalette(countPalette);
    footer->addWidget(count_);
    footer->addStretch(1);

    // Builds each footer icon button the same way: flat, a 16-pixel symbol in the secondary
    // colour, a tooltip and a pointing cursor.
    auto symbolButton = [this](popover::Symbol symbol, const QString& help) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIcon(popover::symbolIcon(symbol, 16, popover::secondaryColor(*this)));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(help);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    calendarButton_ =
        symbolButton(popover::Symbol::calendar, QStringLiteral("Calendario de partidos agendados"));
    configButton_ = symbolButton(popover::Symbol::gear, QStringLiteral("Configuración y acciones"));
    quitButton_ = popover::makeQuitButton(this);
    footer->addWidget(calendarButton_);
    footer->addWidget(configButton_);
    footer->addWidget(quitButton_);
    layout->addLayout(footer);

    // Each panel is created on its first opening; a later click on the same button closes it while
    // it is open.
    connect(calendarButton_, &QToolButton::clicked, this, [this] {
        togglePanel(calendarPanel_, calendarPanelSize, calendarButton_,
                    [] { return new CalendarPopoverView; });
    });
    connect(configButton_, &QToolButton::clicked, this, [this] {
        togglePanel(configPanel_, configPanelSize, configButton_, [] { return new ConfigPopoverView; });
    });

    MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
    // Every source only asks refresher_ for a refresh, including a newly arrived remote badge,
    // which lets the header swap out the generic shield.
    stateChanges_ = MatchState::shared().subscribeChanges([this] { refresher_.request(); });
    appliedEvents_ = engine.appliedEvents.subscribe([this](const auto&) { refresher_.request(); });
    loadedMatch_ = engine.loadedMatch.subscribe([this](const auto&) { refresher_.request(); });
    shieldArrivals_ =
        RemoteShieldCache::shared().arrivals.subscribe([this](quint64) { refresher_.request(); });
    // Fills the view from the current state at once instead of waiting for the first change.
    refresh();
}

// Any value not listed yields an empty string, so the row's emoji column stays blank.
QString MatchEventsPopoverView::emoji(EventType type) {
    switch (type) {
    case EventType::kickoff:
        return QStringLiteral("🎬");
    case EventType::goal:
        return QStringLiteral("⚽");
    case EventType::shotOnTarget:
        return QStringLiteral("🎯");
    case EventType::corner:
        return QStringLiteral("🚩");
    case EventType::foul:
        return QStringLiteral("🤬");
    case EventType::yellowCard:
        return QStringLiteral("🟨");
    case EventType::redCard:
        return QStringLiteral("🟥");
    case EventType::substitution:
        return QStringLiteral("🔄");
    case EventType::halftime:
        return QStringLiteral("⏸️");
    case EventType::secondHalfStart:
        return QStringLiteral("▶️");
    case EventType::fullTime:
        return QStringLiteral("🏁");
    }
    return {};
}

QString MatchEventsPopoverView::typeLabel(EventType type) {
    switch (type) {
    case EventType::kickoff:
        return QStringLiteral("Inicio");
    case EventType::goal:
        return QStringLiteral("Gol");
    case EventType::shotOnTarget:
        return QStringLiteral("Disparo al arco");
    case EventType::corner:
        return QStringLiteral("Córner");
    case EventType::foul:
        return QStringLiteral("Falta");
    case EventType::yellowCard:
        return QStringLiteral("Tarjeta amarilla");
    case EventType::redCard:
        return QStringLiteral("Tarjeta roja");
    case EventType::substitution:
        return QStringLiteral("Cambio");
    case EventType::halftime:
        return QStringLiteral("Entretiempo");
    case EventType::secondHalfStart:
        return QStringLiteral("Comienza el segundo tiempo");
    case EventType::fullTime:
        return QStringLiteral("Final del partido");
    }
    return {};
}

QString MatchEventsPopoverView::periodLabel(MatchState::Period period) {
    switch (period) {
    case MatchState::Period::firstHalf:
        return QStringLiteral("1er Tiempo");
    case MatchState::Period::halftime:
        return QStringLiteral("Entretiempo");
    case MatchState::Period::secondHalf:
        return QStringLiteral("2do Tiempo");
    case MatchState::Period::extraTime:
        return QStringLiteral("Tiempo Extra");
    case MatchState::Period::penalties:
        return QStringLiteral("Penales");
    case MatchState::Period::finished:
        return QStringLiteral("Finalizado");
    }
    return {};
}

// Prefers the event's own description when it is present and non-empty; otherwise uses the generic
// label for its type.
QString MatchEventsPopoverView::title(const PlaybackEvent& event) {
    if (event.description && !event.description->isEmpty())
        return *event.description;
    return typeLabel(event.type);
}

// One row per applied event, so this is also the count of applied events.
QString MatchEventsPopoverView::countText() const {
    return QString::number(rows_.size()) + QStringLiteral(" eventos");
}

QString MatchEventsPopoverView::periodText() const {
    return periodLabel(header_->period);
}

QString MatchEventsPopoverView::minuteText() const {
    return QString::number(header_->minute) + QLatin1Char('\'');
}

QString MatchEventsPopoverView::scoreText() const {
    return QStringLiteral("%1 - %2").arg(header_->homeScore).arg(header_->awayScore);
}

QImage MatchEventsPopoverView::homeShield() const {
    return header_->homeShield;
}

QImage MatchEventsPopoverView::awayShield() const {
    return header_->awayShield;
}

// False until the calendar panel has been opened at least once, since it is created only then.
bool MatchEventsPopoverView::showingCalendar() const {
    return calendarPanel_ && calendarPanel_->isShown();
}

bool MatchEventsPopoverView::showingConfig() const {
    return configPanel_ && configPanel_->isShown();
}

// Marks the pending refresh request done, then rebuilds every row from the engine's applied
// events, newest first.
void MatchEventsPopoverView::refresh() {
    refresher_.done();
    const MatchState& state = MatchState::shared();
    const Team& home = state.homeTeam.value();
    const Team& away = state.awayTeam.value();

    const QList<PlaybackEvent>& applied = MatchPlaybackEngine::shared().appliedEvents.value();
    rows_.clear();
    rows_.reserve(applied.size());
    // Goals count in the order they were applied, which is the match's own order of goals.
    int goalsBefore = 0;
    for (const PlaybackEvent& event : applied)
        goalsBefore += event.type == EventType::goal ? 1 : 0;
    rowGoalNumbers_.clear();
    for (auto it = applied.crbegin(); it != applied.crend(); ++it) {
        const PlaybackEvent& event = *it;
        EventRow row;
        row.minuteText = QString::number(event.minute) + QLatin1Char('\'');
        row.emoji = emoji(event.type);
        row.title = title(event);
        if (event.player && !event.player->isEmpty())
            row.subtitle = *event.player;
        // Only "home" and "away" get a team badge; any other side leaves the row without one.
        if (event.side == QStringLiteral("home")) {
            row.badgeCode = home.code;
            row.badgeColor = colorFromHex(home.primaryHex);
        } else if (event.side == QStringLiteral("away")) {
            row.badgeCode = away.code;
            row.badgeColor = colorFromHex(away.primaryHex);
        }
        // Only the first row appended, the newest event, is marked latest.
        row.isLatest = rows_.isEmpty();
        rows_.append(row);
        rowGoalNumbers_.append(event.type == EventType::goal ? goalsBefore-- : 0);
    }

    header_->setTeams(home, away);
    header_->homeScore = state.homeScore;
    header_->awayScore = state.awayScore;
    header_->minute = state.minute;
    header_->period = state.period;
    header_->update();

    count_->setText(countText());
    const MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
    // Clips are offered only while a match is loaded and it has a file path, since the clip
    // program is given that path. Buttons stay disabled while a clip is being made.
    list_->rowsChanged(engine.loadedMatch.value().has_value() && !engine.loadedFilePath.isEmpty(),
                       savingClip());
    scroll_->setVisible(!rows_.isEmpty());
    empty_->setVisible(rows_.isEmpty());
}

// An open panel is closed instead. Otherwise the panel is created on first use, calling
// makeContent only that once, and shown anchored to the button's global rectangle.
void MatchEventsPopoverView::togglePanel(std::unique_ptr<platform::Popover>& panel, QSize size,
                                         QToolButton* anchor, const std::function<QWidget*()>& makeContent) {
    if (panel && panel->isShown()) {
        panel->close();
        return;
    }
    if (!panel)
        panel = std::make_unique<platform::Popover>(size, makeContent());
    panel->show(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
}

// The clip program is looked for next to the application's own executable.
QString MatchEventsPopoverView::defaultClipProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tribunex-clip");
}

QToolButton* MatchEventsPopoverView::clipButton(qsizetype row) const {
    return list_->buttonOfRow(row);
}

// Empty while the status label is hidden, so only the status actually on screen is reported.
QString MatchEventsPopoverView::clipStatusText() const {
    return clipStatus_->isVisibleTo(this) ? clipStatus_->text() : QString();
}

bool MatchEventsPopoverView::savingClip() const {
    return clipProcess_ != nullptr;
}

// Ignored while a clip is already being made, and for goal numbers below 1, which mark rows that
// are not goals.
void MatchEventsPopoverView::saveClip(int goalNumber) {
    if (clipProcess_ || goalNumber < 1)
        return;
    const QString document = MatchPlaybackEngine::shared().loadedFilePath;
    if (document.isEmpty()) {
        showClipStatus(QStringLiteral("No se pudo guardar el clip: no hay un partido grabado cargado."));
        return;
    }
    // Its own process: filming a goal takes a second or two, the popover stays responsive.
    clipProcess_ = new QProcess(this);
    // Each handler captures its own process pointer, so it can tell whether the process it belongs
    // to is still the current one.
    QProcess* process = clipProcess_;
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        // Success needs both a normal exit and exit code 0; a crash or a non-zero code counts as
        // failure.
        clipFinished(status == QProcess::NormalExit && exitCode == 0,
                     QString::fromUtf8(process->readAllStandardOutput()),
                     QString::fromUtf8(process->readAllStandardError()));
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A program that never started sends no finished(); one that did, does.
        if (error == QProcess::FailedToStart && clipProcess_ == process)
            clipFinished(false, {}, QStringLiteral("no se encontró el programa ") + clipProgram_);
    });
    showClipStatus(QStringLiteral("Guardando el clip del gol…"));
    // Arguments: the match file path, "--goal" and the number. For goal 2, that is [path,
    // "--goal", "2"].
    process->start(clipProgram_, {document, QStringLiteral("--goal"), QString::number(goalNumber)});
    // Disables every clip button until clipFinished() runs.
    list_->rowsChanged(true, true);
}

// Disconnects before deleting, so no second signal from the same process reaches this view.
// deleteLater() is needed because this can run inside one of that process's own signals.
void MatchEventsPopoverView::clipFinished(bool ok, const QString& output, const QString& errors) {
    if (clipProcess_) {
        clipProcess_->disconnect(this);
        clipProcess_->deleteLater();
        clipProcess_ = nullptr;
    }
    static const QString saved = QStringLiteral("Clip guardado en ");
    QString path;
    // The path comes from the last stdout line that starts with the saved prefix, trimmed of
    // surrounding whitespace.
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(saved))
            path = line.mid(saved.size()).trimmed();
    }
    // Success is reported only when the program ended well and named the file; a clean exit with
    // no path is shown as a failure.
    if (ok && !path.isEmpty()) {
        showClipStatus(saved + path);
    } else {
        // The program's last word is its reason; its name in front of it says nothing here.
        QString reason;
        // The last non-empty stderr line is kept as the reason.
        for (const QString& line : errors.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                reason = line.trimmed();
        }
        static const QString programPrefix = QStringLiteral("tribunex-clip: ");
        if (reason.startsWith(programPrefix))
            reason = reason.mid(programPrefix.size());
        // With nothing on stderr, the fallback text depends on whether the exit itself was clean.
        if (reason.isEmpty())
            reason = ok ? QStringLiteral("el programa no dijo dónde lo guardó.")
                        : QStringLiteral("el programa falló.");
        showClipStatus(QStringLiteral("No se pudo guardar el clip: ") + reason);
    }
    // Rebuilds the rows; savingClip() is now false, so the clip buttons come back enabled.
    refresh();
}

// The same text also goes into the tooltip, so a long, wrapped path or reason can be read in full.
void MatchEventsPopoverView::showClipStatus(const QString& text) {
    clipStatus_->setText(text);
    clipStatus_->setToolTip(text);
    clipStatus_->show();
}
