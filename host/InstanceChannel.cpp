#include "host/InstanceChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/base/Log.h"

namespace host {

InstanceChannel::InstanceChannel(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::isPrivateFolder(const QString& folder) {
    struct stat info {};
    if (folder.isEmpty() || ::lstat(folder.toLocal8Bit().constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool InstanceChannel::peerIsThisUser(int socketDescriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid();
}

QString InstanceChannel::defaultName() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!isPrivateFolder(folder)) {
        // Without a runtime folder (a bare session), a folder of our own, which must turn out to
        // be ours and private: one planted by someone else is refused, not used.
        folder = QStringLiteral("/tmp/taxi-passenger-%1").arg(::geteuid());
        ::mkdir(folder.toLocal8Bit().constData(), 0700);
        if (!isPrivateFolder(folder)) {
            base::log("InstanceChannel: no private folder for the single-instance socket (",
                      folder.toStdString(), " is not this user's alone); the channel is off");
            return {};
        }
    }
    // Per installed program: two builds of the app (two checkouts) stay apart.
    const QByteArray program = QCoreApplication::applicationFilePath().toUtf8();
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(program, QCryptographicHash::Sha1).toHex().left(12));
    return QStringLiteral("%1/taxi-passenger-%2.sock").arg(folder, tag);
}

InstanceChannel::Handed InstanceChannel::sendToRunning(const QString& url, int timeoutMs) const {
    if (path_.isEmpty()) return Handed::NoneRunning;
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(timeoutMs)) return Handed::NoneRunning;
    if (!peerIsThisUser(static_cast<int>(socket.socketDescriptor()))) {
        base::log("InstanceChannel: the socket ", path_.toStdString(),
                  " belongs to another user; nothing sent");
        return Handed::NoneRunning;
    }
    const QByteArray line = url.toUtf8();
    if (line.size() > kMaxUrlBytes || line.contains('\n')) {
        base::log("InstanceChannel: an address of ", line.size(),
                  " bytes cannot be handed to the running app; dropped");
        return Handed::Refused;
    }
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return Handed::NoneRunning;
    // The running app answers once it has the address, so the second start may quit.
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
    if (answer.startsWith("ok")) return Handed::Taken;
    base::log("InstanceChannel: the running app refused the address; dropped");
    return Handed::Refused;
}

bool InstanceChannel::listen(UrlHandler handler) {
    if (path_.isEmpty()) return false;
    // A running app keeps its channel (listening with access options would silently replace
    // its socket, so ask first); a socket left behind by one that crashed is taken over.
    {
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(500)) return false;
    }
    QLocalServer::removeServer(path_);
    handler_ = std::move(handler);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
                base::log("InstanceChannel: a connection from another user; closed");
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
            readLines(socket);  // what came with the connection
        }
    });
    return true;
}

// Every whole line is an address. A line that grows past the cap is refused, the sender told
// so, and the connection closed.
void InstanceChannel::readLines(QLocalSocket* socket) {
    const auto refuse = [socket] {
        base::log("InstanceChannel: an address longer than ", kMaxUrlBytes,
                  " bytes from a later start; refused");
        socket->write("refused\n");
        socket->flush();
        socket->disconnectFromServer();
    };
    for (;;) {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxUrlBytes) refuse();
            return;
        }
        const QByteArray line = socket->readLine(kMaxUrlBytes + 2);
        if (!line.endsWith('\n')) return refuse();
        const QString url = QString::fromUtf8(line).trimmed();
        socket->write("ok\n");
        socket->flush();
        if (!url.isEmpty() && handler_) handler_(url);
    }
}

}  // namespace host
