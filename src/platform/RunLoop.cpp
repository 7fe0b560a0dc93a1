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
        QObject::connect(timer_, &QTimer::timeout, timer_, [shared, firing = firing_] {
            auto keep = shared;
            ++*firing;
            (*keep)();
            --*firing;
        });
        timer_->start();
    }

    ~QtTimer() override {
        if (!timer_)
            return;
        timer_->stop();
        // Inside its own call the timer is still running the callback: the loop frees it once
        // that returns. Anywhere else it goes now, since a handle dropped after the loop has
        // ended (or the application is gone) would never see a later turn of it.
        if (*firing_ > 0)
            timer_->deleteLater();
        else
            delete timer_.data();
    }

private:
    QPointer<QTimer> timer_;
    std::shared_ptr<int> firing_ = std::make_shared<int>(0); // calls of the callback under way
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
