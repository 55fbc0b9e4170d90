#include "host/RunLoopDriver.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cmath>
#include <mutex>

namespace host {

// Shared with worker threads that post: the driver may be gone by the time they call.
struct RunLoopDriver::Wake {
    std::mutex mutex;
    RunLoopDriver* driver = nullptr;
    std::atomic<bool> queued{false};
};

RunLoopDriver::RunLoopDriver(std::shared_ptr<base::RunLoop> loop, QObject* parent)
    : QObject(parent), loop_(std::move(loop)), wake_(std::make_shared<Wake>()) {
    wake_->driver = this;
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        armedFor_ = -1;
        turn();
    });
    std::weak_ptr<Wake> weakWake = wake_;
    loop_->setWakeUp([weakWake] {
        auto wake = weakWake.lock();
        if (!wake || wake->queued.exchange(true)) return;
        std::lock_guard lock(wake->mutex);
        if (!wake->driver) return;
        QMetaObject::invokeMethod(
            wake->driver,
            [driver = wake->driver, wake] {
                wake->queued = false;
                driver->turn();
            },
            Qt::QueuedConnection);
    });
    loop_->setNestedWait([this](const std::function<bool()>& done, double timeout) {
        return waitUntil(done, timeout);
    });
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        aboutToBlock_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                                &RunLoopDriver::rearm);
    // Whatever was posted or scheduled before the driver existed runs on Qt's first turn.
    QMetaObject::invokeMethod(this, &RunLoopDriver::turn, Qt::QueuedConnection);
}

RunLoopDriver::~RunLoopDriver() {
    for (auto* notifier : notifiers_) notifier->setEnabled(false);
    loop_->setWakeUp({});
    loop_->setNestedWait({});
    std::lock_guard lock(wake_->mutex);
    wake_->driver = nullptr;
}

// A turn for a timer or a post: a ready descriptor has a turn of its own, from its notifier.
void RunLoopDriver::turn() {
    loop_->runPostedAndDue();
    rearm();
}

void RunLoopDriver::rearm() {
    watchDescriptors();
    if (loop_->hasPendingPosts()) {
        if (armedFor_ != 0) {
            armedFor_ = 0;
            timer_.start(0);
        }
        return;
    }
    const auto deadline = loop_->nextDeadline();
    if (!deadline) {
        timer_.stop();
        armedFor_ = -1;
        return;
    }
    const double wait = std::max(0.0, *deadline - loop_->now());
    const qint64 at =
        QDateTime::currentMSecsSinceEpoch() + static_cast<qint64>(std::ceil(wait * 1000.0));
    // Re-arming on every sleep would push the deadline back forever if it never moved earlier.
    if (timer_.isActive() && armedFor_ >= 0 && armedFor_ <= at) return;
    armedFor_ = at;
    timer_.start(static_cast<int>(std::ceil(wait * 1000.0)));
}

void RunLoopDriver::watchDescriptors() {
    const auto version = loop_->watchesVersion();
    if (version == watchesVersion_) return;
    watchesVersion_ = version;
    // The old notifiers may be the one whose signal is being handled: they go later.
    for (auto* notifier : notifiers_) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    notifiers_.clear();
    for (const auto& watched : loop_->watched()) {
        for (const auto& [event, type] :
             {std::pair{base::RunLoop::kReadable, QSocketNotifier::Read},
              std::pair{base::RunLoop::kWritable, QSocketNotifier::Write}}) {
            if (!(watched.events & event)) continue;
            auto* notifier = new QSocketNotifier(watched.fd, type, this);
            connect(notifier, &QSocketNotifier::activated, this, [this] {
                loop_->runPending();
                rearm();
            });
            notifiers_.push_back(notifier);
        }
    }
}

bool RunLoopDriver::waitUntil(const std::function<bool()>& done, double timeoutSeconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 limit = static_cast<qint64>(timeoutSeconds * 1000.0);
    // An event loop of Qt's own, not bare processEvents: when the program is told to quit, Qt
    // ends every event loop it runs, this one included, and starts none after that.
    QEventLoop wait;
    bool held = false;
    bool ended = false;  // by the wait itself: `done` held or the time is up
    bool checking = false;
    auto check = [&] {
        // A task run here may wait in turn: this wait looks again once that one is over.
        if (ended || checking) return;
        checking = true;
        loop_->runPending();
        held = done();
        if (held || loop_->isQuitting() || elapsed.elapsed() >= limit) {
            ended = true;
            wait.exit();
        } else {
            rearm();
        }
        checking = false;
    };
    // Before Qt sleeps (after each turn's events), and on a tick so that the deadline is
    // noticed even when nothing else happens.
    QMetaObject::Connection beforeSleep;
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        beforeSleep = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &wait, check);
    QTimer tick;
    connect(&tick, &QTimer::timeout, &wait, check);
    tick.start(20);
    check();
    if (!ended) wait.exec();
    disconnect(beforeSleep);
    // Qt ended the wait: the program is quitting, and nothing may wait for an answer any more.
    if (!ended) loop_->quit();
    return held;
}

}  // namespace host
