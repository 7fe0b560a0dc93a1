#include "companion/SkinLibrary.h"
#include "platform/Images.h"
#include "platform/Resources.h"
#include "render/SkinRenderer.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using Category = Skin::Category;

QImage pixels(std::initializer_list<QRgb> premultiplied) {
    QImage image(static_cast<int>(premultiplied.size()), 1, QImage::Format_ARGB32_Premultiplied);
    int x = 0;
    for (const QRgb pixel : premultiplied)
        image.setPixel(x++, 0, pixel);
    return image;
}

Skin builtIn(const char* id) {
    return *SkinLibrary::shared().skin(QString::fromLatin1(id));
}

Skin shirtOnly(const char* id, const char* shirt) {
    return Skin{QString::fromLatin1(id), QString::fromLatin1(id), Category::custom,
                Skin::Palette{QString::fromLatin1(shirt), {}, {}, {}, {}}, std::nullopt};
}

// A resource root holding one sprite, "oru_test": a shirt pixel and a pants pixel.
class SpriteResources {
public:
    SpriteResources() {
        EXPECT_TRUE(QDir(root.path()).mkdir(QStringLiteral("images")));
        EXPECT_TRUE(pixels({qRgb(0xB9, 0x1C, 0x1C), qRgb(0x1E, 0x3A, 0x8A)})
                        .save(root.path() + QStringLiteral("/images/oru_test.png")));
        platform.useResources(root.path());
    }
    QImage sprite() const { return *platform::Images::shared().image(QStringLiteral("oru_test")); }

    QTemporaryDir root;
    VirtualPlatform platform;
};

bool near(QRgb pixel, QRgb kit) {
    return std::abs(qRed(pixel) - qRed(kit)) <= 24 && std::abs(qGreen(pixel) - qGreen(kit)) <= 24 &&
           std::abs(qBlue(pixel) - qBlue(kit)) <= 24;
}

} // namespace

TEST(SkinRenderer, RepaintsPixelsNearAKitColourInTheSkinsColour) {
    struct Case {
        const char* what;
        QRgb pixel;
        const char* skin;
        QRgb expected;
    };
    const Case cases[] = {
        {"near the shirt", qRgba(190, 30, 30, 255), "wc_colombia", qRgba(255, 205, 0, 255)},
        {"shirt, 24 away in every channel", qRgba(209, 52, 4, 255), "wc_colombia", qRgba(255, 205, 0, 255)},
        {"27 away in red", qRgba(210, 28, 28, 255), "wc_colombia", qRgba(210, 28, 28, 255)},
        {"25 away in green", qRgba(185, 53, 28, 255), "wc_colombia", qRgba(185, 53, 28, 255)},
        {"pants", qRgba(0x1E, 0x3A, 0x8A, 255), "wc_colombia", qRgba(0x00, 0x33, 0xA0, 255)},
        {"hat", qRgba(0x25, 0x63, 0xEB, 255), "wc_colombia", qRgba(0xCE, 0x11, 0x26, 255)},
        {"pants to black", qRgba(0x1E, 0x3A, 0x8A, 255), "wc_alemania", qRgba(0, 0, 0, 255)},
        {"white trim is not kit", qRgba(255, 255, 255, 255), "wc_colombia", qRgba(255, 255, 255, 255)},
        {"skin tone", qRgba(0xF2, 0xC7, 0xA0, 255), "wc_usa", qRgba(0xF2, 0xC7, 0xA0, 255)},
        // Stored bytes decide: a translucent pixel whose stored colour is near the kit is
        // painted with its own coverage, so it stays a valid premultiplied colour...
        {"translucent near the kit", qRgba(185, 28, 28, 200), "wc_colombia", qRgba(200, 161, 0, 200)},
        // ...and a half-covered shirt pixel, stored darker, is not kit.
        {"half-covered shirt", qRgba(93, 14, 14, 128), "wc_colombia", qRgba(93, 14, 14, 128)},
        {"transparent", qRgba(0, 0, 0, 0), "wc_colombia", qRgba(0, 0, 0, 0)},
    };
    const SkinRenderer renderer;
    for (const Case& c : cases) {
        const QImage painted = renderer.recolored(pixels({c.pixel}), builtIn(c.skin).palette);
        EXPECT_EQ(painted.pixel(0, 0), c.expected) << c.what << std::hex << ": got " << painted.pixel(0, 0);
    }
}

