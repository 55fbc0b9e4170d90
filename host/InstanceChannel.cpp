#include "host/InstanceChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/base/Log.h"

namespace host {

namespace {

// The abstract socket address named `name`, and its length; 0 when the name does not fit.
socklen_t addressOf(const QString& name, sockaddr_un& address) {
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path)
        return 0;
    address = {};
    address.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace: no file is made for it.
    std::memcpy(address.sun_path + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                  static_cast<std::size_t>(bytes.size()));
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

// A socket connected to the one named `name`, without waiting: -1 with errno ECONNREFUSED when
// nothing listens there, EAGAIN when the listener takes no more connections (its queue is full).
int connectTo(const QString& name) {
    sockaddr_un address;
    const socklen_t length = addressOf(name, address);
    if (length == 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int connected;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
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

// What became of a line written to the running app.
enum class Reply {
    Ok,
    Refused,
    NotTaken,      // the app took no more of the line for a while
    Silent,        // the whole line is with the app, but its answer did not come in time
    DroppedUnread  // the app closed the connection before the line was read
};

// Writes `line` and reads the running app's answer to it.
Reply handOver(int fd, const QByteArray& line, int answerMs) {
    if (!sendAll(fd, line, answerMs)) {
        // A closed connection is one the app dropped; a full one, an app that took no bytes.
        return errno == EPIPE || errno == ECONNRESET ? Reply::DroppedUnread : Reply::NotTaken;
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!waitFor(fd, POLLIN, answerMs)) return Reply::Silent;
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) break;
        answer.append(buffer, n);
    }
    if (answer.startsWith("ok")) return Reply::Ok;
    return answer.isEmpty() ? Reply::DroppedUnread : Reply::Refused;
}

}  // namespace

InstanceChannel::InstanceChannel(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

InstanceChannel::Connection::~Connection() {
    readable.reset();
    if (fd >= 0) ::close(fd);
}

InstanceChannel::~InstanceChannel() {
    close();
}

void InstanceChannel::close() {
    connections_.clear();
    if (listener_ < 0) return;
    incoming_.reset();
    ::close(listener_);
    listener_ = -1;
    handler_ = nullptr;
}

bool InstanceChannel::peerIsThisUser(int socketDescriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid();
}

QString InstanceChannel::nameFor(dev_t device, ino_t inode) {
    return QStringLiteral("taxi-passenger/%1/%2:%3")
        .arg(::geteuid())
        .arg(static_cast<qulonglong>(device), 0, 16)
        .arg(static_cast<qulonglong>(inode), 0, 16);
}

InstanceChannel::Handed InstanceChannel::sendToRunning(
    const QString& url, int comingUpMs, int answerMs, const std::function<bool()>& takeOver) const {
    const QByteArray line = url.toUtf8();
    if (line.size() > kMaxUrlBytes || line.contains('\n')) {
        base::logImportant(base::Log::Important::Channel, "InstanceChannel: an address of ",
                           line.size(), " bytes cannot be handed to the running app; dropped");
        return Handed::Refused;
    }
    // Another process holds the data folder, most likely the app, which may still be coming up:
    // its channel is tried for a while. From here on this start never becomes a second app.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(comingUpMs);
    std::string problem = name_.isEmpty() ? "no channel" : "nothing listens on the app's channel";
    bool otherUsers = false;
    bool droppedBefore = false;
    while (!name_.isEmpty()) {
        const FdCloser socket{connectTo(name_)};
        const bool othersListen = socket.fd >= 0 && !peerIsThisUser(socket.fd);
        if (socket.fd < 0 || othersListen) {
            if (othersListen || errno == EAGAIN) {
                otherUsers = othersListen;
                problem = othersListen
                              ? "another user's process listens on the app's channel"
                              : "the app's channel takes no connections (the app does not answer)";
            }
            // No app of ours answers there, not yet or no more: the app that had the folder may
            // have ended (its last saves done), whatever holds the name since.
            if (takeOver && takeOver()) {
                base::log(
                    "InstanceChannel: the app that ran on these stores has ended; this "
                    "start is the app");
                return Handed::TookOver;
            }
        } else {
            switch (handOver(socket.fd, line + '\n', answerMs)) {
                case Reply::Ok:
                    return Handed::Taken;
                case Reply::Refused:
                    base::logImportant(
                        base::Log::Important::Channel,
                        "InstanceChannel: the running app refused the address; dropped");
                    return Handed::Refused;
                case Reply::NotTaken:
                    base::logImportant(
                        base::Log::Important::Channel,
                        "InstanceChannel: the running app did not take the address; dropped");
                    return Handed::Refused;
                case Reply::Silent:
                    base::log(
                        "InstanceChannel: the address was handed to the running app, which "
                        "has not confirmed it yet (it is busy); this start ends");
                    return Handed::Unconfirmed;
                case Reply::DroppedUnread:
                    otherUsers = false;
                    problem = "the running app closed the connection unread";
                    if (droppedBefore) break;
                    droppedBefore = true;  // made room for others: once more
                    continue;
            }
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    base::logImportant(base::Log::Important::Channel,
                       "InstanceChannel: another process holds the data folder, but no app took "
                       "the address (",
                       problem, " after ", comingUpMs, " ms); dropped, and this start ends");
    return otherUsers ? Handed::OtherUsers : Handed::Unreached;
}

bool InstanceChannel::listen(UrlHandler handler) {
    if (name_.isEmpty() || listener_ >= 0) return false;
    sockaddr_un address;
    const socklen_t length = addressOf(name_, address);
    if (length == 0) return false;
    const auto cannot = [this](const char* what) {
        base::logImportant(base::Log::Important::Channel, "InstanceChannel: cannot ", what,
                           " the channel ", name_.toStdString(), " (", std::strerror(errno),
                           "); later starts cannot hand their addresses to this app");
        return false;
    };
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return cannot("make a socket for");
    // Only the lock's holder gets here, and an app's name goes with its process, so a name in use
    // is another process's: it is left alone (later starts check whose it is).
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return cannot(error == EADDRINUSE ? "take, as another process holds," : "listen on");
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
            base::logImportant(base::Log::Important::Channel,
                               "InstanceChannel: a connection from another user; closed");
            continue;  // closed with `connection`
        }
        connection->lastActive = ++activity_;
        connection->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection->readable.get(), &QSocketNotifier::activated, this,
                [this, fd] { readFrom(fd); });
        connections_[fd] = std::move(connection);
        readFrom(fd);  // what came with the connection
        if (connections_.size() > kMaxConnections) makeRoom();
    }
}

// A later start writes its line as soon as it is connected, so a connection about to be dropped
// may hold a whole address that its notifier has not reported yet: every connection is read
// first, and only the ones still short of a line are candidates.
void InstanceChannel::makeRoom() {
    std::vector<int> open;
    for (const auto& entry : connections_) open.push_back(entry.first);
    for (const int fd : open) readFrom(fd);
    while (connections_.size() > kMaxConnections) {
        const auto idlest = std::min_element(connections_.begin(), connections_.end(),
                                             [](const auto& a, const auto& b) {
                                                 return a.second->lastActive < b.second->lastActive;
                                             });
        base::log("InstanceChannel: a connection that sent no whole address; closed for a new one");
        connections_.erase(idlest);
    }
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
        connection.lastActive = ++activity_;
        connection.pending.append(buffer, n);
        const qsizetype end = connection.pending.indexOf('\n');
        const qsizetype length = end < 0 ? connection.pending.size() : end;
        if (length > kMaxUrlBytes) {
            base::logImportant(base::Log::Important::Channel,
                               "InstanceChannel: an address longer than ", kMaxUrlBytes,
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
