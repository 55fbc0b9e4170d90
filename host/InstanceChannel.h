#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace host {

// One running app per user: a second start hands its address (a payment app returning to us)
// to the running one and quits, as a phone opens a URL on an app that is already up.
//
// A plain local stream socket (no network library is loaded for it). The socket lives in a folder
// only the user can enter ($XDG_RUNTIME_DIR, else a folder of our own in the temporary folder, made
// 0700 and checked), and each side checks that the other runs as the same user, so no other user
// can take an address or hand us one.
class InstanceChannel : public QObject {
    Q_OBJECT
  public:
    using UrlHandler = std::function<void(const QString& url)>;

    // An address is one line; anything longer than this is refused.
    static constexpr qint64 kMaxUrlBytes = 64 * 1024;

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
    // Becomes the running app: addresses from later starts go to `handler` on the main thread.
    // False when another running app holds the channel, or without a private folder.
    bool listen(UrlHandler handler);

    // The socket's path for this user and this program; empty, with a line in the log, when no
    // private folder can be had.
    static QString defaultName();
    // Whether `folder` is a folder (not a link) of this user that no one else may enter.
    static bool isPrivateFolder(const QString& folder);
    // Whether the process at the other end of a connected local socket runs as this user.
    static bool peerIsThisUser(int socketDescriptor);

  private:
    // A later start's connection: what it sent that is not a whole line yet.
    struct Connection {
        int fd = -1;
        QByteArray pending;
        std::unique_ptr<QSocketNotifier> readable;
        ~Connection();
    };

    void acceptAll();
    void readFrom(int fd);
    // Takes every whole line of the connection; false once it has been closed.
    bool readLines(Connection& connection);

    QString path_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> incoming_;
    std::map<int, std::unique_ptr<Connection>> connections_;
    UrlHandler handler_;
};

}  // namespace host
