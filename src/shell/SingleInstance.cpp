#include "shell/SingleInstance.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QLocalSocket>

SingleInstance::SingleInstance(QString socketPath) : socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
    // The private 0700 directory: nobody else can reach the socket, nor plant one there.
    return platform::privateTemporaryDirectory() + QStringLiteral("/instance");
}

bool SingleInstance::forwardToRunning(const QByteArray& request, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance answers once it has the request, so this launch can end knowing so.
    return socket.waitForReadyRead(timeoutMs) && socket.readAll().startsWith("ok");
}

bool SingleInstance::listen(std::function<void(const QByteArray&)> onRequest) {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered on it (forwardToRunning came first): a socket file left by a killed run.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) {
        platform::log(QStringLiteral("[Tribunex] no se pudo escuchar en ") + socketPath_ +
                      QStringLiteral(": ") + server_->errorString());
        server_.reset();
        return false;
    }
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, onRequest] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, onRequest] {
                if (!socket->canReadLine())
                    return;
                const QByteArray request = socket->readLine(256).trimmed();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                if (onRequest)
                    onRequest(request);
            });
        }
    });
    return true;
}
