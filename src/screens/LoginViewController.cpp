/*
 * Runs sign-in in two requests: one asks for an SMS code and starts a countdown on its button, the
 * other sends phone and code. Both go through netRequest, which picks the call by address and
 * handles the answers. A known passenger is stored and the screen closes; one without a name is
 * handed, still unsaved, to the nickname step. The tick of the agreement line reaches this screen
 * as isSelect, and a sign-in is sent only while it is true.
 */
#include "src/screens/LoginViewController.h"

#include "platform/base/Bind.h"
#include "platform/base/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Utf16.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/network/Endpoints.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/network/JPushHelper.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/HomeScreen.h"
#include "src/screens/NameViewController.h"

namespace {

constexpr std::size_t kPhoneLength = 11;
constexpr int kCountdownSeconds = 60;
// Toasts on this screen sit high, clear of the number pad.
constexpr float kToastOffset = -300;

std::shared_ptr<ui::View> line(ui::Rect frame) {
    auto view = ui::View::create(frame);
    view->setBackgroundColor(Theme::backgroundGrey());
    return view;
}

std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text) {
    auto view = ui::Label::create(frame);
    view->setText(text);
    view->setTextColor(ui::Color::black());
    view->setFont(ui::Font::system(16));
    return view;
}

// Only the length is checked, in UTF-16 units: 11 characters pass even when they are not digits,
// and 10 or 12 fail.
bool isPhoneLength(const std::string& text) {
    return ui::utf16::length(text) == kPhoneLength;
}

}  // namespace

// --- Set-up ---------------------------------------------------------------------------------

void LoginViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    view()->setBackgroundColor(Theme::backgroundGrey());
    setTitle("一键登录");
    // Matches the box, which starts ticked without telling its delegate. Starting from false would
    // refuse a sign-in while the box shows a tick.
    isSelect = true;
    initViews();
}

void LoginViewController::initViews() {
    auto self = base::sharedFrom(this);
    const double W = view()->frame().width();

    // The card holds three rows of 50: region, phone and code. Hairlines 0.5 thick lie at y 50 and
    // 100, so the controls of the lower rows start at 50.5 and 100.5.
    auto card = ui::View::create({0, 15, W, 150});
    card->setBackgroundColor(ui::Color::white());
    view()->addSubview(card);
    card->addSubview(label({10, 15, 50, 20}, "地区"));
    auto region = label({60, 15, W - 105, 20}, "中国大陆");
    region->setTextAlignment(ui::TextAlignment::Center);
    card->addSubview(region);
    auto next = ui::ImageView::withImage(ui::Image::named("next.png"));
    next->setFrame({W - 30, 15, 10, 20});
    card->addSubview(next);
    card->addSubview(line({0, 50, W, 0.5}));
    card->addSubview(label({10, 65.5, 50, 20}, "+86"));
    card->addSubview(line({55, 50.5, 0.5, 50}));

    textTel = ui::TextField::create({60, 50.5, W - 95.5, 50});
    textTel->setPlaceholder("请输入手机号码");
    textTel->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
    textTel->setDelegate(self);
    card->addSubview(textTel);
    card->addSubview(line({0, 100, W, 0.5}));

    textyz = ui::TextField::create({10, 100.5, W / 2, 50});
    textyz->setPlaceholder("请输入验证码");
    textyz->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
    textyz->setDelegate(self);
    card->addSubview(textyz);

    btnyz = ui::Button::create(ui::Button::Type::Custom, {W / 2 + 10, 100.5, W / 2 - 20, 50});
    btnyz->setTitle("获取验证码");
    btnyz->setTitleColor(ui::Color::grayColor());
    btnyz->titleLabel()->setFont(ui::Font::system(20));
    btnyz->setContentHorizontalAlignment(ui::Button::HorizontalAlignment::Right);
    btnyz->addTarget(ui::Control::Event::TouchUpInside, this,
                     &LoginViewController::YZButtonClickAction);
    card->addSubview(btnyz);
    card->addSubview(line({W / 2 + 10, 100.5, 0.5, 50}));

    btnOK = ui::Button::create(ui::Button::Type::Custom, {10, 180, W - 20, 50});
    btnOK->setBackgroundColor(ui::Color::grayColor());
    btnOK->layer().cornerRadius = 4;
    btnOK->setClipsToBounds(true);
    // The button starts grey and disabled; textFieldShouldChangeCharacters is what turns it green
    // and enables it.
    btnOK->setEnabled(false);
    btnOK->setTitle("确定");
    btnOK->setTitleColor(ui::Color::white());
    btnOK->titleLabel()->setFont(ui::Font::system(16));
    btnOK->addTarget(ui::Control::Event::TouchUpInside, this,
                     &LoginViewController::OKButtonClickAction);
    view()->addSubview(btnOK);

    agreement = CheckIsAgreeProtocolView::create({(W - 250) / 2, 245, W, 25});
    // The screen owns the row while the row holds the screen weakly, so the two do not keep each
    // other alive.
    agreement->delegate = self;
    view()->addSubview(agreement);
}