TEST(SkinRenderer, FirstKitColourWinsAndFaintPixelsAreLeftAlone) {
    // Dark kit colours 10 apart: a pixel can be close to several, and a pixel faint enough
    // to be left alone can still be close to one (no faint premultiplied pixel comes near
    // the real kit).
    SkinRenderer renderer;
    renderer.defaultPalette.shirt = QStringLiteral("0A0A0A");
    renderer.defaultPalette.pants = QStringLiteral("141414");
    renderer.defaultPalette.hat = QStringLiteral("1E1E1E");
    const Skin::Palette full{"FF0000", {}, "00FF00", "0000FF", {}};
    const Skin::Palette noPants{"FF0000", {}, {}, "0000FF", {}};
    struct Case {
        const char* what;
        QRgb pixel;
        QRgb expected;
        QRgb expectedWithoutPants;
    };
    const Case cases[] = {
        {"alpha 9", qRgba(9, 9, 9, 9), qRgba(9, 9, 9, 9), qRgba(9, 9, 9, 9)},
        {"close to all three", qRgba(10, 10, 10, 10), qRgba(10, 0, 0, 10), qRgba(10, 0, 0, 10)},
        {"close to pants and hat", qRgba(40, 40, 40, 255), qRgb(0, 255, 0), qRgb(0, 0, 255)},
        {"close to the hat only", qRgba(50, 50, 50, 255), qRgb(0, 0, 255), qRgb(0, 0, 255)},
        {"close to none", qRgba(60, 60, 60, 255), qRgb(60, 60, 60), qRgb(60, 60, 60)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderer.recolored(pixels({c.pixel}), full).pixel(0, 0), c.expected) << c.what;
        EXPECT_EQ(renderer.recolored(pixels({c.pixel}), noPants).pixel(0, 0), c.expectedWithoutPants)
            << c.what;
    }
}

TEST(SkinRenderer, PaletteColoursMayStartWithAHashAndMalformedOnesPaintWhite) {
    SpriteResources resources;
    SkinLibrary library;
    library.skins = {shirtOnly("plain", "FFCD00"),    shirtOnly("hash", "#FFCD00"),
                     shirtOnly("short", "FFCD0"),     shirtOnly("long", "#FFCD000"),
                     shirtOnly("hashes", "##FFCD00"), shirtOnly("letters", "GGCD00"),
                     shirtOnly("empty", "")};
    SkinRenderer renderer(library);
    const QRgb pants = qRgb(0x1E, 0x3A, 0x8A); // the skins have no pants colour
    const std::pair<const char*, QRgb> cases[] = {
        {"plain", qRgb(255, 205, 0)},   {"hash", qRgb(255, 205, 0)},     {"short", qRgb(255, 255, 255)},
        {"long", qRgb(255, 255, 255)},  {"hashes", qRgb(255, 255, 255)}, {"letters", qRgb(255, 255, 255)},
        {"empty", qRgb(255, 255, 255)},
    };
    for (const auto& [id, shirt] : cases) {
        const auto painted = renderer.render(QStringLiteral("oru_test"), QString::fromLatin1(id));
        ASSERT_TRUE(painted) << id;
        EXPECT_EQ(painted->pixel(0, 0), shirt) << id;
        EXPECT_EQ(painted->pixel(1, 0), pants) << id;
    }
    EXPECT_EQ(SkinRenderer::hexToRGB(QStringLiteral("#0033a0")), qRgb(0x00, 0x33, 0xA0));
    EXPECT_TRUE(resources.platform.log.lines().isEmpty());
}

TEST(SkinRenderer, DefaultAndUnknownSkinsGiveThePlainSpriteAndLeaveTheCacheAlone) {
    SpriteResources resources;
    SkinRenderer& renderer = SkinRenderer::shared();
    const QImage sprite = resources.sprite();
    for (const char* id : {"default", "wc_peru", ""}) {
        const auto plain = renderer.render(QStringLiteral("oru_test"), QString::fromLatin1(id));
        ASSERT_TRUE(plain) << id;
        EXPECT_EQ(plain->cacheKey(), sprite.cacheKey()) << id;
        EXPECT_FALSE(renderer.render(QStringLiteral("oru_nobody"), QString::fromLatin1(id))) << id;
    }
    EXPECT_TRUE(renderer.cache().isEmpty());
    EXPECT_FALSE(renderer.render(QStringLiteral("oru_nobody"), QStringLiteral("wc_colombia")));
    EXPECT_TRUE(renderer.cache().isEmpty());
}

