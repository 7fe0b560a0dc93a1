#include "shell/SingleInstance.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

TEST(SingleInstance, ASecondLaunchHandsItsRequestToTheRunningOneAndEnds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance"));

    // Nobody runs yet: the launch goes on by itself.
    EXPECT_FALSE(SingleInstance(path).forwardToRunning(SingleInstance::preferencesRequest, 200));

    SingleInstance running(path);
    QList<QByteArray> requests;
    ASSERT_TRUE(running.listen([&](const QByteArray& request) { requests.append(request); }));

    // The second launch is another process; here a thread, so that this one can answer.
    auto second = std::async(std::launch::async, [path] {
        return SingleInstance(path).forwardToRunning(SingleInstance::preferencesRequest, 5000);
    });
    ASSERT_TRUE(
        waitUntil([&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(second.get());
    EXPECT_EQ(requests, QList<QByteArray>{SingleInstance::preferencesRequest});
}

TEST(SingleInstance, ASocketLeftByAKilledRunDoesNotStopTheNextOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance"));
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(SingleInstance(path).forwardToRunning(SingleInstance::preferencesRequest, 200));
    SingleInstance next(path);
    EXPECT_TRUE(next.listen({}));
}
