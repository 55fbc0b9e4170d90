// The whole ride in the real program: the desktop window (offscreen), the real web engine and the
// fake back-end as its own process, driven by mouse clicks and key presses where a passenger
// would make them, from the first start to the rating and back home (a taxi paid from the
// balance, a VIP car paid by Alipay), the top-up from the side menu, and the next start. Every
// step waits for what the passenger would see, on the real clock; a picture of each screen goes
// to pictures/road-window/, numbered in road order. A Qt warning about the app's own objects
// fails the road.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QWheelEvent>
#include <mutex>

#include "host/HostTextMeasurer.h"
#include "host/HostWebEngine.h"
#include "host/HostWindow.h"
#include "host/PhoneLinkHandler.h"
#include "host/RunLoopDriver.h"
#include "host/Screenshot.h"
#include "host/SoundPlayer.h"
#include "host/WebProfile.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SecureStore.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/sdk/SystemSoundPlayer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "src/app/AppDelegate.h"
#include "src/app/GudeViewController.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/common/RateView.h"
#include "src/model/ZRLoginDefault.h"
#include "src/payment/CheckIvTextButton.h"
#include "src/payment/PayFinishViewController.h"
#include "src/payment/PayViewController.h"
#include "src/payment/RechargeFinishViewController.h"
#include "src/payment/RechargeViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "src/ride/BannerImageLoader.h"
#include "src/ride/HomeBannerView.h"
#include "src/ride/HomePageViewController.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/JNCustomAnnotation.h"
#include "src/ride/JNDacheTypeSelectView.h"
#include "src/ride/JNVIPCarTypeSelectView.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "src/ride/ZRHomaPageFooterView.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/LoginViewController.h"
#include "src/screens/NameViewController.h"
#include "src/trip/DriverEvaluateCell.h"
#include "src/trip/EvaluateCheckBoxView.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/QtWarnings.h"
#include "tests/host/ScreenDefects.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/RoutesAccount.h"

namespace {

using hosttest::QtWarnings;

// The road on the real clock lets Qt, the engine and the app's answers work a moment after each
// input, as a passenger's next move comes a moment later.
void letQtWork(int ms) {
    hosttest::waitFor([] { return false; }, ms);
}

using hosttest::kScale;
// The fake back-end's orders live this many times faster than real time: a driver takes an
// order three seconds after the call and reaches the pick-up fifteen seconds later, so that the
// driver screen (which asks where the driver is every 5 seconds) sees the car coming first.
constexpr const char* kTripPace = "2";

// --- The fake back-end's process
// ------------------------------------------------------------------

class BackendProcess {
  public:
    explicit BackendProcess(const QString& folder) : folder_(folder) {
        process_.setProgram(QStringLiteral(TAXI_FAKE_BACKEND_PROGRAM));
        process_.setArguments({QStringLiteral("--port"), QStringLiteral("0"),
                               QStringLiteral("--port-file"), file("port"),
                               QStringLiteral("--wechat-url-file"), file("wechat.url"),
                               QStringLiteral("--wechat-ca-file"), file("wechat-ca.pem"),
                               QStringLiteral("--trip-pace"), QString::fromUtf8(kTripPace)});
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start();
    }
    ~BackendProcess() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished();
    }
    // Waits until it listens (it writes its port file last).
    bool listening() {
        return hosttest::waitFor(
            [this] {
                return process_.state() == QProcess::Running &&
                       !read(QStringLiteral("port")).isEmpty();
            },
            20000);
    }
    QString baseUrl() const {
        return QStringLiteral("http://127.0.0.1:") + read(QStringLiteral("port"));
    }
    QString wechatOrderUrl() const { return read(QStringLiteral("wechat.url")); }
    QString wechatCaFile() const { return file("wechat-ca.pem"); }

  private:
    QString file(const char* name) const { return file(QString::fromUtf8(name)); }
    QString file(const QString& name) const { return folder_ + QLatin1Char('/') + name; }
    QString read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    QString folder_;
    QProcess process_;
};

// --- The road ---------------------------------------------------------------------------------

class RoadInTheWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QtWarnings::start();
        // The app's log still goes to stderr; the road also reads it for missing files.
        base::Log::setSink([this](const std::string& line) {
            {
                std::lock_guard lock(logMutex_);
                log_.push_back(line);
            }
            std::fprintf(stderr, "%s\n", line.c_str());
        });
        ASSERT_TRUE(home_.isValid());
        backend_ = std::make_unique<BackendProcess>(home_.path());
        ASSERT_TRUE(backend_->listening()) << "the fake back-end did not start";

        // The passenger's own folders, and the local services, as scripts/run.sh gives them.
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
        qputenv("TAXI_SERVER_BASE", backend_->baseUrl().toUtf8());
        qputenv("TAXI_WECHAT_ORDER_URL", backend_->wechatOrderUrl().toUtf8());
        qputenv("TAXI_WECHAT_CA_FILE", backend_->wechatCaFile().toUtf8());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");  // secrets in the data folder, not a keyring
        QDir(pictures()).removeRecursively();
        startProgram();
    }

    // What the program's main() sets up, in its order; everything it reads from its folders and
    // settings is read again, as in a fresh start of the process.
    void startProgram() {
        base::Settings::setShared(nullptr);
        base::UserDefaults::setStandard(nullptr);
        base::SecureStore::setShared(nullptr);
        base::RunLoop::setMain(nullptr);
        ui::Screen::reset();
        ui::Application::sharedApplication().reset();
        AppDelegate::setShared(nullptr);
        ZRMapView::setShared(nullptr);
        BannerImageLoader::clearCache();

        driver_ = std::make_unique<host::RunLoopDriver>(base::RunLoop::mainShared());
        ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
        profile_ = std::make_unique<host::WebProfile>();
        host::HostWebEngine::install(profile_.get());
        sound_ = std::make_unique<host::SoundPlayer>();
        sdk::SystemSoundPlayer::setAudioOutput(
            [this](const std::string& path, std::function<void()> finished) {
                return sound_->play(QString::fromStdString(path), std::move(finished));
            });
        ui::Application::sharedApplication().launch(AppDelegate::shared());
        window_ = std::make_unique<host::HostWindow>(
            [] { return ui::Application::sharedApplication().mainWindow(); }, kScale);
        phoneLinks_ = std::make_unique<host::PhoneLinkHandler>(window_.get());
        phoneLinks_->install();
        window_->show();
    }

    // What the program does as it ends, and what the end of its process drops: the stores are
    // written as they go.
    void stopProgram() {
        auto& application = ui::Application::sharedApplication();
        if (application.delegate()) application.delegate()->applicationWillTerminate(application);
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        application.setDelegate(nullptr);
        application.setOpenURLHandler({});
        phoneLinks_.reset();
        window_.reset();
        application.reset();
        AppDelegate::setShared(nullptr);
        ZRMapView::setShared(nullptr);
        ui::WebView::setScriptDialogs({});
        sdk::SystemSoundPlayer::setAudioOutput({});
        sound_.reset();
        host::HostWebEngine::install(nullptr);
        profile_.reset();
        driver_.reset();
        ui::TextMeasurer::setCurrent(nullptr);
        base::UserDefaults::setStandard(nullptr);
        base::SecureStore::setShared(nullptr);
        base::Settings::setShared(nullptr);
        base::RunLoop::setMain(nullptr);
    }

    void TearDown() override {
        stopProgram();
        backend_.reset();
        base::Log::setSink(nullptr);
        QtWarnings::stop();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "TAXI_SERVER_BASE",
                                 "TAXI_WECHAT_ORDER_URL", "TAXI_WECHAT_CA_FILE"})
            qunsetenv(name);
    }

    static QString pictures() {
        return QStringLiteral(TAXI_PICTURES_DIR) + QStringLiteral("/road-window");
    }

    std::shared_ptr<ui::Window> appWindow() const {
        return ui::Application::sharedApplication().mainWindow();
    }

    // The screen on top: the top of the top-most presented flow.
    std::shared_ptr<ui::ViewController> topScreen() const {
        auto window = appWindow();
        auto root = window ? window->rootViewController() : nullptr;
        if (!root) return nullptr;
        auto top = root->topPresented();
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top))
            return nav->topViewController();
        return top;
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(topScreen());
    }
    // Waits until the screen on top is a `Screen` and has come to rest.
    template <class Screen>
    std::shared_ptr<Screen> waitForScreen(int timeoutMs = 15000) {
        std::shared_ptr<Screen> screen;
        hosttest::waitFor([&] { return (screen = top<Screen>()) != nullptr; }, timeoutMs);
        return screen;
    }

    // The first view on the window that shows `text`, once there is one.
    std::shared_ptr<ui::View> waitForText(const std::string& text, int timeoutMs = 15000) {
        std::shared_ptr<ui::View> found;
        hosttest::waitFor(
            [&] {
                auto window = appWindow();
                return window && (found = test::findByText(window, text)) != nullptr;
            },
            timeoutMs);
        return found;
    }

    // --- What a passenger does: a click where the view shows, typing on the keyboard --------

    // The window point (in points) at the middle of the view as it shows now.
    static ui::Point middleOf(const ui::View& view) {
        const ui::Rect r = view.convertRect(view.bounds(), nullptr);
        return {r.midX(), r.midY()};
    }
    // Whether a click at the view's middle would reach it: it shows and nothing covers it there.
    // The touch goes to the view, to a view inside it, or (for a label, which takes no touches)
    // to the view that holds it, such as its row. A view that takes touches itself is not reached
    // when the touch goes to a view around it: a row whose middle is scrolled out of its table.
    bool clickable(const std::shared_ptr<ui::View>& view) {
        auto window = appWindow();
        if (!view || !window || view->window() != window.get() || !test::isShown(view))
            return false;
        const auto hit = window->hitTest(middleOf(*view));
        for (auto v = hit; v; v = v->superview())
            if (v == view) return true;
        if (view->isUserInteractionEnabled()) return false;
        for (auto v = view; v; v = v->superview())
            if (v == hit) return true;
        return false;
    }
    ::testing::AssertionResult click(const std::shared_ptr<ui::View>& view,
                                     const char* what = "the view") {
        // Still: the same place twice, a frame apart.
        ui::Point before{-1, -1};
        const bool ready = hosttest::waitFor([&] {
            if (!clickable(view)) return false;
            const ui::Point now = middleOf(*view);
            const bool still = now.x == before.x && now.y == before.y;
            before = now;
            return still && !window_->frameClockRunning();
        });
        if (!ready) {
            // Some screens animate all the time (the waiting rings): only the view must be still.
            if (!clickable(view))
                return ::testing::AssertionFailure() << what << " cannot be clicked";
        }
        clickAt(middleOf(*view));
        return ::testing::AssertionSuccess();
    }
    void clickAt(ui::Point points) {
        const QPointF at(points.x * kScale, points.y * kScale);
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
        letQtWork(50);
    }
    void mouse(QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, window_->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &event);
    }
    // Clicks the field and types `text` on the keyboard (what is not ASCII comes as a commit of
    // the input method, as a Chinese keyboard sends it).
    ::testing::AssertionResult type(const std::shared_ptr<ui::TextField>& field,
                                    const QString& text) {
        auto clicked = click(field, "the text field");
        if (!clicked) return clicked;
        if (!hosttest::waitFor([&] { return field->isFirstResponder(); }))
            return ::testing::AssertionFailure() << "the field took no focus";
        for (QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(window_.get(), &event);
            } else {
                QInputMethodEvent event;
                event.setCommitString(QString(ch));
                QApplication::sendEvent(window_.get(), &event);
            }
        }
        letQtWork(50);
        return ::testing::AssertionSuccess();
    }
    // Clicks an alert's button by its title.
    ::testing::AssertionResult clickAlertButton(const std::string& message,
                                                const std::string& button) {
        std::shared_ptr<ui::AlertView> alert;
        hosttest::waitFor([&] {
            for (const auto& a : ui::AlertView::visibleAlerts())
                if (a->message().find(message) != std::string::npos ||
                    a->title().find(message) != std::string::npos)
                    alert = a;
            return alert != nullptr;
        });
        if (!alert) return ::testing::AssertionFailure() << "no alert \"" << message << "\"";
        for (int i = 0; i < alert->numberOfButtons(); ++i) {
            auto b = alert->buttonAtIndex(i);
            if (b && b->currentTitle() == button) return click(b, button.c_str());
        }
        return ::testing::AssertionFailure() << "no button \"" << button << "\" on the alert";
    }

    // Clicks a table's row, turning the wheel over the table until the row shows.
    ::testing::AssertionResult clickRow(const std::shared_ptr<ui::TableView>& table, int row,
                                        int section = 0) {
        const ui::IndexPath at{section, row};
        for (int turns = 0; turns < 30; ++turns) {
            auto cell = table->cellForRow(at);
            if (cell && clickable(cell)) return click(cell, "the row");
            const ui::Point middle = middleOf(*table);
            const QPointF pixels(middle.x * kScale, middle.y * kScale);
            const ui::Rect wanted = table->rectForRow(at);
            const int notch = wanted.midY() > table->contentOffset().y ? -1 : 1;
            QWheelEvent wheel(pixels, window_->mapToGlobal(pixels), QPoint(),
                              QPoint(0, 120 * notch), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(window_.get(), &wheel);
            letQtWork(30);
        }
        return ::testing::AssertionFailure()
               << "row " << row << " of section " << section << " never showed";
    }
    // Clicks the element of the page with that id, where the page shows it in the window: the
    // press and release go to the web engine's own widget under that point.
    ::testing::AssertionResult clickInPage(const std::shared_ptr<ui::WebView>& web,
                                           const std::string& id) {
        const std::string box = web->stringByEvaluatingJavaScript(
            "(function(){var e=document.getElementById('" + id +
            "');if(!e)return '';var r=e.getBoundingClientRect();"
            "return (r.left+r.width/2)+','+(r.top+r.height/2);})()");
        const auto comma = box.find(',');
        if (comma == std::string::npos)
            return ::testing::AssertionFailure() << "no element #" << id << " on the page";
        const ui::Rect frame = web->convertRect(web->bounds(), nullptr);
        const QPoint pixels(int((frame.x() + std::stod(box.substr(0, comma))) * kScale),
                            int((frame.y() + std::stod(box.substr(comma + 1))) * kScale));
        QWidget* target = window_->childAt(pixels);
        if (!target) return ::testing::AssertionFailure() << "the page does not show at #" << id;
        const QPointF local = target->mapFrom(window_.get(), QPointF(pixels));
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
        return ::testing::AssertionSuccess();
    }
    // Whether the car shows whole on the driver screen's map, with its note (minutes and
    // distance, or the running fare), once the map has moved to show it.
    bool showsWholeOnMap(WaitingOnTheTrainViewController& driver,
                         const std::shared_ptr<JNCustomAnnotation>& annotation) {
        auto map = driver.zrMapView()->mapView;
        if (!annotation ||
            !hosttest::waitFor([&] { return map->viewForMarker(*annotation) != nullptr; }))
            return false;
        hosttest::waitFor([&] { return !map->isAnimatingCamera(); }, 3000);
        auto car = map->viewForMarker(*annotation);
        const ui::Rect r = car ? car->frame() : ui::Rect{};
        return car && r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= map->bounds().width() &&
               r.maxY() <= map->bounds().height();
    }

    // Writes the window as the passenger sees it (the web pages included) as the next picture.
    QImage picture(const std::string& name) {
        // The screen on top in its place (sliding and fading ended), the last change painted.
        // Some screens animate for good (the waiting rings): the frame clock is not awaited long.
        ui::Point last{-1, -1};
        QElapsedTimer still;
        still.start();
        hosttest::waitFor(
            [&] {
                auto screen = topScreen();
                if (!screen || !screen->view()) return false;
                const ui::Rect r = screen->view()->convertRect(screen->view()->bounds(), nullptr);
                if (r.x() != last.x || r.y() != last.y) still.restart();
                last = {r.x(), r.y()};
                return r.x() == 0 && still.elapsed() >= 150;
            },
            3000);
        hosttest::waitFor([&] { return !window_->frameClockRunning(); }, 1500);
        letQtWork(100);
        const QImage image = window_->grab().toImage();
        if (auto shown = appWindow()) {
            EXPECT_EQ(hosttest::ScreenDefects::cutTexts(*shown), std::vector<std::string>{})
                << name;
        }
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", ++pictureCount_);
        EXPECT_TRUE(
            host::Screenshot::save(image, pictures().toStdString() + "/" + number + name + ".png"))
            << name;
        return image;
    }

    // The app's log lines that hold `text`.
    std::vector<std::string> logLinesWith(const std::string& text) {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> found;
        for (const auto& line : log_)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    std::mutex logMutex_;
    std::vector<std::string> log_;
    QTemporaryDir home_;
    std::unique_ptr<BackendProcess> backend_;
    std::unique_ptr<host::RunLoopDriver> driver_;
    std::unique_ptr<host::WebProfile> profile_;
    std::unique_ptr<host::SoundPlayer> sound_;
    std::unique_ptr<host::HostWindow> window_;
    std::unique_ptr<host::PhoneLinkHandler> phoneLinks_;
    int pictureCount_ = 0;
};

TEST_F(RoadInTheWindowTest, FromTheFirstStartThroughTwoRidesAndATopUp) {
    {  // The first start; its screens go with the program.
        // The first start: the launch advertisement, then the home screen with its banners.
        ASSERT_TRUE(hosttest::waitFor([&] { return window_->framesPainted() > 0; }));
        if (top<GudeViewController>()) picture("launch-advertisement");
        auto home = waitForScreen<HomePageViewController>();
        ASSERT_TRUE(home) << "no home screen after the launch advertisement";
        ASSERT_TRUE(hosttest::waitFor([&] {
            return home->bannerView && home->bannerView->noBtn &&
                   clickable(home->bannerView->noBtn);
        }));
        picture("home-banners");
        ASSERT_TRUE(click(home->bannerView->noBtn, "the banners' close button"));

        // Cars polled around the passenger's place.
        ASSERT_TRUE(hosttest::waitFor([&] { return !home->carAnnotations.empty(); }, 20000))
            << "no cars on the home screen";
        picture("home");

        // Sign-in: the phone number, the SMS code, then the nickname of a new passenger.
        const auto& right = home->navigationItem().rightBarButtonItems();
        ASSERT_FALSE(right.empty());
        ASSERT_TRUE(click(right.back()->customView(), "the sign-in button"));
        auto login = waitForScreen<LoginViewController>();
        ASSERT_TRUE(login);
        ASSERT_TRUE(type(login->textTel, QString::fromUtf8(fake::kPhoneWithoutNickname)));
        ASSERT_TRUE(click(login->btnyz, "获取验证码"));
        ASSERT_TRUE(hosttest::waitFor(
            [&] { return login->btnyz->currentTitle().find("秒后点击") != std::string::npos; }));
        ASSERT_TRUE(type(login->textyz, QString::fromUtf8(fake::kSandboxSmsCode)));
        picture("sign-in");
        ASSERT_TRUE(click(login->btnOK, "登录"));
        auto name = waitForScreen<NameViewController>();
        ASSERT_TRUE(name) << "no nickname step for a new passenger";
        ASSERT_TRUE(type(name->textName, QStringLiteral("小李")));
        picture("nickname");
        ASSERT_TRUE(click(name->btnOK, "the nickname's OK"));
        ASSERT_TRUE(hosttest::waitFor([&] { return ZRLoginDefault::onLogining(); }));
        ASSERT_EQ(waitForScreen<HomePageViewController>(), home);
        picture("home-signed-in");

        // Two rides to the railway station: the first paid from the balance, the second by Alipay.
        struct Ride {
            const char* name;
            bool vip;                    // a VIP car, else a taxi
            int row;                     // the payment's row among the choices
            const char* amount;          // typed for a taxi; a VIP car pays its running fare
            const char* confirmMessage;  // the alert that confirms the payment
            const char* confirmButton;
        };
        const Ride rides[] = {
            {"taxi-balance", false, 0, "25.5", "是否确定使用余额支付", "继续支付"},
            {"vip-alipay", true, 1, nullptr, "支付宝（沙箱）", "付款"}};
        for (const Ride& ride : rides) {
            SCOPED_TRACE(ride.name);
            const std::string p = std::string(ride.name) + "-";
            // The service: 约租车 (a VIP car) or 出租车.
            ASSERT_TRUE(click(home->dacheTypeSelectView->viewWithTag(
                                  JNDacheTypeSelectView::kButtonTagBase + (ride.vip ? 0 : 1)),
                              "the service"));
            ASSERT_TRUE(click(waitForText("现在用车"), "现在用车"));
            auto search = waitForScreen<NowtakeataxiViewController>();
            ASSERT_TRUE(search);
            ASSERT_TRUE(type(search->searchTextField, QStringLiteral("火车站")));
            ASSERT_TRUE(hosttest::waitFor([&] {
                return !search->arrayShow().empty() &&
                       search->arrayShow()[0]->mName == "青澜市火车站";
            })) << "the place search found no railway station";
            picture(p + "place-search");
            ASSERT_TRUE(clickRow(search->table(), 0));

            auto confirmation = waitForScreen<InfoConfirmationViewController>();
            ASSERT_TRUE(confirmation);
            if (ride.vip) {
                ASSERT_TRUE(hosttest::waitFor([&] {
                    return confirmation->vipCarTypeSelectView->priceLabel()->text() != "估价中...";
                })) << "no estimate for the VIP car";
            }
            picture(p + "confirmation");
            ASSERT_TRUE(click(confirmation->btnCalltaxi, "叫车"));

            auto waiting = waitForScreen<WaitingForReplyViewController>();
            ASSERT_TRUE(waiting) << "no waiting screen after the call";
            ASSERT_FALSE(waiting->orderId.empty());
            picture(p + "waiting");

            // A driver takes the order and drives up; a taxi's arrival is said, a VIP car's trip
            // shows its running fare.
            auto driver = waitForScreen<WaitingOnTheTrainViewController>(20000);
            ASSERT_TRUE(driver) << "no driver took the order";
            EXPECT_EQ(driver->orderId(), waiting->orderId);
            ASSERT_TRUE(hosttest::waitFor(
                [&] {
                    return driver->carAnnotation &&
                           !driver->zrMapView()->mapView->markers().empty();
                },
                20000))
                << "the coming car is not on the map";
            EXPECT_TRUE(showsWholeOnMap(*driver, driver->carAnnotation))
                << "the coming car's note is cut off at the map's edge";
            picture(p + "driver-coming");
            if (ride.vip) {
                ASSERT_TRUE(
                    hosttest::waitFor([&] { return driver->vipCarAnnotation != nullptr; }, 30000))
                    << "no running fare on the map";
                EXPECT_TRUE(showsWholeOnMap(*driver, driver->vipCarAnnotation))
                    << "the running fare is cut off at the map's edge";
                picture(p + "driver-fare");
            } else {
                ASSERT_TRUE(waitForText(WaitingOnTheTrainViewController::kArrived, 30000))
                    << "the driver's arrival was not said";
                picture(p + "driver-arrived");
            }
            ASSERT_TRUE(click(driver->finishButton, "the finish button"));

            auto pay = waitForScreen<PayViewController>();
            ASSERT_TRUE(pay) << "no payment page after the finish";
            if (ride.amount) {
                // On the desktop the amount is typed on the keyboard (the phone's own key pad is
                // not shown in the window).
                ASSERT_TRUE(type(pay->textF, QString::fromUtf8(ride.amount)));
                EXPECT_EQ(pay->textF->text(), ride.amount);
            } else {
                EXPECT_FALSE(pay->textF->isEnabled());
                ASSERT_TRUE(hosttest::waitFor([&] { return pay->textF->text() == "12.00"; }))
                    << "the running fare is not the amount: " << pay->textF->text();
            }
            ASSERT_TRUE(clickRow(pay->table, ride.row, 2));
            ASSERT_TRUE(hosttest::waitFor([&] { return pay->currentPayTypeRow == ride.row; }));
            picture(p + "payment");
            ASSERT_TRUE(click(pay->okButton, "the payment's OK"));
            ASSERT_TRUE(clickAlertButton(ride.confirmMessage, ride.confirmButton));

            auto result = waitForScreen<PayFinishViewController>();
            ASSERT_TRUE(result) << "no result page after paying";
            picture(p + "result");
            auto stars = result->evaluateCell;
            ASSERT_TRUE(stars);
            ASSERT_TRUE(
                click(stars->rateView->viewWithTag(RateView::kFirstStarTag + 4), "the fifth star"));
            ASSERT_TRUE(hosttest::waitFor([&] { return stars->rateLevel() == 5; }));
            ASSERT_TRUE(click(stars->evaluateView->viewWithTag(EvaluateCheckBoxView::kFirstTagTag),
                              "the first tag"));
            ASSERT_FALSE(stars->evaluateString().empty());
            picture(p + "rating");
            ASSERT_TRUE(click(result->finishButton, "确认评价"));
            ASSERT_EQ(waitForScreen<HomePageViewController>(), home);
            ASSERT_TRUE(hosttest::waitFor([&] { return clickable(home->homePageFooterView); }));
            picture(p + "home");
        }

        // The top-up from the side menu: the server's page in the web engine, an amount picked on
        // it, paid by Alipay.
        const auto& left = home->navigationItem().leftBarButtonItems();
        ASSERT_FALSE(left.empty());
        ASSERT_TRUE(click(left.back()->customView(), "the menu button"));
        ASSERT_TRUE(hosttest::waitFor(
            [&] { return home->leftView() && clickable(home->leftView()->table); }));
        picture("side-menu");
        ASSERT_TRUE(click(waitForText("充值"), "充值"));
        auto charge = waitForScreen<RechargeWebViewController>();
        ASSERT_TRUE(charge);
        ASSERT_TRUE(hosttest::waitFor([&] {
            return charge->webView->pageTitle() == "充值" && !charge->webView->isLoading();
        })) << "the top-up page did not load";
        picture("top-up-page");
        ASSERT_TRUE(clickInPage(charge->webView, "charge50"));
        auto topUp = waitForScreen<RechargeViewController>();
        ASSERT_TRUE(topUp) << "the page's amount did not open the top-up screen";
        EXPECT_DOUBLE_EQ(topUp->money(), 50);
        EXPECT_DOUBLE_EQ(topUp->giftmoney(), 10);
        picture("top-up");
        ASSERT_TRUE(click(topUp->okButton, "the top-up's 确定"));
        ASSERT_TRUE(clickAlertButton("支付宝（沙箱）", "付款"));
        auto done = waitForScreen<RechargeFinishViewController>();
        ASSERT_TRUE(done) << "no top-up result";
        picture("top-up-result");
        ASSERT_TRUE(click(done->finishButton, "返回首页"));
        ASSERT_EQ(waitForScreen<HomePageViewController>(), home);
    }

    // The next start: the advertisement stored at the first shows until "跳过", and the
    // passenger is still signed in.
    stopProgram();
    startProgram();
    auto gude = waitForScreen<GudeViewController>();
    ASSERT_TRUE(gude);
    auto skip = waitForText("跳过");
    ASSERT_TRUE(skip) << "no advertisement at the next start";
    picture("next-start-advertisement");
    ASSERT_TRUE(click(skip, "跳过"));
    auto again = waitForScreen<HomePageViewController>();
    ASSERT_TRUE(again) << "no home screen after the advertisement";
    EXPECT_TRUE(ZRLoginDefault::onLogining());
    ASSERT_TRUE(hosttest::waitFor([&] {
        return again->bannerView && again->bannerView->noBtn && clickable(again->bannerView->noBtn);
    }));
    ASSERT_TRUE(click(again->bannerView->noBtn, "the banners' close button"));
    ASSERT_TRUE(waitForText("现在用车"));
    EXPECT_FALSE(again->navigationItem().leftBarButtonItems().empty())
        << "signed out by the restart";
    ASSERT_TRUE(hosttest::waitFor([&] { return !again->carAnnotations.empty(); }, 20000))
        << "no cars on the home screen after the restart";
    picture("next-start-home");

    EXPECT_EQ(QtWarnings::ownWarnings(), std::vector<std::string>{});
    // Every image and sound a screen asked for was there.
    for (const char* complaint : {"Image: no image named", "未找到声音文件"})
        EXPECT_EQ(logLinesWith(complaint), std::vector<std::string>{});
}

}  // namespace