TEST(SkinRenderer, ReturnsTheSameImageOnASecondCallUntilTheCacheIsCleared) {
    SpriteResources resources;
    SkinRenderer& renderer = SkinRenderer::shared();
    const auto first = renderer.render(QStringLiteral("oru_test"), QStringLiteral("wc_colombia"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixel(0, 0), qRgb(0xFF, 0xCD, 0x00));
    EXPECT_EQ(first->pixel(1, 0), qRgb(0x00, 0x33, 0xA0));
    EXPECT_EQ(resources.sprite().pixel(0, 0), qRgb(0xB9, 0x1C, 0x1C))
        << "the shared sprite must not be painted in place";
    EXPECT_EQ(renderer.cache().keys(), QStringList{"oru_test::wc_colombia"});

    const auto second = renderer.render(QStringLiteral("oru_test"), QStringLiteral("wc_colombia"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cacheKey(), first->cacheKey());
    const auto otherSkin = renderer.render(QStringLiteral("oru_test"), QStringLiteral("wc_brasil"));
    ASSERT_TRUE(otherSkin);
    EXPECT_NE(otherSkin->cacheKey(), first->cacheKey());
    EXPECT_EQ(renderer.cache().size(), 2);

    renderer.clearCache();
    EXPECT_TRUE(renderer.cache().isEmpty());
    const auto fresh = renderer.render(QStringLiteral("oru_test"), QStringLiteral("wc_colombia"));
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->cacheKey(), first->cacheKey());
    EXPECT_EQ(*fresh, *first);
}

TEST(SkinRenderer, PaintedSpritesKeepTheirSizeInPoints) {
    QImage sprite(176, 176, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(qRgb(0xB9, 0x1C, 0x1C));
    sprite.setDevicePixelRatio(8);
    const QImage painted = SkinRenderer().recolored(sprite, builtIn("wc_usa").palette);
    EXPECT_EQ(painted.size(), sprite.size());
    EXPECT_EQ(painted.deviceIndependentSize(), QSizeF(22, 22));
    EXPECT_EQ(painted.pixel(100, 100), qRgb(255, 255, 255));

    // Sprites in another pixel format are worked on as premultiplied pixels.
    QImage straight(2, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(0x1E, 0x3A, 0x8A, 255));
    straight.setPixel(1, 0, qRgba(255, 0, 0, 0));
    const QImage fromStraight = SkinRenderer().recolored(straight, builtIn("wc_usa").palette);
    EXPECT_EQ(fromStraight.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(fromStraight.pixel(0, 0), qRgb(0xBF, 0x0A, 0x30));
    EXPECT_EQ(qAlpha(fromStraight.pixel(1, 0)), 0);
}

// The shipped mascot sprites are drawn so that a skin changes the shirt, the pants and the
// hat and nothing else: every pixel is compared with the plain sprite.
TEST(SkinRenderer, EveryBuiltInSkinRepaintsOnlyTheKitOfTheShippedMascotSprites) {
    VirtualPlatform p;
    p.useResources(platform::Resources::defaultRoot());
    QStringList sprites = QDir(platform::Resources::defaultRoot() + QStringLiteral("/images"))
                              .entryList({QStringLiteral("oru_*.png")}, QDir::Files, QDir::Name);
    sprites.replaceInStrings(QStringLiteral(".png"), QString());
    ASSERT_TRUE(sprites.contains(QStringLiteral("oru_idle"))) << "resources not copied into the build?";

    SkinRenderer& renderer = SkinRenderer::shared();
    const QRgb kit[] = {qRgb(0xB9, 0x1C, 0x1C), qRgb(0x1E, 0x3A, 0x8A), qRgb(0x25, 0x63, 0xEB)};
    for (const QString& name : sprites) {
        SCOPED_TRACE(name.toStdString());
        const auto plain = renderer.render(name, QStringLiteral("default"));
        ASSERT_TRUE(plain);
        int kitPixels[3] = {0, 0, 0};
        // The kit is drawn opaque, so a skin shows its colours exactly as written.
        int translucentKit = 0;
        for (const Skin& skin : SkinLibrary::builtIn()) {
            SCOPED_TRACE(skin.id.toStdString());
            const auto dressed = renderer.render(name, skin.id);
            ASSERT_TRUE(dressed);
            ASSERT_EQ(dressed->size(), plain->size());
            EXPECT_EQ(dressed->devicePixelRatio(), plain->devicePixelRatio());
            const QRgb wears[] = {SkinRenderer::hexToRGB(*skin.palette.shirt),
                                  SkinRenderer::hexToRGB(*skin.palette.pants),
                                  SkinRenderer::hexToRGB(*skin.palette.hat)};
            int wrong = 0;
            QString first;
            for (int y = 0; y < plain->height(); ++y) {
                for (int x = 0; x < plain->width(); ++x) {
                    const QRgb before = plain->pixel(x, y);
                    QRgb expected = before;
                    for (int k = 0; k < 3 && qAlpha(before) > 9; ++k) {
                        if (near(before, kit[k])) {
                            ++kitPixels[k];
                            translucentKit += qAlpha(before) != 255;
                            expected = wears[k];
                            break;
                        }
                    }
                    const QRgb got = dressed->pixel(x, y);
                    if (got != expected && wrong++ == 0)
                        first = QStringLiteral("(%1, %2): %3 became %4, expected %5")
                                    .arg(x)
                                    .arg(y)
                                    .arg(before, 8, 16, QLatin1Char('0'))
                                    .arg(got, 8, 16, QLatin1Char('0'))
                                    .arg(expected, 8, 16, QLatin1Char('0'));
                }
            }
            EXPECT_EQ(wrong, 0) << first.toStdString();
        }
        EXPECT_EQ(translucentKit, 0);
        if (name == QStringLiteral("oru_idle")) {
            EXPECT_GT(kitPixels[0], 0) << "no shirt";
            EXPECT_GT(kitPixels[1], 0) << "no pants";
            EXPECT_GT(kitPixels[2], 0) << "no hat";
        }
    }
}
