/*
 * Checks when the launcher starts the bundled service. With a loopback base URL where nothing
 * answers, it spawns the program and settles true; if a loopback service already answers health,
 * it spawns nothing; with a non-loopback URL it neither checks nor spawns; and with a missing
 * program it settles false and logs once. Tests wait on start's completion callback with waitUntil
 * against the virtual platform. The child's lifetime follows the launcher object, which a signal-0
 * probe checks after the launcher's scope ends.
 */
#include "live/VelarionClient.h"
#include "shell/BundledServiceLauncher.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"

#include <QTcpServer>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace {

quint16 freePort() {
    // Listening on port 0 lets the system pick a free port; the probe closes on return, so the
    // client is pointed at a port nothing listens on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool processAlive(qint64 pid) {
    // Signal 0 only tests whether the process exists; the pid > 0 guard keeps kill off pid 0 and
    // negative values, which address process groups.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

std::optional<VelarionResult<HealthResponse>> health(const VelarionClient& client) {
    std::optional<VelarionResult<HealthResponse>> result;
    client.health([&](auto r) { result = std::move(r); });
    // health answers asynchronously; if no callback comes within 10000 ms the optional stays
    // empty.
    waitUntil([&] { return result.has_value(); }, 10000);
    return result;
}

} // namespace

#ifdef TRIBUNEX_ZUV_PROGRAM
TEST(BundledServiceLauncher, StartsTheBundledServiceWhenNothingAnswersAndEndsItWithTheProgram) {
    VirtualPlatform p;
    const VelarionClient client(VelarionConfig{
        QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(freePort())), "riw_oo5dkprsdm_ucjkun_bztzx"});
    std::optional<bool> settled;
    qint64 pid = 0;
    {
        BundledServiceLauncher launcher(client, QStringLiteral(TRIBUNEX_ZUV_PROGRAM));
        launcher.start([&](bool ok) { settled = ok; });
        // start settles once it has decided, here after it has launched the program.
        ASSERT_TRUE(waitUntil([&] { return settled.has_value(); }, 10000));
        EXPECT_TRUE(*settled);
        ASSERT_TRUE(launcher.startedChild());
        pid = launcher.childPid();

        // The child answers on the configured port once it has bound it.
        std::optional<VelarionResult<HealthResponse>> answer;
        // The child may not have bound the port yet, so health is retried until one call succeeds.
        ASSERT_TRUE(waitUntil(
            [&] {
                answer = health(client);
                return answer && answer->ok();
            },
            10000));
        EXPECT_EQ(answer->value().status, "ok");
        EXPECT_TRUE(p.log.lines().filter("[Tribunex] Servicio de datos propio arrancado").size() == 1);
    }
    // The launcher was destroyed at the end of the block above, which must take the child with it.
    EXPECT_FALSE(processAlive(pid)) << "the service outlived the launcher";
}
#endif

TEST(BundledServiceLauncher, LeavesAServiceThatAnswersAndRemoteDeploymentsAlone) {
    VirtualPlatform p;
    LoopbackHttpServer running;
    running.setRoute("/api/health", {200, "application/json", R"({"status":"ok","version":"9"})"});
    const VelarionClient local(VelarionConfig{running.url("/api"), "k"});
    std::optional<bool> settled;
    BundledServiceLauncher launcher(local, QStringLiteral("/nonexistent/tribunex-zuv"));
    launcher.start([&](bool ok) { settled = ok; });
    ASSERT_TRUE(waitUntil([&] { return settled.has_value(); }));
    EXPECT_TRUE(*settled);
    EXPECT_FALSE(launcher.startedChild());
    // Exactly one health probe decided that the running service was enough.
    EXPECT_EQ(running.requestCount("/api/health"), 1);

    // A deployment on another machine is never health-checked from here, nor replaced.
    const VelarionClient remote(VelarionConfig{QUrl("https://zuv.example.org/api"), "k"});
    BundledServiceLauncher remoteLauncher(remote, QStringLiteral("/nonexistent/tribunex-zuv"));
    std::optional<bool> remoteSettled;
    remoteLauncher.start([&](bool ok) { remoteSettled = ok; });
    // No wait is needed: for a remote URL the callback runs before start returns.
    EXPECT_EQ(remoteSettled, true);
    EXPECT_FALSE(remoteLauncher.startedChild());

    for (const char* url :
         {"http://127.0.0.1:1/api", "http://127.8.9.10/api", "http://localhost:5/api", "http://[::1]:5/api"})
        EXPECT_TRUE(BundledServiceLauncher::isLoopback(QUrl(url))) << url;
    // A private LAN address is not loopback, and neither is a name that merely begins with
    // localhost.
    for (const char* url :
         {"https://zuv.example.org/api", "http://192.168.1.2/api", "http://localhost.example/api"})
        EXPECT_FALSE(BundledServiceLauncher::isLoopback(QUrl(url))) << url;
}

TEST(BundledServiceLauncher, AMissingProgramIsLoggedNotFatal) {
    VirtualPlatform p;
    const VelarionClient client(
        VelarionConfig{QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(freePort())), "k"});
    BundledServiceLauncher launcher(client, QStringLiteral("/nonexistent/tribunex-zuv"));
    std::optional<bool> settled;
    launcher.start([&](bool ok) { settled = ok; });
    ASSERT_TRUE(waitUntil([&] { return settled.has_value(); }));
    // A program that cannot be started settles false and is logged once, and the test still runs
    // to the end.
    EXPECT_FALSE(*settled);
    EXPECT_FALSE(launcher.startedChild());
    EXPECT_EQ(p.log.lines().filter("[Tribunex] No se pudo arrancar el servicio de datos propio").size(), 1);
}