// --- Appearing ------------------------------------------------------------------------------

void LoginViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    // Runs at every appearance, also when the passenger comes back from the nickname step, so the
    // flag stays down until a sign-in is completed again.
    ZRLoginDefault::changeLoingState(false);
}

void LoginViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    endEditingOfFields();
}

// --- The passenger's actions ----------------------------------------------------------------

void LoginViewController::YZButtonClickAction() {
    if (!isPhoneLength(textTel->text())) {
        showHint("请输入正确的手机号", kToastOffset);
        return;
    }
    // The count and the first title are set here because the first tick comes a second later and
    // already shows 59. Disabling the button first keeps a second tap from starting another count
    // or sending another request.
    time = kCountdownSeconds;
    btnyz->setEnabled(false);
    btnyz->setTitle("60秒后点击");
    // The countdown holds the screen, as the passenger may leave before it ends; it lets go at 0.
    timer.startRepeating(1, base::bindStrong(this, &LoginViewController::changeButtonTitle));

    // With no token to be had, an empty string is sent in its place and the request still goes
    // out.
    const base::Json params = {
        {"phone", textTel->text()},
        {"token", GetToken::getToken(GetToken::smsAppConstant()).value_or("")}};
    netRequest(HTTPRequestManager::urlForPath(Endpoints::kSendCaptcha), params);
}

// Ticks 1 to 59 show 59 down to 1. Tick 60 brings time to 0: the title just written is replaced by
// the normal one, the button wakes and the timer stops.
void LoginViewController::changeButtonTitle() {
    --time;
    btnyz->setTitle(std::to_string(time) + "秒后点击");
    if (time <= 0) {
        btnyz->setTitle("获取验证码");
        btnyz->setEnabled(true);
        stopCountdown();
    }
}

// Used both when the count runs out and when the code request fails. Stopping also ends the
// timer's hold on the screen.
void LoginViewController::stopCountdown() {
    timer.stop();
}

void LoginViewController::OKButtonClickAction() {
    const std::string registrationId = JPushHelper::registrationID();
    // The values are gathered before the checks, but nothing is sent until the code is non-empty,
    // the phone has 11 characters and the agreement is ticked. The checks run in that order, and
    // the first to fail shows its hint and ends the action.
    const base::Json params = {
        {"phone", textTel->text()}, {"valcode", textyz->text()}, {"decode", registrationId}};
    base::log("registrationID:", registrationId);
    if (textyz->text().empty() || !isPhoneLength(textTel->text())) {
        showHint("请输入正确的验证码或手机号", kToastOffset);
        return;
    }
    if (!isSelect) {
        showHint("请同意协议", kToastOffset);
        return;
    }
    netRequest(HTTPRequestManager::urlForPath(Endpoints::kLogin), params);
}

void LoginViewController::presentForReSignIn(ui::ViewController& from) {
    auto login = std::make_shared<LoginViewController>();
    // VC has to be set before the nickname step is reached, as that step closes the whole flow
    // only when it is given a screen. HomeScreen::make may throw, in which case nothing has been
    // presented yet.
    login->VC = HomeScreen::make();
    from.presentViewController(BaseNavViewController::create(login), true);
}

