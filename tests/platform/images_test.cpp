#include "platform/Images.h"
#include "platform/LruImageCache.h"
#include "platform/Resources.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::Images;
using platform::LruImageCache;

// An image of `width` × 1 pixels: 4 × width bytes.
QImage strip(int width) {
    QImage image(width, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    return image;
}

TEST(LruImageCache, LetsTheLeastRecentlyUsedGoPastItsBudget) {
    LruImageCache cache(400);
    cache.insert(QStringLiteral("a"), strip(40)); // 160 bytes each
    cache.insert(QStringLiteral("b"), strip(40));
    ASSERT_NE(cache.find(QStringLiteral("a")), nullptr); // "a" is now more recent than "b"
    cache.insert(QStringLiteral("c"), strip(40));
    EXPECT_EQ(cache.keys(), (QStringList{"c", "a"})) << "the least recently used goes first";
    EXPECT_EQ(cache.bytes(), 320);
    EXPECT_EQ(cache.find(QStringLiteral("b")), nullptr);

    // Replacing counts the new size only; removing gives the bytes back.
    cache.insert(QStringLiteral("a"), strip(10));
    EXPECT_EQ(cache.bytes(), 200);
    EXPECT_EQ(cache.keys(), (QStringList{"a", "c"}));
    EXPECT_TRUE(cache.remove(QStringLiteral("c")));
    EXPECT_FALSE(cache.remove(QStringLiteral("c")));
    EXPECT_EQ(cache.bytes(), 40);

    // An image over the whole budget stays, alone, until the next one comes.
    cache.insert(QStringLiteral("huge"), strip(200));
    EXPECT_EQ(cache.keys(), QStringList{"huge"});
    cache.insert(QStringLiteral("d"), strip(40));
    EXPECT_EQ(cache.keys(), QStringList{"d"});

    cache.insert(QStringLiteral("e"), strip(40));
    cache.setBudget(200);
    EXPECT_EQ(cache.keys(), QStringList{"e"}) << "a smaller budget applies at once";
    EXPECT_EQ(cache.bytes(), 160);
    cache.clear();
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_EQ(cache.bytes(), 0);
}

// Images over a resource folder of the test's own, with a budget in sprites of 4 × 4 pixels.
class ImagesTest : public ::testing::Test {
protected:
    static constexpr qsizetype spriteBytes = 4 * 4 * 4;

    void SetUp() override {
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("images")));
        for (const char* name : {"ws_a", "ws_b", "ws_c", "ws_d"}) {
            QImage sprite(4, 4, QImage::Format_ARGB32);
            sprite.fill(Qt::red);
            ASSERT_TRUE(sprite.save(file(QString::fromLatin1(name))));
        }
        QFile damaged(file(QStringLiteral("ws_damaged")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x89PNG\r\n\x1a\nnot a picture");
    }

    QString file(const QString& name) const {
        return root.filePath(QStringLiteral("images/") + name + ".png");
    }

    // Asks for each name in turn; the disk reads it took.
    quint64 readsFor(const QStringList& names) {
        const quint64 before = images.diskReads();
        for (const QString& name : names)
            images.image(name);
        return images.diskReads() - before;
    }

    QTemporaryDir root;
    platform::Resources resources{root.path()};
    Images images{resources, 3 * spriteBytes};
};

TEST_F(ImagesTest, KeepsTheRecentlyUsedWithinTheBudgetAndReadsTheRestAgain) {
    EXPECT_EQ(readsFor({"ws_a", "ws_b", "ws_c"}), 3u);
    EXPECT_EQ(readsFor({"ws_a", "ws_b", "ws_c", "ws_a"}), 0u) << "all three fit";
    EXPECT_EQ(images.cache().bytes(), 3 * spriteBytes);

    // "ws_a" was used last, "ws_b" longest ago: "ws_d" takes its place.
    EXPECT_EQ(readsFor({"ws_d"}), 1u);
    EXPECT_FALSE(images.cache().contains(QStringLiteral("ws_b")));
    EXPECT_EQ(readsFor({"ws_a", "ws_c", "ws_d"}), 0u);
    EXPECT_EQ(readsFor({"ws_b"}), 1u) << "a sprite let go of is read again";
    const auto b = images.image(QStringLiteral("ws_b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size(), QSize(4, 4));
    EXPECT_EQ(b->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(b->pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_LE(images.cache().bytes(), images.cache().budget());
}

TEST_F(ImagesTest, ReleasedImagesAreReadAgainAndPreloadReadsOnlyWhatIsNotKept) {
    EXPECT_EQ(readsFor({"ws_a", "ws_b"}), 2u);
    images.release({QStringLiteral("ws_a"), QStringLiteral("ws_unknown")});
    EXPECT_FALSE(images.cache().contains(QStringLiteral("ws_a")));
    EXPECT_TRUE(images.cache().contains(QStringLiteral("ws_b")));

    const quint64 before = images.diskReads();
    images.preload({QStringLiteral("ws_a"), QStringLiteral("ws_b")});
    EXPECT_EQ(images.diskReads() - before, 1u);
    EXPECT_EQ(readsFor({"ws_a", "ws_b"}), 0u);
}

TEST_F(ImagesTest, AMissingOrDamagedFileIsLookedForOnceWhateverIsLetGoOf) {
    for (const char* name : {"ws_missing", "ws_damaged"}) {
        SCOPED_TRACE(name);
        const QString missing = QString::fromLatin1(name);
        EXPECT_EQ(images.image(missing), std::nullopt);
        const quint64 reads = images.diskReads();
        // Frames keep asking while other sprites come and go, are released and evicted.
        for (int frame = 0; frame < 50; ++frame) {
            EXPECT_EQ(images.image(missing), std::nullopt);
            images.image(frame % 2 ? QStringLiteral("ws_a") : QStringLiteral("ws_d"));
            images.release({missing});
        }
        images.setBudget(0);
        EXPECT_EQ(images.image(missing), std::nullopt);
        EXPECT_EQ(images.diskReads(), reads + 2) << "only the two real sprites were read";
        EXPECT_FALSE(images.cache().contains(missing)) << "a miss takes no room";
        images.setBudget(3 * spriteBytes);
        images.release({QStringLiteral("ws_a"), QStringLiteral("ws_d")});
    }
}

} // namespace
