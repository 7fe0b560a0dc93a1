#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

// Runs the real Qt event loop until `done` holds or `timeoutMs` have passed; true when it held.
// For replies of a real server on loopback, which arrive through the Qt loop whatever the
// virtual run loop says; timers of our own are still moved by VirtualRunLoop::advance.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
