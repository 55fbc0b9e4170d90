#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/RunLoop.h"

namespace host {

// Turns our RunLoop from Qt's event loop, so the app's timers, posts and animations run in the
// window as they run in tests. One single-shot timer is armed at the loop's next deadline; a post
// from any thread wakes Qt through a queued call; before Qt sleeps the timer is re-armed, since
// code run by a Qt event (a tap) may have scheduled something earlier. The descriptors the loop
// watches (the HTTP client's sockets) get socket notifiers, re-made there too when they changed;
// a ready one turns the loop, which runs its handler.
class RunLoopDriver : public QObject {
    Q_OBJECT
  public:
    explicit RunLoopDriver(std::shared_ptr<base::RunLoop> loop, QObject* parent = nullptr);
    ~RunLoopDriver() override;

    base::RunLoop& loop() const { return *loop_; }

    // Runs what was posted and what is due, and re-arms the timer.
    void turn();

    // The wait of RunLoop::runUntil while Qt keeps handling input and painting. When the program
    // is told to quit meanwhile, the wait ends and the loop is marked quitting.
    bool waitUntil(const std::function<bool()>& done, double timeoutSeconds);

  private:
    struct Wake;
    void rearm();
    void watchDescriptors();

    std::shared_ptr<base::RunLoop> loop_;
    std::shared_ptr<Wake> wake_;
    QTimer timer_;
    qint64 armedFor_ = -1;
    QMetaObject::Connection aboutToBlock_;
    std::vector<QSocketNotifier*> notifiers_;
    std::uint64_t watchesVersion_ = ~std::uint64_t{0};
};

}  // namespace host
