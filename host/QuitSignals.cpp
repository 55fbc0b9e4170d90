#include "host/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>

#include "platform/base/Log.h"

namespace host {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// The pipe's write end for the handler, which may run on any thread.
std::atomic<int> writeEnd{-1};
// Each signal's action before ours, given back at the end; a signal the program was started with
// ignored (SIGHUP under nohup, SIGINT in a script's background job) keeps being ignored.
std::array<struct sigaction, kSignals.size()> before{};
std::array<bool, kSignals.size()> replaced{};

void onSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (const int fd = writeEnd.load(); fd >= 0) (void)!::write(fd, &byte, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        base::log("QuitSignals: no pipe for the signals; they end the app without its clean end");
        return;
    }
    readEnd_ = ends[0];
    writeEnd.store(ends[1]);
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { received(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls cut short by the signal go on; a second one finds the default handling again.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        replaced[i] = ::sigaction(kSignals[i], nullptr, &before[i]) == 0 &&
                      before[i].sa_handler != SIG_IGN &&
                      ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals() {
    if (readEnd_ < 0) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (replaced[i]) ::sigaction(kSignals[i], &before[i], nullptr);
    const int fd = writeEnd.exchange(-1);
    notifier_.reset();
    ::close(fd);
    ::close(readEnd_);
}

void QuitSignals::received() {
    unsigned char bytes[16];
    ssize_t n;
    int last = 0;
    while ((n = ::read(readEnd_, bytes, sizeof bytes)) > 0) last = bytes[n - 1];
    if (last == 0) return;
    base::log("QuitSignals: signal ", last, " received; the app ends");
    QCoreApplication::quit();
}

}  // namespace host
