/*
 * Exercises RemoteShieldCache against a loopback HTTP server and a temporary cache directory, with
 * a virtual platform supplying the clock and the resource images. Names of the form "remote:" plus
 * a URL are downloaded and decoded. The result is kept in memory for the life of the cache object
 * and written to disk under a sanitized file name, so a new cache over the same directory can
 * answer without a request. Other names resolve through the resource images only. A failed
 * download returns nothing, writes nothing, and is tried again only once retryAfterSeconds of
 * virtual time have passed; further cases cover preloading, the non-blocking imageIfReady with its
 * arrivals notice, concurrent readers, and how sanitize and filePath map URLs to files.
 */
#include "live/RemoteShieldCache.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Encodes a 4x4 image filled with one colour as PNG bytes; these serve both as server bodies and
// as files planted in the cache directory.
QByteArray png(QColor colour) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives an empty array when the file cannot be opened, so a missing file never compares equal to a
// PNG body.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing ASSERT_TRUE here only returns from this void helper; the calling test carries on after
// it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class RemoteShieldCacheTest : public ::testing::Test {
protected:
    // The "remote:" prefix is 7 characters long, which is why callers use mid(7) to get back the
    // bare URL that sanitize and filePath take.
    QString remote(const QString& pathAndQuery) const {
        return QStringLiteral("remote:") + server.url(pathAndQuery).toString();
    }
    // Hidden files are listed too, so an entry whose sanitized name starts with a dot still
    // counts.
    QStringList cachedFiles() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Members are built in declaration order, so the virtual platform exists before the server and
    // before any cache a test creates; tests move its clock and point it at resource folders.
    VirtualPlatform p;
    QTemporaryDir dir;
    LoopbackHttpServer server;
    const QByteArray red = png(Qt::red);
};

} // namespace

TEST_F(RemoteShieldCacheTest, DownloadsOnceKeepsTheBytesOnDiskAndAnswersLaterRunsFromThere) {
    server.setRoute("/logos/club-7.png", {200, "image/png", red});
    const QString name = remote("/logos/club-7.png");
    const QString url = name.mid(7);
    RemoteShieldCache cache(dir.path());

    const std::optional<QImage> image = cache.image(name);
    ASSERT_TRUE(image.has_value());
    // The PNG was saved as plain ARGB32, but the cache hands back the premultiplied format.
    EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image->pixelColor(1, 1), QColor(Qt::red));
    const QString file = dir.path() + "/" + RemoteShieldCache::sanitize(url);
    // Exactly one file, named by sanitize of the URL, shows that the disk layout is flat, with no
    // index or side files.
    EXPECT_EQ(cachedFiles(), QStringList{RemoteShieldCache::sanitize(url)});
    EXPECT_EQ(readFile(file), red) << "the bytes exactly as the server sent them";

    // A later run over the same directory: from disk, no request.
    RemoteShieldCache nextRun(dir.path());
    // A fresh instance starts with empty memory, so this hit can only come from the file left by
    // the first cache.
    ASSERT_TRUE(nextRun.image(name).has_value());
    EXPECT_EQ(server.requestCount("/logos/club-7.png"), 1);

    // Within a run the memory answers even when the file is gone; the run after downloads again.
    QFile::remove(file);
    // The first cache still holds the image in memory, so deleting the file costs no request.
    EXPECT_TRUE(cache.image(name).has_value());
    EXPECT_EQ(server.requestCount("/logos/club-7.png"), 1);
    // A new cache finds neither memory nor file and downloads again, taking the count from 1 to 2.
    EXPECT_TRUE(RemoteShieldCache(dir.path()).image(name).has_value());
    EXPECT_EQ(server.requestCount("/logos/club-7.png"), 2);
}

