#include "platform/desktop/SingleInstance.h"

#include "base/log/Log.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace tavix::desktop {

namespace {

// How long a launch waits for the running instance to answer the connection or take the message; a
// running instance serves it from its event loop at once, so this only bounds a hung one.
constexpr int kHandshakeTimeoutMs = 2000;
// The longest message read from a client: anything longer is no reopen request.
constexpr qint64 kMaxMessageBytes = 64;

}  // namespace

QString SingleInstance::defaultSocketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("tavix-%1.socket").arg(getuid()));
}

std::expected<std::unique_ptr<SingleInstance>, std::string> SingleInstance::claim(const QString& socketPath, Role* role,
                                                                                  Reopen* reopened) {
    {
        QLocalSocket client;
        client.connectToServer(socketPath);
        if (client.waitForConnected(kHandshakeTimeoutMs)) {
            client.write(kReopenMessage);
            client.flush();
            client.waitForBytesWritten(kHandshakeTimeoutMs);
            // The answer comes once the running instance's event loop has served the request.
            QByteArray answer;
            while (answer.size() < kMaxMessageBytes && client.waitForReadyRead(kHandshakeTimeoutMs))
                answer += client.read(kMaxMessageBytes - answer.size());
            client.disconnectFromServer();
            *role = Role::secondary;
            if (reopened)
                *reopened = answer == kShownAnswer       ? Reopen::shown
                            : answer == kRecordingAnswer ? Reopen::recording
                                                         : Reopen::unanswered;
            return nullptr;
        }
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        // Nobody answered, so the socket is a leftover of an instance that is gone.
        QLocalServer::removeServer(socketPath);
        if (!server->listen(socketPath))
            return std::unexpected("cannot listen on " + socketPath.toStdString() + ": " +
                                   server->errorString().toStdString());
        TAVIX_LOG("app", notice, "took over the instance socket %s left behind", socketPath.toUtf8().constData());
    }
    *role = Role::primary;
    return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(server), socketPath));
}

SingleInstance::SingleInstance(std::unique_ptr<QLocalServer> server, QString socketPath)
    : server_(std::move(server)), socketPath_(std::move(socketPath)) {
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::serveNextConnection);
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
    if (server_ && server_->isListening()) server_->close();
}

void SingleInstance::serveNextConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray bytes = socket->read(kMaxMessageBytes);
            if (bytes != kReopenMessage) {
                TAVIX_LOG("app", notice, "ignored %lld bytes on the instance socket", qlonglong(bytes.size()));
            } else if (!reopenHandler_) {
                TAVIX_LOG("app", notice, "a second launch asked for the window; nothing shows it");
            } else {
                socket->write(reopenHandler_() == Reopen::recording ? kRecordingAnswer : kShownAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace tavix::desktop
