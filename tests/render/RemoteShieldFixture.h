#pragma once

#include "support/LoopbackHttpServer.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Remote team badges in tests: RemoteShieldCache::shared() keeps what it downloads in the
// user's caches directory, so every program that lets it download points that directory at a
// scratch one for the whole run. Register once per test program, in any one of its files:
//   const auto* const scratch = ::testing::AddGlobalTestEnvironment(new ScratchCachesDirectory);
class ScratchCachesDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<QTemporaryDir>();
        previous_ = qgetenv("XDG_CACHE_HOME");
        hadPrevious_ = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", dir_->path().toLocal8Bit());
    }
    void TearDown() override {
        if (hadPrevious_)
            qputenv("XDG_CACHE_HOME", previous_);
        else
            qunsetenv("XDG_CACHE_HOME");
        dir_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

// A badge a server can hand out: one colour all over, as PNG bytes.
inline QByteArray solidPng(const QColor& color, int side = 8) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A loopback route that answers with such a badge.
inline LoopbackHttpServer::Route badgeRoute(const QColor& color) {
    LoopbackHttpServer::Route route;
    route.contentType = "image/png";
    route.body = solidPng(color);
    return route;
}
