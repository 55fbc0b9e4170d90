/*
 * Launch runs in a fixed order: the screen makers first, then the window, the service keys, the
 * first screen, push and WeChat. Afterwards each event from outside arrives at its own method and
 * is passed to a helper or SDK, or posted as a notification with this delegate as the sender.
 * Posting uses shared_from_this(), so the delegate must be owned by a shared_ptr, as shared()
 * makes it.
 */
#include "src/app/AppDelegate.h"

#include "platform/base/Bind.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/base/SharedInstance.h"
#include "platform/sdk/AlipaySdk.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AppUrl.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/PushClient.h"
#include "platform/sdk/SystemSound.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "src/app/GudeViewController.h"
#include "src/common/SafeReaders.h"
#include "src/common/WebViewJavaScriptAlert.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/JPushHelper.h"
#include "src/payment/WXPayManager.h"
#include "src/ride/HomePageViewController.h"
#include "src/screens/HomeScreen.h"
#include "src/screens/LoginViewController.h"

namespace {

base::SharedInstance<AppDelegate> sharedDelegate;

// The scheme the Alipay app returns to.
constexpr const char* kAlipayScheme = "hgvakc80604";

// An address that cannot be parsed gives an empty scheme, which callers must not mistake for a
// match.
std::string schemeOf(const std::string& url) {
    const auto parsed = sdk::AppUrl::parse(url);
    return parsed ? parsed->scheme : std::string();
}

// Changes ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale: "wxAB" becomes "wxab".
std::string lowerCase(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return sharedDelegate.get([] { return std::make_shared<AppDelegate>(); });
}

void AppDelegate::setShared(std::shared_ptr<AppDelegate> delegate) {
    sharedDelegate.set(std::move(delegate));
    // The passenger in memory and a WeChat payment waiting for its answer belong to the run.
    ZRLoginDefault::forgetUserInMemory();
    WXPayManager::forgetPaymentUnderWay();
}

// --- Launch ---------------------------------------------------------------------------------

bool AppDelegate::willFinishLaunchingWithOptions(ui::Application&, const Options&) {
    playSoundEffect("order72830.mp3");
    return true;
}

void AppDelegate::playSoundEffect(const std::string& name) {
    auto sound = sdk::SystemSound::shared();
    const auto id = sound->createSystemSound(ui::Image::resourceDirectory() + "/" + name);
    // A sound that cannot be made is only logged, so a missing file does not stop the launch.
    if (!id) {
        base::log("未找到声音文件 ", name);
        return;
    }
    // Registered before play, so that the end of even a very short sound is reported.
    sound->addCompletion(id, [] { base::log("播放完成..."); });
    sound->play(id);
}

void AppDelegate::configureAPIKey() {
    const auto& settings = base::Settings::shared();
    const std::string mapKey = settings.text("mapKey");
    // An empty key raises the alert but does not stop the set-up: the services below still receive
    // their keys, the empty one included.
    if (mapKey.empty()) {
        ui::AlertView::create("提示", "apiKey为空，请检查key是否正确设置。", {}, "OK")->show();
    }
    sdk::Analytics::startWithAppkey(settings.text("analyticsKey"));
    // One key serves the map view, the position client and the map search.
    sdk::MapServices::sharedServices().setApiKey(mapKey);
}

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& app, const Options& options) {
    // Both makers are registered before the first screen exists, because GudeViewController takes
    // its next screen from HomeScreen::make() and may do so as soon as it appears.
    BaseViewController::setLoginScreenFactory(
        [] { return std::make_shared<LoginViewController>(); });
    HomeScreen::setMaker([] { return HomePageViewController::create(); });
    // Every web page of the app shows its alert() and confirm() as native alerts.
    WebViewJavaScriptAlert::install();
    // The window exists before anything is shown, so that the key alert has one to show on.
    if (!window_) window_ = ui::Window::create(ui::Screen::bounds());
    configureAPIKey();
    app.setStatusBarStyle(ui::Application::StatusBarStyle::LightContent);

    // Any earlier root is let go before the new launch screen is made.
    window_->setRootViewController(nullptr);
    window_->setRootViewController(std::make_shared<GudeViewController>());
    window_->setBackgroundColor(ui::Color::white());
    window_->makeKeyAndVisible();

    base::log(base::jsonText(options));
    JPushHelper::setupWithOptions(options);
    // The observation is kept in a member and checked first, so a second launch call on the same
    // delegate does not subscribe again; two subscriptions would post each ride message twice. The
    // handler is bound weakly and does not keep the delegate alive.
    if (!messageObservation_.isActive()) {
        messageObservation_ = base::NotificationCenter::defaultCenter().observe(
            sdk::PushClient::kNetworkDidReceiveMessageNotification,
            base::bindWeak(this, &AppDelegate::networkDidReceiveMessage));
    }
    // The options may be something other than an object, so the type is tested before the key is
    // looked up.
    if (options.is_object() && options.contains("remoteNotification"))
        base::log("remoteNotification:", base::jsonText(options["remoteNotification"]));
    sdk::WeChatApi::shared()->registerApp(base::Settings::shared().text("wechatAppId"));
    return true;
}