TEST_F(RemoteShieldCacheTest, NonImageBytesAreNeitherReturnedNorWrittenAndAreTriedAgainAfterABackOff) {
    server.setRoute("/logo", {200, "text/html", "<html>mantenimiento</html>"});
    RemoteShieldCache cache(dir.path());

    // A 200 answer whose body is HTML fails to decode as an image; it is neither returned nor
    // stored.
    EXPECT_FALSE(cache.image(remote("/logo")).has_value());
    EXPECT_TRUE(cachedFiles().isEmpty());
    server.setRoute("/logo", {200, "image/png", red});
    // The route now serves a valid PNG, but one second short of the back-off the cache answers
    // from its failure record without asking the server.
    p.clock.advance(RemoteShieldCache::retryAfterSeconds - 1);
    EXPECT_FALSE(cache.image(remote("/logo")).has_value()) << "redraws do not hammer a failing host";
    EXPECT_EQ(server.requestCount("/logo"), 1);

    // At exactly retryAfterSeconds after the failure, the next lookup is allowed to make the
    // second request.
    p.clock.advance(1);
    EXPECT_TRUE(cache.image(remote("/logo")).has_value());
    EXPECT_EQ(server.requestCount("/logo"), 2);
}

TEST_F(RemoteShieldCacheTest, ErrorStatusesAndUnreachableServersGiveNothing) {
    // Listening on port 0 picks a free local port, and closing the listener leaves that port with
    // nothing behind it, which gives the unreachable case.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString closed = QStringLiteral("remote:http://127.0.0.1:%1/logo.png").arg(probe.serverPort());
    probe.close();
    // Error pages dressed as images must not become a team's badge for good.
    server.setRoute("/missing.png", {404, "image/png", red});
    // Both bodies are valid PNGs with an image type, so only the status can be what rejects them.
    server.setRoute("/broken.png", {500, "image/png", red});
    RemoteShieldCache cache(dir.path());

    // Covers a 404, a 500, a path with no route set and a closed port; none of them may leave a
    // file behind.
    for (const QString& name :
         {remote("/missing.png"), remote("/broken.png"), remote("/unrouted.png"), closed})
        EXPECT_FALSE(cache.image(name).has_value()) << name.toStdString();
    EXPECT_TRUE(cachedFiles().isEmpty());
}

TEST_F(RemoteShieldCacheTest, NamesThatAreNoDownloadableUrlMakeNoRequest) {
    RemoteShieldCache cache(dir.path());
    // An empty URL, a parent-directory token, free text, an absolute path, a file URL and a
    // resource name after the prefix must all be refused before any request is made or any file is
    // written.
    for (const char* name : {"remote:", "remote:..", "remote:no es una url", "remote:/etc/hostname",
                             "remote:file:///etc/hostname", "remote:shield_generic"})
        EXPECT_FALSE(cache.image(QString::fromUtf8(name)).has_value()) << name;
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(cachedFiles().isEmpty());
}

TEST_F(RemoteShieldCacheTest, AnUndecodableDiskFileIsReplacedByTheDownload) {
    server.setRoute("/c.png", {200, "image/png", red});
    RemoteShieldCache cache(dir.path());
    // filePath reports where the cache would store this URL, so the test can plant a truncated
    // non-image file in that place.
    const QString file = *cache.filePath(remote("/c.png").mid(7));
    writeFile(file, "medio archivo");

    // The undecodable file does not count as a hit; the download replaces it with the server's
    // exact bytes.
    EXPECT_TRUE(cache.image(remote("/c.png")).has_value());
    EXPECT_EQ(readFile(file), red);
}

TEST_F(RemoteShieldCacheTest, UrlsDifferingOnlyInReplacedCharactersShareOneDiskEntry) {
    server.setRoute("/a/b.png", {200, "image/png", red});
    EXPECT_TRUE(RemoteShieldCache(dir.path()).image(remote("/a/b.png")).has_value());

    // "/a/b.png" and "/a?b.png" differ only in a character that sanitize turns into "_", so both
    // map to one file and the second lookup is answered from disk.
    EXPECT_TRUE(RemoteShieldCache(dir.path()).image(remote("/a?b.png")).has_value());
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(cachedFiles().size(), 1);
}