void LoginViewController::backButtonClickedAction() {
    dismissViewController(true);
}

void LoginViewController::isSelected(bool selected) {
    isSelect = selected;
}

// --- Requests and answers -------------------------------------------------------------------

void LoginViewController::netRequest(const std::string& url, const base::Json& params) {
    // The handlers below copy this pointer, so the screen lives until the answer arrives even if
    // the passenger has closed it meanwhile.
    auto self = base::sharedFrom(this);
    auto& manager = HTTPRequestManager::sharedHTTPRequestManager();
    // The whole address is compared, so a caller must build it with urlForPath from the same
    // endpoint. Any other string falls through to the SMS-code request.
    if (url == HTTPRequestManager::urlForPath(Endpoints::kLogin)) {
        manager.userLoginWithParams(
            params,
            [self](const Answer& answer) {
                auto user = answer.record<ZRLoginEntity>();
                // Without the passenger's id and login token nobody can be signed in: the
                // answer is as unreadable as one that is not JSON.
                if (!user || user->userId.integerValue() <= 0 || user->token.value_or("").empty()) {
                    self->showAlertHudInView(self->view(), "未知错误");
                    return;
                }
                // A passenger who already has a name is finished here: the flag goes up, the
                // record is stored and the flow closes.
                if (!user->userName.value_or("").empty()) {
                    ZRLoginDefault::changeLoingState(true);
                    ZRLoginDefault::saveUser(user);
                    self->dismissViewController(true);
                    return;
                }
                // The sign-in is not complete yet, so neither the flag nor the stored user is
                // touched. The record travels on in entity, because the nickname request needs its
                // id and token.
                auto name = std::make_shared<NameViewController>();
                name->viewController = self->VC;
                name->entity = user;
                if (auto nav = self->navigationController()) nav->pushViewController(name, true);
            },
            [self](const Answer& answer) {
                self->showAlertHudInView(self->view(), answer.text());
            });
        return;
    }
    manager.verificationCodeWithParams(
        params,
        [self](const Answer& answer) {
            // The countdown goes on after a successful request; only the server's message is
            // shown.
            self->showAlertHudInView(self->view(), safeString(answer.json(), "message"));
        },
        [self](const Answer& answer) {
            // A failed request gives the button back at once instead of after the full minute. The
            // timer must stop too, or its next tick would write a countdown title over this one.
            self->btnyz->setTitle("获取验证码");
            self->btnyz->setEnabled(true);
            self->stopCountdown();
            self->showAlertHudInView(self->view(), answer.text());
        });
}

// --- Fields and keyboard --------------------------------------------------------------------

void LoginViewController::textFieldDidBeginEditing(ui::TextField&) {
    const auto frame = view()->frame();
    // Only a low view is shifted: one 480 high moves up by 64, one 568 high stays where it is.
    // textFieldShouldReturn puts the top back at 0.
    if (frame.height() < 500) view()->setFrame({0, -64, frame.width(), frame.height()});
}

bool LoginViewController::textFieldShouldReturn(ui::TextField&) {
    const auto frame = view()->frame();
    view()->setFrame({0, 0, frame.width(), frame.height()});
    endEditingOfFields();
    return true;
}

bool LoginViewController::textFieldShouldChangeCharacters(ui::TextField&, std::size_t, std::size_t,
                                                          const std::string&) {
    // The code field is read before this edit lands: the button wakes on the keystroke after
    // the first digit of the code, and nothing puts it back to sleep.
    if (!textyz->text().empty()) {
        // Both fields report their edits here, so typing in the phone field also wakes the button
        // once the code field holds something.
        btnOK->setBackgroundColor(Theme::green());
        btnOK->setEnabled(true);
    }
    return true;
}

void LoginViewController::touchesBegan(const std::vector<ui::Touch>&) {
    endEditingOfFields();
}

// The fields are null until initViews has run, so a call before the view is loaded does nothing.
void LoginViewController::endEditingOfFields() {
    if (textTel) textTel->resignFirstResponder();
    if (textyz) textyz->resignFirstResponder();
}
