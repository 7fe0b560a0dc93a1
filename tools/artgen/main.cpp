// Draws every picture of the program from code and writes them as PNG files.
//   tribunex_artgen <output dir> [--icons <icon theme dir>] [--sheet <contact sheet .png>]
// The sprites go to <output dir>; with --icons, the application icon as well, to
// <icon theme dir>/<n>x<n>/apps/vandoro.tribunex.png. The same build always writes the
// same bytes, so the committed images can be checked against a fresh run.
#include "AppIcons.h"
#include "ArtCatalog.h"
#include "PixelCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

bool writePng(const QImage& image, const QString& path) {
    QImageWriter writer(path, "png");
    writer.setCompression(100);
    return writer.write(image.convertToFormat(QImage::Format_ARGB32));
}

QImage smoothToHeight(const QImage& image, int height) {
    const int width = std::max(1, image.width() * height / std::max(1, image.height()));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// One row per sprite group; each sprite at the size the menu bar shows it on a 2x
// screen (44 px high), shields also at 18 and 28 px, with its name under it. Then the
// application icon at each of its sizes, pixel for pixel, on a light desktop and on a dark one.
QImage contactSheet(const ArtCatalog& catalog, const std::vector<AppIcon>& icons) {
    constexpr int pad = 8, labelScale = 2, labelHeight = 5 * labelScale + 4, rowWidth = 1400;
    struct Placed {
        QImage thumb;
        QString name;
        int x, y;
    };
    std::vector<Placed> placed;
    std::map<QString, int> groupOrder;
    std::vector<QString> groups;
    for (const SpriteEntry& e : catalog.entries())
        if (groupOrder.emplace(e.group, static_cast<int>(groups.size())).second)
            groups.push_back(e.group);

    int y = pad;
    for (const QString& group : groups) {
        placed.push_back({QImage(), group.toUpper(), pad, y});
        y += labelHeight + pad;
        int x = pad, rowHeight = 0;
        for (const SpriteEntry& e : catalog.entries()) {
            if (e.group != group)
                continue;
            const QImage full = e.draw();
            QImage thumb;
            if (e.name.startsWith(QLatin1String("shield_"))) {
                thumb = QImage(18 + 28 + 4, 28, QImage::Format_ARGB32);
                thumb.fill(Qt::transparent);
                QPainter p(&thumb);
                p.drawImage(0, 5, full.scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                p.drawImage(22, 0, full.scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            } else {
                thumb = smoothToHeight(full, 44);
            }
            const int cellWidth = std::max(thumb.width(), PixelCanvas::textWidth(e.name) * labelScale);
            if (x + cellWidth > rowWidth && x > pad) {
                x = pad;
                y += rowHeight + labelHeight + pad;
                rowHeight = 0;
            }
            placed.push_back({thumb, e.name, x, y});
            x += cellWidth + pad;
            rowHeight = std::max(rowHeight, thumb.height());
        }
        y += rowHeight + labelHeight + 2 * pad;
    }

    std::vector<Placed> iconCells;
    if (!icons.empty()) {
        placed.push_back({QImage(), QStringLiteral("ICONO"), pad, y});
        y += labelHeight + pad;
        int x = pad, tallest = 0;
        for (const AppIcon& icon : icons) {
            const QImage drawn = icon.draw();
            iconCells.push_back({drawn, QString(), x, y});
            placed.push_back({drawn, QString::number(icon.size), x, y + icon.size + pad});
            x += std::max(icon.size, PixelCanvas::textWidth(QString::number(icon.size)) * labelScale) + pad;
            tallest = std::max(tallest, icon.size);
        }
        y += 2 * tallest + pad + labelHeight + 2 * pad;
    }

    QImage sheet(rowWidth + pad, y, QImage::Format_ARGB32);
    sheet.fill(QColor(0x2B, 0x2D, 0x31));
    QPainter painter(&sheet);
    for (const Placed& p : placed) {
        PixelCanvas label(PixelCanvas::textWidth(p.name) + 1, 5);
        label.text(0, 0, p.name, p.thumb.isNull() ? QColor(0xFF, 0xD1, 0x4A) : QColor(0xE6, 0xE6, 0xE6));
        if (p.thumb.isNull()) {
            painter.drawImage(p.x, p.y, label.scaled(labelScale));
            continue;
        }
        painter.fillRect(p.x, p.y, p.thumb.width(), p.thumb.height(), QColor(0x3A, 0x3D, 0x42));
        painter.drawImage(p.x, p.y, p.thumb);
        painter.drawImage(p.x, p.y + p.thumb.height() + 2, label.scaled(labelScale));
    }
    // The light desktop: each icon on a pale square above its copy on the sheet's dark grey.
    for (const Placed& p : iconCells) {
        painter.fillRect(p.x, p.y, p.thumb.width(), p.thumb.height(), QColor(0xF2, 0xF2, 0xF2));
        painter.drawImage(p.x, p.y, p.thumb);
    }
    return sheet;
}

struct Options {
    QString outDir;
    QString iconDir;
    QString sheetPath;
};

// Nothing is written unless every argument is understood: an option without its value,
// an unknown option or a second output directory is a usage error, not a silent default.
std::optional<Options> parseArguments(const QStringList& args) {
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        QString* value = arg == QLatin1String("--icons")   ? &options.iconDir
                         : arg == QLatin1String("--sheet") ? &options.sheetPath
                                                           : nullptr;
        if (value) {
            if (i + 1 >= args.size() || !value->isEmpty())
                return std::nullopt;
            *value = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--")) || !options.outDir.isEmpty()) {
            return std::nullopt;
        } else {
            options.outDir = arg;
        }
    }
    if (options.outDir.isEmpty())
        return std::nullopt;
    return options;
}

bool writeIcons(const std::vector<AppIcon>& icons, const QString& themeDir) {
    for (const AppIcon& icon : icons) {
        const QImage image = icon.draw();
        if (image.size() != QSize(icon.size, icon.size)) {
            std::fprintf(stderr, "el icono de %d px mide %dx%d\n", icon.size, image.width(), image.height());
            return false;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(themeDir).arg(icon.size);
        const QString path = dir + QLatin1Char('/') + QLatin1String(kAppIconName) + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !writePng(image, path)) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::optional<Options> options = parseArguments(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(
            stderr, "uso: tribunex_artgen <directorio> [--icons <tema de iconos>] [--sheet <archivo.png>]\n");
        return 2;
    }

    ArtCatalog catalog;
    registerFieldSprites(catalog);
    registerSceneSprites(catalog);
    registerShieldSprites(catalog);
    registerOruSprites(catalog);
    const std::vector<AppIcon> icons = appIcons();

    if (!QDir().mkpath(options->outDir)) {
        std::fprintf(stderr, "no se pudo crear %s\n", qPrintable(options->outDir));
        return 1;
    }
    for (const SpriteEntry& e : catalog.entries()) {
        if (!writePng(e.draw(), options->outDir + QLatin1Char('/') + e.name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(e.name));
            return 1;
        }
    }
    if (!options->iconDir.isEmpty() && !writeIcons(icons, options->iconDir))
        return 1;
    if (!options->sheetPath.isEmpty() && !writePng(contactSheet(catalog, icons), options->sheetPath)) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(options->sheetPath));
        return 1;
    }
    std::printf("%zu imágenes en %s\n", catalog.entries().size(), qPrintable(options->outDir));
    if (!options->iconDir.isEmpty())
        std::printf("%zu tamaños del icono en %s\n", icons.size(), qPrintable(options->iconDir));
    return 0;
}