TEST_F(RemoteShieldCacheTest, ResourceNamesResolveThroughTheImagesAndNeverTouchTheCache) {
    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath("images"));
    writeFile(resources.path() + "/images/shield_prueba.png", png(Qt::blue));
    // Resource lookups now search this folder, whose images subfolder holds shield_prueba.png.
    p.useResources(resources.path());
    RemoteShieldCache cache(dir.path());

    const std::optional<QImage> shield = cache.image("shield_prueba");
    ASSERT_TRUE(shield.has_value());
    EXPECT_EQ(shield->pixelColor(0, 0), QColor(Qt::blue));
    // An unknown resource name gives nullopt rather than a substitute image.
    EXPECT_FALSE(cache.image("shield_inexistente").has_value()) << "no fallback image here";
    EXPECT_TRUE(cachedFiles().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(RemoteShieldCacheTest, PreloadFetchesOnlyRemoteNamesInTheBackground) {
    server.setRoute("/p.png", {200, "image/png", red});
    RemoteShieldCache cache(dir.path());

    // Only the first name is a downloadable remote name; the resource name and the bare prefix
    // must start nothing.
    cache.preload({remote("/p.png"), "shield_generic", "remote:"});
    // preload runs on the global thread pool; draining it, with a 20 s limit, lets the disk check
    // below run deterministically.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));

    EXPECT_TRUE(QFile::exists(*cache.filePath(remote("/p.png").mid(7))));
    EXPECT_TRUE(cache.image(remote("/p.png")).has_value());
    // The lookup after the preload is served from memory or disk, so the total stays at one
    // request.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(RemoteShieldCacheTest, ReadersOnSeveralThreadsWhileAWriterStores) {
    // The writer stores many entries, most found on disk so that stores come fast enough to grow
    // the map several times under the readers' feet, and a few downloaded.
    constexpr int onDisk = 600;
    constexpr int downloads = 8;
    server.setRoute("/r.png", {200, "image/png", red});
    QStringList names;
    for (int i = 0; i < downloads; ++i) {
        // Each download gets its own shade of red, from 0 to 70, so no two bodies are identical.
        server.setRoute(QStringLiteral("/w%1.png").arg(i), {200, "image/png", png(QColor(i * 10, 0, 0))});
        names << remote(QStringLiteral("/w%1.png").arg(i));
    }
    RemoteShieldCache cache(dir.path());
    for (int i = 0; i < onDisk; ++i) {
        names << remote(QStringLiteral("/d%1.png").arg(i));
        // Planting the file under the URL's cache path lets the writer's lookup for it succeed
        // from disk without a request.
        writeFile(*cache.filePath(names.last().mid(7)), red);
    }
    // Loading the readers' image before any thread starts means every reader lookup should be a
    // hit with red pixels.
    ASSERT_TRUE(cache.image(remote("/r.png")).has_value());

    std::atomic<bool> writing = true;
    std::atomic<int> misses = 0;
    std::vector<std::thread> readers;
    // Two readers look up the same loaded entry over and over until the writer finishes; an empty
    // or wrong-coloured result counts as a miss.
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&, name = remote("/r.png")] {
            // do-while makes each reader look up at least once, even when the writer has already
            // finished.
            do {
                const std::optional<QImage> image = cache.image(name);
                if (!image || image->pixelColor(0, 0) != QColor(Qt::red))
                    ++misses;
            } while (writing);
        });
    // The writer walks 8 downloads and then 600 disk entries, each of which adds an entry that
    // readers are not reading.
    std::thread writer([&] {
        for (const QString& name : names)
            if (!cache.image(name))
                ++misses;
        writing = false;
    });
    writer.join();
    for (std::thread& reader : readers)
        reader.join();

    EXPECT_EQ(misses, 0);
    // One request for "/r.png" plus one per download, 9 in all; the 600 planted files cost none.
    EXPECT_EQ(server.requests().size(), 1 + downloads) << "memory and disk answered every other read";
}

