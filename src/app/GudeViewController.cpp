/*
 * Shows a picture at once and lets several events compete to end the screen: the skip button, the
 * timer, a tap on the picture, or appearing without a stored image. They all go through
 * presentOnce, where movedOn_ lets only the first one act. The request started in viewDidLoad
 * leads to createView, which sets the link and starts the timer. If no usable answer comes, the
 * timer never starts and a stored picture stays until the passenger taps or skips.
 */
#include "src/app/GudeViewController.h"

#include "platform/base/Bind.h"
#include "platform/base/Log.h"
#include "platform/base/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "src/account/WebViewController.h"
#include "src/common/SafeReaders.h"
#include "src/network/HTTPRequestManager.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/HomeScreen.h"

namespace {
// A launch image larger than this is not an advertisement we want to wait for.
constexpr std::size_t kMaxImageBytes = 4 << 20;
constexpr double kImageTimeout = 30;
}  // namespace

void GudeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    iv = ui::ImageView::create(ui::Screen::bounds());
    iv->setUserInteractionEnabled(true);
    iv->addGestureRecognizer(
        ui::TapGestureRecognizer::create(base::bindWeak(this, &GudeViewController::tapView)));
    view()->addSubview(iv);

    btnTiaoGuo =
        ui::Button::create(ui::Button::Type::Custom, {view()->frame().width() - 60, 15, 60, 40});
    btnTiaoGuo->setTitle("跳过");
    btnTiaoGuo->setTitleColor(ui::Color::white());
    btnTiaoGuo->titleLabel()->setFont(ui::Font::system(14));
    btnTiaoGuo->addTarget(ui::Control::Event::TouchUpInside, this, &GudeViewController::clickbt);
    // Added after the image view, so that the button lies over the full-screen picture.
    view()->addSubview(btnTiaoGuo);

    // Read before the request goes out: the image the answer leads to is for the next start.
    localImage_ = GetImageFromLocal();
    iv->setImage(localImage_ ? localImage_ : ui::Image::named("gudeimage"));
    netRequest();
}

void GudeViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Done here and not in viewDidLoad because presenting needs this view on screen. The test runs
    // at each appearance, and movedOn_ makes repeats harmless.
    if (!LocalHaveImage()) clickbt();
}

void GudeViewController::netRequest() {
    // The callbacks hold a strong reference, so the controller lives until the request is
    // answered.
    auto self = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().LaunchImageWithParams(
        {{"type", "8"}},
        [self](const Answer& answer) {
            const base::Json list = safeArray(answer.json(), "data");
            // Only the first entry is used; an empty list leaves the screen as it is.
            if (list.empty()) return;
            const base::Json& first = list[0];
            // Turns a missing key into a null value, which createView then rejects.
            const auto value = [&first](const char* key) {
                const base::Json* v = jsonValue(first, key);
                return v ? *v : base::Json();
            };
            self->createView(value("img"), value("pt"), value("link"));
        },
        [self](const Answer& answer) { self->showHint(answer.text()); });
}

void GudeViewController::createView(const base::Json& img, const base::Json& pt,
                                    const base::Json& link) {
    if (img.is_null() || pt.is_null() || link.is_null()) return;
    // A stored picture stays for this run even if the answer names another; only without one is
    // the picture fetched now.
    if (localImage_) {
        iv->setImage(localImage_);
    } else {
        downloadImage(safeString(&img));
    }
    // Only a web address is ever opened; anything else leaves the page without one.
    const std::string address = safeString(&link);
    if (WebViewController::isWebAddress(address)) url = address;
    // The time starts without waiting for the download, so a slow picture may come after the
    // screen has moved on. A pt that cannot be read counts as 0 and ends the display at once.
    timer.startOneShot(static_cast<double>(safeInteger(&pt, 0)), this,
                       &GudeViewController::clickbt);
}

void GudeViewController::downloadImage(const std::string& address) {
    if (!WebViewController::isWebAddress(address)) return;
    // The weak reference keeps a slow download from holding the image view; if the view is gone,
    // the answer is dropped. A status other than 200 or undecodable bytes leave the present
    // picture in place.
    std::weak_ptr<ui::ImageView> target = iv;
    net::HttpClient::shared().send(
        net::HttpRequest::get(address, kImageTimeout, kMaxImageBytes),
        [target](net::HttpResponse response) {
            auto view = target.lock();
            if (!view || response.status != 200) return;
            auto image = ui::Image::decode(base::Bytes(response.body.begin(), response.body.end()));
            if (image) view->setImage(image);
        });
}

void GudeViewController::clickbt() {
    timer.stop();
    presentOnce(HomeScreen::make());
}

void GudeViewController::tapView() {
    timer.stop();
    auto web = std::make_shared<WebViewController>();
    // Without an accepted link yet, url is empty and the web screen opens with nothing to load.
    web->URLString = url;
    web->shouldPopToRoot = true;
    presentOnce(web);
}

void GudeViewController::presentOnce(const std::shared_ptr<ui::ViewController>& root) {
    if (movedOn_) return;
    // Set before presenting, so a timer or second tap that follows finds the way closed.
    movedOn_ = true;
    nav = std::make_shared<BaseNavViewController>(root);
    presentViewController(nav, true);
}

bool GudeViewController::LocalHaveImage() const {
    return localImage_ != nullptr;
}

std::shared_ptr<const ui::Image> GudeViewController::GetImageFromLocal() {
    auto image = storedImage();
    if (!image) base::log("未从本地获得图片");
    return image;
}

std::shared_ptr<const ui::Image> GudeViewController::storedImage() {
    const auto bytes =
        base::UserDefaults::standard().dataForKey(HTTPRequestManager::kLaunchImageKey);
    // Bytes that cannot be decoded give null just like absent ones, so a damaged picture counts as
    // none stored.
    return bytes ? ui::Image::decode(*bytes) : nullptr;
}