// --- Remote notifications -------------------------------------------------------------------

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application&, const std::vector<std::uint8_t>& token) {
    JPushHelper::registerDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                                   const std::string&) {}

void AppDelegate::didReceiveRemoteNotification(ui::Application&, const base::Json& userInfo) {
    base::log("userInfo:", base::jsonText(userInfo));
    // This form of the callback brings no completion, so the helper is given none to call.
    JPushHelper::handleRemoteNotification(userInfo, nullptr);
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& app, const base::Json& userInfo,
                                               FetchCompletion completion) {
    // The completion is moved into the helper, which is then the one to call it; it must not be
    // used after this line.
    JPushHelper::handleRemoteNotification(userInfo, std::move(completion));
    base::log(base::jsonText(userInfo));
    const base::Json* aps = jsonValue(userInfo, "aps");
    const long long badge = aps ? safeInteger(*aps, "badge", 0) : 0;
    app.setApplicationIconBadgeNumber(static_cast<long>(badge) - 1);
}

// --- Addresses opened on the app ------------------------------------------------------------

bool AppDelegate::isWeChatURL(const std::string& url) const {
    const std::string appId = base::Settings::shared().text("wechatAppId");
    // The empty test matters: an unparsable address also yields an empty scheme, and without the
    // test it would match an app id that is not configured. The app id is lowered here but the
    // scheme is not, so the comparison relies on the parser giving the scheme in lower case.
    return !appId.empty() && schemeOf(url) == lowerCase(appId);
}

bool AppDelegate::handleOpenURL(const std::string& url) {
    // WeChat gets a weak reference to this delegate and brings its answer back through onResp.
    if (isWeChatURL(url)) return sdk::WeChatApi::shared()->handleOpenURL(url, weak_from_this());
    return true;
}

// Tries WeChat first, then the Alipay scheme. An address that belongs to neither is still reported
// as handled.
bool AppDelegate::openURL(ui::Application&, const std::string& url, const std::string&) {
    if (isWeChatURL(url)) return sdk::WeChatApi::shared()->handleOpenURL(url, weak_from_this());
    if (schemeOf(url) == kAlipayScheme) {
        // The Alipay result is only logged here; this path posts no payment notification, unlike
        // onResp.
        sdk::AlipaySdk::shared()->processOrderWithPaymentResult(
            url,
            [](const base::Json& resultDic) { base::log("result = ", base::jsonText(resultDic)); });
    }
    return true;
}

// --- Push messages and WeChat responses -----------------------------------------------------

void AppDelegate::networkDidReceiveMessage(const base::Notification& notification) {
    base::log(base::jsonText(notification.userInfo));
    const std::string content = safeString(notification.userInfo, "content", "");
    const base::Json* found = jsonValue(notification.userInfo, "extras");
    // Missing extras, or extras that are not an object, become an empty object, so observers can
    // look up keys without testing the type first.
    const base::Json extras = found && found->is_object() ? *found : base::Json::object();
    // The content must match one of the two texts exactly, arrow included; a message with other
    // content is logged and goes no further.
    if (content == "司机信息-->乘客") {
        base::NotificationCenter::defaultCenter().post(kCarHaveOrderNotification,
                                                       shared_from_this(), extras);
    } else if (content == "路程金额-->乘客") {
        base::NotificationCenter::defaultCenter().post(kVIPCarDidUpdatedNotification,
                                                       shared_from_this(), extras);
    }
}

void AppDelegate::onResp(const sdk::WeChatResponse& response) {
    if (response.kind != sdk::WeChatResponse::Kind::Pay) return;
    // Asked before the error code is looked at, so an answer that no payment waits for posts
    // neither success nor failure. setShared clears the same waiting state when the delegate is
    // replaced.
    if (!WXPayManager::takePaymentUnderWay()) {
        base::logImportant(base::Log::Important::PaymentAnswer, "WeChat Pay result ",
                           response.errCode, " ignored: no WeChat payment of ours waits for it");
        return;
    }
    // Zero alone means paid. Every other code posts the failure notification, the user's own
    // cancel (-2) included.
    if (response.errCode == 0) {
        base::NotificationCenter::defaultCenter().post(kWeixinPaySuccessedNotification,
                                                       shared_from_this());
        return;
    }
    base::log("错误，retcode = ", response.errCode, ", retstr = ", response.errStr);
    base::NotificationCenter::defaultCenter().post(kWeixinPayFailedNotification,
                                                   shared_from_this());
}
