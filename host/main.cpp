#include <QApplication>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/HostEnvironment.h"
#include "host/HostTextMeasurer.h"
#include "host/HostWindow.h"
#include "host/InstanceChannel.h"
#include "host/InstanceLock.h"
#include "host/PhoneLinkHandler.h"
#include "host/QuitSignals.h"
#include "host/RunLoopDriver.h"
#include "host/SoundPlayer.h"
#include "host/StartFailureMessage.h"
#include "host/WebModule.h"
#include "host/WindowScale.h"
#include "platform/base/AppFolders.h"
#include "platform/base/HeldFolder.h"
#include "platform/base/RunLoop.h"
#include "platform/net/CurlLibrary.h"
#include "platform/sdk/PushClient.h"
#include "platform/sdk/SystemSoundPlayer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "src/app/AppDelegate.h"

namespace {

// The text after `prefix` of the first argument that starts with it.
QString optionValue(const QStringList& arguments, const QString& prefix) {
    for (const QString& argument : arguments)
        if (argument.startsWith(prefix)) return argument.mid(prefix.size());
    return {};
}

// The window's pixels a point: --scale=N, else $TAXI_WINDOW_SCALE, else the largest that fits
// the screen (the phone's 2 offscreen, where no screen is to be fitted).
double windowScale(const QStringList& arguments) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool offscreen = QGuiApplication::platformName() == QStringLiteral("offscreen");
    return host::WindowScale::chosen(
        optionValue(arguments, QStringLiteral("--scale=")),
        qEnvironmentVariable("TAXI_WINDOW_SCALE"),
        screen && !offscreen ? screen->availableGeometry().size() : QSize());
}

