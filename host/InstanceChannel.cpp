#include "host/InstanceChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/base/AppFolders.h"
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
    // Per data folder: whatever program is started on the same stores reaches the app that runs
    // on them, while runs on stores of their own (a test's, a benchmark's) stay apart.
    std::error_code failed;
    std::filesystem::path data =
        std::filesystem::weakly_canonical(base::AppFolders::userData(), failed);
    if (failed) data = base::AppFolders::userData().lexically_normal();
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(data.string()), QCryptographicHash::Sha1)
            .toHex()
            .left(12));
    return QStringLiteral("%1/taxi-passenger-%2.sock").arg(folder, tag);
}

InstanceChannel::Handed InstanceChannel::sendToRunning(const QString& url, int timeoutMs) const {
    if (path_.isEmpty()) return Handed::NoneRunning;
    const FdCloser socket{connectTo(path_)};
    if (socket.fd < 0) return Handed::NoneRunning;
    if (!peerIsThisUser(socket.fd)) {
        base::logImportant("InstanceChannel: the socket ", path_.toStdString(),
                           " belongs to another user; nothing sent");
        return Handed::NoneRunning;
    }
    const QByteArray line = url.toUtf8();
    if (line.size() > kMaxUrlBytes || line.contains('\n')) {
        base::logImportant("InstanceChannel: an address of ", line.size(),
                           " bytes cannot be handed to the running app; dropped");
        return Handed::Refused;
    }
    // An app runs on these stores: from here on this start never becomes a second one.
    if (!sendAll(socket.fd, line + '\n', timeoutMs)) {
        base::logImportant("InstanceChannel: the running app did not take the address; dropped");
        return Handed::Refused;
    }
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
    base::logImportant("InstanceChannel: the running app refused the address; dropped");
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
    connect(incoming_.get(), &QSocketNotifier::activated, this, [this] { acceptSome(); });
    return true;
}

// A few at a time: more waiting wake the notifier again, after the loop has turned.
void InstanceChannel::acceptSome() {
    for (std::size_t taken = 0; taken < kMaxConnections; ++taken) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        if (!peerIsThisUser(fd)) {
            base::logImportant("InstanceChannel: a connection from another user; closed");
            continue;  // closed with `connection`
        }
        if (connections_.size() >= kMaxConnections) dropOldest();
        connection->order = accepted_++;
        connection->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection->readable.get(), &QSocketNotifier::activated, this,
                [this, fd] { readFrom(fd); });
        connections_[fd] = std::move(connection);
        readFrom(fd);  // what came with the connection
    }
}

void InstanceChannel::dropOldest() {
    const auto oldest = std::min_element(
        connections_.begin(), connections_.end(),
        [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    if (oldest == connections_.end()) return;
    base::log("InstanceChannel: a connection that sent no whole address; closed for a new one");
    connections_.erase(oldest);
}

// The first line is the later start's address (empty without one); it is answered without
// waiting (a fresh connection's buffer takes a few bytes at once) and the connection closed, so
// nothing more is read from it. A line that grows past the cap is refused the same way.
void InstanceChannel::readFrom(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    Connection& connection = *found->second;
    for (;;) {
        char buffer[16 * 1024];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
        if (n <= 0) break;                                               // the peer went
        connection.pending.append(buffer, n);
        const qsizetype end = connection.pending.indexOf('\n');
        const qsizetype length = end < 0 ? connection.pending.size() : end;
        if (length > kMaxUrlBytes) {
            base::logImportant("InstanceChannel: an address longer than ", kMaxUrlBytes,
                               " bytes from a later start; refused");
            ::send(fd, "refused\n", 8, MSG_NOSIGNAL | MSG_DONTWAIT);
            break;
        }
        if (end < 0) continue;
        const QString url = QString::fromUtf8(connection.pending.left(end)).trimmed();
        ::send(fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
        connections_.erase(found);
        if (url.isEmpty()) {
            base::log("InstanceChannel: a later start without an address");
        } else {
            base::log("InstanceChannel: a later start handed an address of ", url.size(),
                      " characters");
        }
        if (handler_) handler_(url);
        return;
    }
    connections_.erase(fd);
}

}  // namespace host
