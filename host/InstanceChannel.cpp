#include "host/InstanceChannel.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace host {

namespace {
// An address is a line; anything longer than this is not one of ours.
constexpr qint64 kMaxUrlBytes = 64 * 1024;
}  // namespace

InstanceChannel::InstanceChannel(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultName() {
    // Per user and per installed program: two builds of the app (two checkouts) stay apart.
    const QByteArray program = QCoreApplication::applicationFilePath().toUtf8();
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(program, QCryptographicHash::Sha1).toHex().left(12));
    return QStringLiteral("taxi-passenger-%1-%2").arg(getuid()).arg(tag);
}

bool InstanceChannel::sendToRunning(const QString& url, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(url.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The running app answers once it has the address, so the second start may quit.
    if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.readAll().startsWith("ok");
}

bool InstanceChannel::listen(UrlHandler handler) {
    // A running app keeps its channel (listening with access options would silently replace
    // its socket, so ask first); a socket left behind by one that crashed is taken over.
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) return false;
    }
    QLocalServer::removeServer(name_);
    handler_ = std::move(handler);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() > kMaxUrlBytes) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine()) return;
                const QString url = QString::fromUtf8(socket->readLine()).trimmed();
                socket->write("ok\n");
                socket->flush();
                if (!url.isEmpty() && handler_) handler_(url);
            });
        }
    });
    return true;
}

}  // namespace host
