#include "platform/RunLoop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace platform {

namespace {

RunLoop* installedLoop = nullptr;

class QtTimer final : public Timer {
public:
    QtTimer(double seconds, bool repeats, std::function<void()> callback) : timer_(new QTimer) {
        timer_->setSingleShot(!repeats);
        timer_->setInterval(static_cast<int>(std::lround(seconds * 1000.0)));
        // Sub-second animation timers want their period, not the coarse 5 % slack.
        if (seconds < 1.0)
            timer_->setTimerType(Qt::PreciseTimer);
        // The callback may destroy this handle while it runs: keep it alive for the call.
        auto shared = std::make_shared<std::function<void()>>(std::move(callback));
        QObject::connect(timer_, &QTimer::timeout, timer_, [shared] {
            auto keep = shared;
            (*keep)();
        });
        timer_->start();
    }

    ~QtTimer() override {
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
        }
    }

private:
    QPointer<QTimer> timer_;
};

} // namespace

RunLoop& RunLoop::shared() {
    static QtRunLoop qtLoop;
    return installedLoop ? *installedLoop : qtLoop;
}

RunLoop* RunLoop::install(RunLoop* loop) {
    RunLoop* previous = installedLoop;
    installedLoop = loop;
    return previous;
}

void runAfter(double seconds, std::function<void()> task) {
    // The timer holds its own handle until it fires; firing lets go of both.
    auto handle = std::make_shared<TimerHandle>();
    *handle = RunLoop::shared().schedule(seconds, false, [handle, task = std::move(task)] {
        TimerHandle done = std::move(*handle);
        task();
    });
}

TimerHandle QtRunLoop::schedule(double seconds, bool repeats, std::function<void()> callback) {
    return std::make_unique<QtTimer>(seconds, repeats, std::move(callback));
}

void QtRunLoop::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

} // namespace platform
