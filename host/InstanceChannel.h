#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace host {

// One running app per user: a second start hands its address (a payment app returning to us)
// to the running one and quits, as a phone opens a URL on an app that is already up.
class InstanceChannel : public QObject {
    Q_OBJECT
  public:
    using UrlHandler = std::function<void(const QString& url)>;

    // `name` is the local socket's name (per user: the socket lives in the user's runtime folder).
    explicit InstanceChannel(QString name, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // True when a running app took `url`.
    bool sendToRunning(const QString& url, int timeoutMs = 1000) const;
    // Becomes the running app: addresses from later starts go to `handler` on the main thread.
    // False when another running app holds the channel.
    bool listen(UrlHandler handler);

    static QString defaultName();

  private:
    QString name_;
    QLocalServer* server_ = nullptr;
    UrlHandler handler_;
};

}  // namespace host
