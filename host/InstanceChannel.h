#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace host {

// One running app per data folder: a second start hands its address (a payment app returning to
// us) to the running one and quits, as a phone opens a URL on an app that is already up; a start
// without an address hands an empty one, and the running app comes to the front.
//
// A plain local stream socket (no network library is loaded for it). The socket lives in a folder
// only the user can enter ($XDG_RUNTIME_DIR, else a folder of our own in the temporary folder, made
// 0700 and checked), and each side checks that the other runs as the same user, so no other user
// can take an address or hand us one. The running app never waits for a peer: each connection
// carries one address and gets one answer that is never waited on, and only a few connections
// are kept at once.
class InstanceChannel : public QObject {
    Q_OBJECT
  public:
    using UrlHandler = std::function<void(const QString& url)>;

    // An address is one line; anything longer than this is refused.
    static constexpr qint64 kMaxUrlBytes = 64 * 1024;
    // Connections kept at once: a later start's lasts a moment, so only peers that never end
    // their line fill them, and the oldest of those is dropped for a new one.
    static constexpr std::size_t kMaxConnections = 8;

    enum class Handed {
        Taken,       // the running app took the address: this start may quit
        Refused,     // the address cannot go over the channel: dropped, told in the log
        NoneRunning  // no running app answered: this start becomes the running app
    };

    // `path` is the local socket's full path; an empty one (no private folder) makes a channel
    // that does nothing.
    explicit InstanceChannel(QString path, QObject* parent = nullptr);
    ~InstanceChannel() override;

    Handed sendToRunning(const QString& url, int timeoutMs = 1000) const;
    // Becomes the running app: addresses from later starts go to `handler` on the main thread
    // (an empty one from a start without an address). False when another running app holds the
    // channel, or without a private folder.
    bool listen(UrlHandler handler);

    // The socket's path for this user and the app's data folder; empty, with a line in the log,
    // when no private folder can be had.
    static QString defaultName();
    // Whether `folder` is a folder (not a link) of this user that no one else may enter.
    static bool isPrivateFolder(const QString& folder);
    // Whether the process at the other end of a connected local socket runs as this user.
    static bool peerIsThisUser(int socketDescriptor);

  private:
    // A later start's connection: what it sent that is not a whole line yet.
    struct Connection {
        int fd = -1;
        std::uint64_t order = 0;  // when it was accepted, among the others
        QByteArray pending;
        std::unique_ptr<QSocketNotifier> readable;
        ~Connection();
    };

    void acceptSome();
    void readFrom(int fd);
    // Closes the oldest connection.
    void dropOldest();

    QString path_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> incoming_;
    std::map<int, std::unique_ptr<Connection>> connections_;
    std::uint64_t accepted_ = 0;
    UrlHandler handler_;
};

}  // namespace host
