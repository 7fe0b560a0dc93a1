#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>

// One running Tribunex per user session. The first one listens on a socket in the user's
// private runtime directory; a later launch finds it there, asks it to open the preferences
// and ends.
class SingleInstance {
public:
    // `socketPath`: where the running instance listens (defaultSocketPath() for the program).
    explicit SingleInstance(QString socketPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another instance runs and took the request (this one should then end).
    bool forwardToRunning(const QByteArray& request, int timeoutMs = 1000) const;
    // Becomes the running instance; `onRequest` runs on the main thread for every request
    // a later launch sends. False when the socket cannot be made.
    bool listen(std::function<void(const QByteArray&)> onRequest);

    static QString defaultSocketPath();
    static inline const QByteArray preferencesRequest = QByteArrayLiteral("preferencias");

private:
    QString socketPath_;
    std::unique_ptr<QLocalServer> server_;
};
