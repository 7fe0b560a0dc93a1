/*
 * Tests the upstream configuration parser and file reader. Well-formed text with # and ; comments
 * gives a key, URL and daily limit, and an empty section gives a disabled config with the default
 * URL and a limit of 100. Every rejected text must start its error with the key, section or line
 * it blames, followed by a colon. A missing file is a disabled config, while an oversized file or
 * a directory is an error.
 */
#include "service/UpstreamConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UpstreamConfig, ReadsTheThreeKeysAndRefusesAnythingElseNamingTheKey) {
    const auto good = UpstreamConfig::parse("# Tribunex\n[upstream]\nkey = abc123\n"
                                            "url = http://127.0.0.1:9000/v3\n; limit of a paid plan\n"
                                            "daily_limit = 7500\n");
    ASSERT_TRUE(good) << good.error().description.toStdString();
    EXPECT_EQ(good->key, QStringLiteral("abc123"));
    EXPECT_EQ(good->url, QStringLiteral("http://127.0.0.1:9000/v3"));
    EXPECT_EQ(good->dailyLimit, 7500);
    EXPECT_TRUE(good->isEnabled());

    const auto defaults = UpstreamConfig::parse("[upstream]\n");
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->isEnabled());
    EXPECT_EQ(defaults->url, QString::fromLatin1(UpstreamConfig::defaultUrl));
    EXPECT_EQ(defaults->dailyLimit, 100);

    struct Case {
        const char* text;
        const char* namedKey;
    };
    // The blamed name is the dotted section.key for a bad value or unknown key, the bare section
    // or key for a misplaced one, and "línea N" for a line that does not parse.
    for (const Case c : {
             Case{"[upstream]\nkey = two words\n", "upstream.key"},
             Case{"[upstream]\nkey =\n", "upstream.key"},
             Case{"[upstream]\nurl = ftp://example.org\n", "upstream.url"},
             Case{"[upstream]\nurl = https://example.org/?key=1\n", "upstream.url"},
             Case{"[upstream]\nurl = https://\n", "upstream.url"},
             Case{"[upstream]\ndaily_limit = cien\n", "upstream.daily_limit"},
             Case{"[upstream]\ndaily_limit = 0\n", "upstream.daily_limit"},
             Case{"[upstream]\ndaily_limit = -5\n", "upstream.daily_limit"},
             Case{"[upstream]\ntoken = abc\n", "upstream.token"},
             Case{"[proveedor]\nkey = abc\n", "proveedor"},
             Case{"key = abc\n", "key"},
             Case{"[upstream]\nkey abc\n", "línea 2"},
             Case{"[upstream\n", "línea 1"},
         }) {
        const auto result = UpstreamConfig::parse(c.text);
        ASSERT_FALSE(result) << c.text;
        EXPECT_TRUE(result.error().description.startsWith(QString::fromUtf8(c.namedKey) + QStringLiteral(":")))
            << c.text << " → " << result.error().description.toStdString();
    }
}

TEST(UpstreamConfig, AMissingFileIsNoKeyAndAnUnreadableOneIsAnError) {
    QTemporaryDir dir;
    const auto missing = UpstreamConfig::readFile(dir.filePath(QStringLiteral("tribunex-zuv.conf")));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->isEnabled());

    QFile file(dir.filePath(QStringLiteral("big.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A single comment line, valid as text, so only its 100 KiB size can cause the refusal.
    file.write(QByteArray(100 * 1024, '#'));
    file.close();
    EXPECT_FALSE(UpstreamConfig::readFile(file.fileName()));
    EXPECT_FALSE(UpstreamConfig::readFile(dir.path())) << "a folder is no configuration";
}