TEST(RemoteShieldCacheSanitize, KeepsLettersDigitsOfAnyScriptAndReplacesEverythingElse) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Letters and digits of any script pass, and so do ".", "-" and "_"; every other code point
    // becomes a single "_". A combining accent stays with its letter, an emoji outside the basic
    // plane becomes one "_" rather than two, and a letter encoded as a surrogate pair is kept
    // whole.
    const Case cases[] = {
        {"https://cdn.example.com/logos/club-1_a.png", "https___cdn.example.com_logos_club-1_a.png"},
        {"http://h/escudo?id=7&v=2#x", "http___h_escudo_id_7_v_2_x"},
        {"Atlético Ñandú", "Atlético_Ñandú"},
        {"Зенит/東京/٣٤", "Зенит_東京_٣٤"},
        {"e\u0301", "e\u0301"},             // decomposed accent stays with its letter
        {"gol\u26bd\U0001F600!", "gol___"}, // one "_" per code point, also outside the basic plane
        {"a\\b\tc%2F..", "a_b_c_2F.."},
        {"\U00010400", "\U00010400"}, // a letter outside the basic plane stays whole
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteShieldCache::sanitize(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;

    // A lone high surrogate is not a complete code point; it becomes one "_" while the following
    // "a" is kept, which gives "_a".
    const QChar lone[] = {QChar(0xD800), QChar('a')};
    EXPECT_EQ(RemoteShieldCache::sanitize(QString(lone, 2)), "_a");
}

TEST(RemoteShieldCacheSanitize, CacheFilesNeverLeaveTheCacheDirectory) {
    QTemporaryDir dir;
    const RemoteShieldCache cache(dir.path());
    // Names that would be empty, or would be the directory itself or its parent, get no path at
    // all.
    for (const char* url : {"", ".", ".."})
        EXPECT_FALSE(cache.filePath(QString::fromUtf8(url)).has_value()) << url;
    // Inputs with slashes or runs of dots still get a path, but every "/" turns into "_", so for
    // example "a/.." becomes "a_.." and stays inside the directory.
    for (const char* url : {"../../etc/passwd", "http://h/../../x", "/abs/path", "...", "a/.."}) {
        const std::optional<QString> file = cache.filePath(QString::fromUtf8(url));
        ASSERT_TRUE(file.has_value()) << url;
        const QFileInfo info(*file);
        // The file's parent directory, made absolute, must be the cache directory itself.
        EXPECT_EQ(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << url;
        EXPECT_FALSE(info.fileName().contains('/')) << url;
    }
}

TEST_F(RemoteShieldCacheTest, DrawingNeverWaitsForABadgeAndHearsWhenItLands) {
    // A stalled route accepts the request and never answers it.
    server.setRoute("/slow.png", LoopbackHttpServer::Route::stalled());
    server.setRoute("/ok.png", {200, "image/png", red});
    server.setRoute("/gone.png", {404, "image/png", {}});
    RemoteShieldCache cache(dir.path());
    quint64 heard = 0;
    // arrivals passes a count on each delivery; the test keeps the latest value and expects 1 once
    // the "/ok.png" image lands.
    const platform::Subscription arrivals = cache.arrivals.subscribe([&](quint64 n) { heard = n; });

    // A server that never answers costs the caller nothing.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(cache.imageIfReady(remote("/slow.png")).has_value());
    EXPECT_FALSE(cache.imageIfReady(remote("/ok.png")).has_value());
    // Both calls return at once, in under 200 ms, while their downloads carry on elsewhere.
    EXPECT_LT(clock.elapsed(), 200);

    // Only "/ok.png" can land, since "/slow.png" never answers, so the count should stop at 1.
    ASSERT_TRUE(waitUntil([&] { return heard == 1; }));
    const auto landed = cache.imageIfReady(remote("/ok.png"));
    ASSERT_TRUE(landed.has_value());
    EXPECT_EQ(landed->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(server.requestCount("/ok.png"), 1);
    EXPECT_TRUE(QFile::exists(*cache.filePath(remote("/ok.png").mid(7))))
        << "same disk layout as a blocking lookup";

    // A missing badge is asked for once per back-off, however often the view redraws.
    EXPECT_FALSE(cache.imageIfReady(remote("/gone.png")).has_value());
    ASSERT_TRUE(waitUntil([&] { return server.requestCount("/gone.png") == 1; }));
    // A predicate that never holds simply lets 100 ms of real time pass, so any stray request has
    // time to reach the server.
    waitUntil([] { return false; }, 100);
    // Twenty redraws within the back-off must not start a new request.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(cache.imageIfReady(remote("/gone.png")).has_value());
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.requestCount("/gone.png"), 1);
    // A failed fetch does not fire arrivals; only the earlier success did.
    EXPECT_EQ(heard, 1u);

    // Moving the clock on by the full back-off lets the next lookup start a second request.
    p.advance(RemoteShieldCache::retryAfterSeconds);
    EXPECT_FALSE(cache.imageIfReady(remote("/gone.png")).has_value());
    EXPECT_TRUE(waitUntil([&] { return server.requestCount("/gone.png") == 2; }));

    // Resource shields come straight from the images, as before.
    EXPECT_EQ(cache.imageIfReady("shield_que_no_existe"), std::nullopt);
}
