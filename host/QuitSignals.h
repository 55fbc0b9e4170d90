#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace host {

// SIGTERM (a desktop session logging out), SIGINT and SIGHUP end the app as closing its window
// does: Qt's event loop is told to quit, and the program's clean end follows (the app's stores
// are written, the launch image among them). The handler only writes a byte to a pipe, which the
// main thread reads; a second signal of the same kind, while the clean end runs, ends the
// program at once. A signal the program was started with ignored (nohup) stays ignored.
class QuitSignals : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent = nullptr);
    // The signals' handling from before comes back.
    ~QuitSignals() override;

    // Whether the handlers are in place.
    bool installed() const { return readEnd_ >= 0; }

  private:
    void received();

    int readEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace host