// An address given on the command line: the one argument that is not an option.
QString openedUrl(const QStringList& arguments) {
    for (int i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QStringLiteral("--"))) return arguments[i];
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    host::HostEnvironment::prepareBeforeApplication();
    QApplication app(argc, argv);
    host::HostEnvironment::prepareAfterApplication();
    app.setApplicationName(QStringLiteral("taxi-passenger"));
    // The installed desktop entry (taxi-passenger.desktop) names the window's icon and program.
    QGuiApplication::setDesktopFileName(QStringLiteral("taxi-passenger"));
    // Qt's raster engine splits a large fill among the global thread pool's threads; waking them
    // all costs more CPU than the split saves on this window's frames (the waiting screen's
    // rings took four times the CPU), so fills get one helper thread.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    const QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--help"))) {
        std::printf(
            "usage: taxi-passenger [options] [url]\n"
            "  url                    an address opened on the app (handed to the running app if "
            "there is one)\n"
            "  --scale=N              pixels a point of the 375 x 667 window, 0.5 to 4 (default "
            "$TAXI_WINDOW_SCALE, else the largest that fits the screen)\n"
            "  --screenshot=PATH      write a PNG of the window after a while, then quit\n"
            "  --screenshot-after=S   seconds before the picture (default 3)\n");
        return 0;
    }
    const QString url = openedUrl(arguments);

    // One app per data folder, decided in one step before anything reads the stores: the start
    // that holds the folder's lock is the app, for the whole run. Any other start goes to the app
    // already running, as a phone reopens an app: it hands its address (none brings the running
    // app's window to the front) and ends. Never a second full app on the same stores.
    const std::filesystem::path dataFolder = base::AppFolders::userData();
    host::InstanceLock lock(dataFolder);
    if (lock.state() == host::InstanceLock::State::Unavailable) {
        host::StartFailureMessage::show(QStringLiteral("乘客端无法启动：无法使用它的数据文件夹。"),
                                        QString::fromStdString(lock.problem()));
        return 1;
    }
    host::InstanceChannel instance(host::InstanceChannel::nameFor(lock.device(), lock.inode()));
    if (lock.state() == host::InstanceLock::State::HeldElsewhere) {
        // An app that is ending has stopped listening but holds the lock until its last saves
        // are written; once it lets go, this start is the app, with its address.
        switch (instance.sendToRunning(url, host::InstanceChannel::kComingUpMs,
                                       host::InstanceChannel::kAnswerMs,
                                       [&lock] { return lock.takeIfFree(); })) {
            case host::InstanceChannel::Handed::TookOver:
                break;
            case host::InstanceChannel::Handed::Taken:
            case host::InstanceChannel::Handed::Unconfirmed:
                return 0;
            // The address is dropped (the log says why).
            case host::InstanceChannel::Handed::Refused:
                host::StartFailureMessage::show(
                    QStringLiteral("打开的地址未能交给正在运行的乘客端。"),
                    QStringLiteral("the running app did not take the address; it is dropped"));
                return 1;
            case host::InstanceChannel::Handed::Unreached:
                host::StartFailureMessage::show(
                    QStringLiteral(
                        "另一个进程正在使用乘客端的数据文件夹，但没有应答，本次打开未能完成。"),
                    QStringLiteral("another process holds the data folder %1, but no app "
                                   "answered on its channel")
                        .arg(QString::fromStdString(dataFolder.string())));
                return 1;
            // The app on this folder cannot take its channel while another user's process keeps
            // the name: no address reaches it.
            case host::InstanceChannel::Handed::OtherUsers:
                host::StartFailureMessage::show(
                    QStringLiteral("另一个用户的进程占用了乘客端的通道，本次打开未能完成。"),
                    QStringLiteral("another process holds the data folder %1, and another "
                                   "user's process listens on the app's channel")
                        .arg(QString::fromStdString(dataFolder.string())));
                return 1;
        }
    }
    // The last saves run as the program ends, after main.
    lock.keepUntilExit();
    // The stores read and write their files in the folder this lock holds, wherever it is moved:
    // a folder put at the path meanwhile (a backup restored) is never written by this app.
    base::AppFolders::holdUserData(base::HeldFolder::duplicate(lock.descriptor(), dataFolder));
    // The channel is taken at once, so that a later start finds it while this app comes up; what
    // later starts hand over is read once the event loop runs, when the window is there.
    host::HostWindow* shownWindow = nullptr;
    ui::Application& application = ui::Application::sharedApplication();
    instance.listen([&application, &shownWindow](const QString& later) {
        if (!later.isEmpty()) {
            application.openURLOnApp(later.toStdString());
        } else if (shownWindow) {
            shownWindow->bringToFront();
        }
    });
    // A session that logs out (or a terminal's ^C) ends the app as closing its window does.
    host::QuitSignals quitSignals;

    host::RunLoopDriver driver(base::RunLoop::mainShared());
    ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
    // Declared before the window: pages go before their profile.
    host::WebModule web;
    host::SoundPlayer sound;
    // The launch sound waits for the first frame.
    sound.hold();
    sdk::SystemSoundPlayer::setAudioOutput(
        [&sound](const std::string& path, std::function<void()> finished) {
            return sound.play(QString::fromStdString(path), std::move(finished));
        });

    // The HTTP library loads once the first frame is painted; the requests of the start wait.
    net::CurlLibrary::holdLoading();

    // The app's start-up class: the one AppDelegate the screens reach through
    // AppDelegate::shared().
    std::shared_ptr<ui::ApplicationDelegate> delegate = AppDelegate::shared();
    // The window's screens appear once the host window has painted them (the first frame needs
    // the launch screen only).
    ui::Window::setAppearanceWaitsForScreen(true);
    application.launch(delegate);
    std::shared_ptr<ui::Window> emptyWindow;
    if (!application.mainWindow()) {
        // No window from the app: an empty white screen.
        emptyWindow = ui::Window::create(ui::Screen::bounds());
        emptyWindow->setBackgroundColor(ui::Color::white());
        emptyWindow->makeKeyAndVisible();
    }
    if (!url.isEmpty()) application.openURLOnApp(url.toStdString());

    host::HostWindow window([] { return ui::Application::sharedApplication().mainWindow(); },
                            windowScale(arguments));
    shownWindow = &window;
    window.setWindowTitle(QStringLiteral("乘客端"));
    // A telephone link from the app (the driver's number) is dialled only after a yes.
    host::PhoneLinkHandler phoneLinks(&window);
    phoneLinks.install();
    // The launch sound (and the sound module with it) and the HTTP library after the first frame
    // is on the screen.
    QObject::connect(
        &window, &host::HostWindow::framePainted, &sound,
        [&sound] {
            QTimer::singleShot(0, &sound, [&sound] {
                net::CurlLibrary::releaseLoading();
                sound.release();
            });
        },
        Qt::SingleShotConnection);
    // For the start-up benchmark and the installed program's test: say when the first frame is
    // painted (and keep its picture when --screenshot names a file), and quit once the launch
    // sound has been asked for (connected first, it goes first).
    const QString screenshot = optionValue(arguments, QStringLiteral("--screenshot="));
    if (qEnvironmentVariableIsSet("TAXI_HOST_EXIT_AFTER_FIRST_FRAME")) {
        QObject::connect(
            &window, &host::HostWindow::framePainted, &app,
            [&window, screenshot] {
                if (!screenshot.isEmpty()) window.renderFrame().save(screenshot, "PNG");
                std::printf("first frame\n");
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            },
            Qt::SingleShotConnection);
    } else if (!screenshot.isEmpty()) {
        // For a terminal without a display: a picture of the window after a while, then quit.
        const double after =
            optionValue(arguments, QStringLiteral("--screenshot-after=")).toDouble();
        QTimer::singleShot(int((after > 0 ? after : 3.0) * 1000), &window, [&window, screenshot] {
            window.renderFrame().save(screenshot, "PNG");
            QCoreApplication::quit();
        });
    }
    window.show();
    // A window that is not painted soon (hidden at once, say) holds no request back for long.
    QTimer::singleShot(1000, &app, [] { net::CurlLibrary::releaseLoading(); });
    const int status = app.exec();
    // From here on a later start finds no app listening and waits for the lock, which is let go
    // once the last saves are written: it then runs as the app, with its address. A start that
    // connected before this gets no answer and tries again.
    instance.close();
    shownWindow = nullptr;
    application.delegate()->applicationWillTerminate(application);
    // The app's screens (and their web pages) go while Qt is still up.
    application.setDelegate(nullptr);
    application.setOpenURLHandler({});
    emptyWindow.reset();
    sdk::SystemSoundPlayer::setAudioOutput({});
    // The push client's thread is stopped and joined before the program ends, not cut off
    // in the middle of its work at exit.
    sdk::PushClient::setShared(nullptr);
    return status;
}
