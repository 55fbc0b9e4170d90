#include "host/InstanceChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "platform/base/Log.h"

namespace host {

namespace {

// The socket's address, or false when the path does not fit in one.
bool addressOf(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = path.toLocal8Bit();
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path)
        return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// A socket connected to the one at `path`, or -1 when nothing listens there.
int connectTo(const QString& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether `fd` becomes ready for `events` within `timeoutMs`.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd watched{fd, events, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Writes all of `bytes`, each part within `timeoutMs`; false when the other end went.
bool sendAll(int fd, const QByteArray& bytes, int timeoutMs) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, timeoutMs)) return false;
        } else {
            return false;
        }
    }
    return true;
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

InstanceChannel::InstanceChannel(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {}

InstanceChannel::Connection::~Connection() {
    readable.reset();
    if (fd >= 0) ::close(fd);
}

InstanceChannel::~InstanceChannel() {
    connections_.clear();
    if (listener_ >= 0) {
        incoming_.reset();
        ::close(listener_);
        ::unlink(path_.toLocal8Bit().constData());
    }
}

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
    const FdCloser socket{connectTo(path_)};
    if (socket.fd < 0) return Handed::NoneRunning;
    if (!peerIsThisUser(socket.fd)) {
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
    if (!sendAll(socket.fd, line + '\n', timeoutMs)) return Handed::NoneRunning;
    // The running app answers once it has the address, so the second start may quit.
    QByteArray answer;
    while (!answer.contains('\n') && waitFor(socket.fd, POLLIN, timeoutMs)) {
        char buffer[64];
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) break;
        answer.append(buffer, n);
    }
    if (answer.startsWith("ok")) return Handed::Taken;
    base::log("InstanceChannel: the running app refused the address; dropped");
    return Handed::Refused;
}

bool InstanceChannel::listen(UrlHandler handler) {
    if (path_.isEmpty() || listener_ >= 0) return false;
    // A running app keeps its channel; a socket left behind by one that crashed is taken over.
    if (const FdCloser probe{connectTo(path_)}; probe.fd >= 0) return false;
    sockaddr_un address;
    if (!addressOf(path_, address)) return false;
    const QByteArray file = path_.toLocal8Bit();
    ::unlink(file.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Only this user may connect (the folder is private as well).
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(file.constData(), 0600) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    listener_ = fd;
    handler_ = std::move(handler);
    incoming_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(incoming_.get(), &QSocketNotifier::activated, this, [this] { acceptAll(); });
    return true;
}

void InstanceChannel::acceptAll() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        if (!peerIsThisUser(fd)) {
            base::log("InstanceChannel: a connection from another user; closed");
            continue;  // closed with `connection`
        }
        connection->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection->readable.get(), &QSocketNotifier::activated, this,
                [this, fd] { readFrom(fd); });
        connections_[fd] = std::move(connection);
        readFrom(fd);  // what came with the connection
    }
}

void InstanceChannel::readFrom(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    Connection& connection = *found->second;
    bool ended = false;
    for (;;) {
        char buffer[16 * 1024];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            connection.pending.append(buffer, n);
            if (!readLines(connection)) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (ended) connections_.erase(fd);
}

// Every whole line is an address. A line that grows past the cap is refused, the sender told
// so, and the connection closed.
bool InstanceChannel::readLines(Connection& connection) {
    const int fd = connection.fd;
    for (;;) {
        const qsizetype end = connection.pending.indexOf('\n');
        const qsizetype length = end < 0 ? connection.pending.size() : end;
        if (length > kMaxUrlBytes) {
            base::log("InstanceChannel: an address longer than ", kMaxUrlBytes,
                      " bytes from a later start; refused");
            sendAll(fd, "refused\n", 100);
            connections_.erase(fd);
            return false;
        }
        if (end < 0) return true;
        const QString url = QString::fromUtf8(connection.pending.left(end)).trimmed();
        connection.pending.remove(0, end + 1);
        sendAll(fd, "ok\n", 100);
        if (!url.isEmpty() && handler_) handler_(url);
        // The handler may have ended the channel's connections (a window closing): look again.
        if (connections_.find(fd) == connections_.end()) return false;
    }
}

}  // namespace host
