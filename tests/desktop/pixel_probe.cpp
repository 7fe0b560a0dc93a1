// Looks at a region of a screenshot taken at scale 2 and tells how it was drawn:
//
//   tribunex_pixel_probe <screenshot.png> <x> <y> <width> <height> pixel-art|full-resolution
//
// Pixel art scaled without blur keeps the few colours of its sprites, with hard edges between
// them; a smoothed enlargement mixes neighbours into thousands of new colours (a field of
// 208 × 44 pixels: 74 to 400 colours drawn sharp, over 5,000 smoothed, about 900 with a
// comic bubble fading over it). Pixel art: at most one colour for every five pixels. A picture drawn at full
// resolution, as text must be, has detail finer than 2 × 2 blocks whichever way the block
// grid lies (an enlarged one has whole blocks on one grid), and hard edges too. Exit code 0 when the region
// is what was asked for; the figures are printed either way.
#include <QCoreApplication>
#include <QImage>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>

namespace {

int luma(QRgb c) {
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

// The 2 × 2 blocks of the grid starting at (dx, dy) whose four pixels are not all one colour.
int splitBlocks(const QImage& image, const QRect& region, int dx, int dy) {
    int split = 0;
    for (int y = region.top() + dy; y + 1 <= region.bottom(); y += 2) {
        for (int x = region.left() + dx; x + 1 <= region.right(); x += 2) {
            const QRgb a = image.pixel(x, y);
            split +=
                !(a == image.pixel(x + 1, y) && a == image.pixel(x, y + 1) && a == image.pixel(x + 1, y + 1));
        }
    }
    return split;
}

// Neighbouring pixels (side by side or one above the other) whose brightness differs by at
// least half the full range: what a blurred enlargement no longer has.
int hardEdges(const QImage& image, const QRect& region) {
    int edges = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const int here = luma(image.pixel(x, y));
            if (x < region.right() && std::abs(here - luma(image.pixel(x + 1, y))) >= 128)
                ++edges;
            if (y < region.bottom() && std::abs(here - luma(image.pixel(x, y + 1))) >= 128)
                ++edges;
        }
    }
    return edges;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 7 ||
        (args[6] != QLatin1String("pixel-art") && args[6] != QLatin1String("full-resolution"))) {
        out << "uso: tribunex_pixel_probe <captura.png> <x> <y> <ancho> <alto> pixel-art|full-resolution\n";
        return 2;
    }
    const QImage image = QImage(args[1]).convertToFormat(QImage::Format_RGB32);
    const QRect region(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
    if (image.isNull() || !image.rect().contains(region) || region.width() < 4 || region.height() < 4) {
        out << "captura ilegible o región fuera de ella\n";
        return 2;
    }
    // Blocks split by finer detail, on the four grids. An enlargement of pixel art has almost
    // none on its own grid and many on the others; full-resolution detail splits blocks on all.
    int fewest = 1 << 30, most = 0;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int split = splitBlocks(image, region, dx, dy);
            fewest = std::min(fewest, split);
            most = std::max(most, split);
        }
    }
    const double ratio = most ? double(fewest) / most : 0;
    const int edges = hardEdges(image, region);
    const bool pixelArt = args[6] == QLatin1String("pixel-art");
    QSet<QRgb> colours;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            colours.insert(image.pixel(x, y));
    const double colourShare = double(colours.size()) / (region.width() * region.height());
    const bool ok = edges >= 10 && (pixelArt ? colourShare <= 0.2 : most >= 10 && ratio >= 0.3);
    out << args[6] << " " << region.x() << "," << region.y() << " " << region.width() << "x"
        << region.height() << ": " << colours.size() << " colores, bloques 2x2 partidos " << fewest
        << " (rejilla con menos) de " << most << " (con más), razón " << qRound(ratio * 100) / 100.0
        << ", bordes nítidos " << edges << " -> " << (ok ? "ok" : "NO") << "\n";
    return ok ? 0 : 1;
}
