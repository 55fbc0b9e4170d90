#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace host {

// The way from a later start to the app running on the same data folder (which start is the app
// is InstanceLock's to say): a later start hands its address (a payment app returning to us) to
// the running one and quits, as a phone opens a URL on an app that is already up; a start without
// an address hands an empty one, and the running app comes to the front.
//
// A local stream socket in Linux's abstract namespace (no network library is loaded for it), named
// after the user and the data folder's identity, not its path: every start on the same folder
// finds it, whatever path (a link, "..", a bind mount) or environment it was started with, and
// no file stands for it that could be removed or replaced. Any process may reach such a name, so
// each side checks that the other runs as the same user: no other user can take an address or
// hand us one. The running app never waits for a peer: each connection carries one address and
// gets one answer that is never waited on, and only a few connections are kept at once.
class InstanceChannel : public QObject {
    Q_OBJECT
  public:
    using UrlHandler = std::function<void(const QString& url)>;

    // An address is one line; anything longer than this is refused.
    static constexpr qint64 kMaxUrlBytes = 64 * 1024;
    // Connections kept at once: a later start's lasts a moment, so only peers that never end
    // their line fill them. What each brought is read before any is dropped for a new one, and
    // then the one idle longest goes.
    static constexpr std::size_t kMaxConnections = 8;
    // How long a later start tries to reach the running app, which takes its channel right after
    // it became the app but may be slow to get there on a busy machine.
    static constexpr int kComingUpMs = 5000;
    // How long a later start waits for the running app to confirm the address. The app reads it
    // on its main thread, which may be busy for longer (a payment order sent and waited on).
    static constexpr int kAnswerMs = 2000;

    enum class Handed {
        Taken,        // the running app took the address
        Unconfirmed,  // the whole address is with the running app, which has not confirmed it yet
        Refused,      // the address cannot go over the channel, or the app refused it: dropped
        Unreached,    // no running app could be reached: the address is dropped
        OtherUsers,   // another user's process has the app's channel: the address is dropped
        TookOver      // the running app had ended and `takeOver` made this start the app
    };

    // `name` is the socket's name in the abstract namespace (nameFor gives the app's); an empty
    // one makes a channel that does nothing.
    explicit InstanceChannel(QString name, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // A later start hands its address over, trying to connect for `comingUpMs` and, when the
    // running app dropped the connection unread, once more. While no app of this user answers
    // (nothing listens, or another user's process has the name), `takeOver` (when given) is asked
    // whether this start could become the app, as it can once the app that ran has ended. Each
    // outcome but Taken is told in one line in the log.
    Handed sendToRunning(const QString& url, int comingUpMs = kComingUpMs, int answerMs = kAnswerMs,
                         const std::function<bool()>& takeOver = {}) const;
    // The running app (the holder of the data folder's lock) takes the channel. Addresses from
    // later starts go to `handler` on the main thread (an empty one from a start without an
    // address). False, with a line in the log, when the name cannot be had (another process has
    // taken it).
    bool listen(UrlHandler handler);
    // Stops listening as the app ends: connections not yet answered are closed unanswered (their
    // starts try again and find no app listening), and the name is free again.
    void close();

    // The channel's name for this user and the data folder with this identity (as InstanceLock
    // opened it).
    static QString nameFor(dev_t device, ino_t inode);
    // Whether the process at the other end of a connected local socket runs as this user.
    static bool peerIsThisUser(int socketDescriptor);

  private:
    // A later start's connection: what it sent that is not a whole line yet.
    struct Connection {
        int fd = -1;
        std::uint64_t lastActive = 0;  // when it was accepted or last sent bytes, among the others
        QByteArray pending;
        std::unique_ptr<QSocketNotifier> readable;
        ~Connection();
    };

    void acceptSome();
    void readFrom(int fd);
    // Down to kMaxConnections: what every connection brought is read, then the idlest closed.
    void makeRoom();

    QString name_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> incoming_;
    std::map<int, std::unique_ptr<Connection>> connections_;
    std::uint64_t activity_ = 0;
    UrlHandler handler_;
};

}  // namespace host
