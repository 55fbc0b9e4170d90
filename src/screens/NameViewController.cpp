/*
 * Takes a nickname, sends it with the id and token of the record in entity, and stores that record
 * as the signed-in user once the server accepts. Whoever opens the screen sets entity first, and
 * sets viewController as well when the screen ends a sign-in. That pointer is only tested, to
 * choose between closing the flow and going back one page.
 */
#include "src/screens/NameViewController.h"

#include "platform/base/Bind.h"
#include "platform/base/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "src/common/Theme.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/network/Endpoints.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"

void NameViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    view()->setBackgroundColor(Theme::backgroundGrey());
    setTitle("填写昵称");
    const double W = view()->frame().width();

    auto card = ui::View::create({0, 15, W, 50});
    card->setBackgroundColor(ui::Color::white());
    view()->addSubview(card);
    textName = ui::TextField::create({10, 0, W - 20, 50});
    textName->setPlaceholder("填写昵称，方便司机与你联系");
    textName->setDelegate(base::sharedFrom(this));
    card->addSubview(textName);

    btnOK = ui::Button::create(ui::Button::Type::Custom, {10, 95, W - 20, 50});
    btnOK->setBackgroundColor(Theme::green());
    btnOK->setTitle("确定");
    btnOK->setTitleColor(ui::Color::white());
    btnOK->titleLabel()->setFont(ui::Font::system(16));
    btnOK->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    btnOK->addTarget(ui::Control::Event::TouchUpInside, this,
                     &NameViewController::OKButtonClickAction);
    view()->addSubview(btnOK);
}

void NameViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    auto user = ZRLoginDefault::currentUser();
    // With no stored user, or one without a name, the back button is taken away. A passenger with
    // a stored name keeps it.
    if (!user || user->userName.value_or("").empty()) hideNavNarBbutton();
}

void NameViewController::hideNavNarBbutton() {
    // The blank button has no action, so it fills the place of the back button and ignores taps.
    auto blank = ui::Button::create(ui::Button::Type::Custom, {0, 0, 30, 44});
    auto item = ui::BarButtonItem::withCustomView(blank);
    navigationItem().setLeftBarButtonItems({item, item});
}

void NameViewController::OKButtonClickAction() {
    const std::string name = textName->text();
    // The name goes into the record before the request, because the success handler saves this
    // same object. An empty name leaves the record as it was.
    if (!name.empty() && entity) entity->userName = name;
    // Without a record the id is an empty string and the token is asked for with no login token.
    // An empty name ends the action below, before anything is sent.
    const base::Json params = {
        {"uid", entity ? entity->userId.text() : std::string()},
        {"token", GetToken::getToken(entity ? entity->token : std::nullopt).value_or("")},
        {"nickname", name}};
    if (name.empty()) {
        showHint("请填入昵称");
        return;
    }
    netRequest(HTTPRequestManager::urlForPath(Endpoints::kAddNickname), params);
}

void NameViewController::netRequest(const std::string&, const base::Json& params) {
    auto self = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().addOrEditNameWithParams(
        params,
        [self](const Answer&) {
            // Signing in waits for the server's acceptance; on failure neither the flag nor the
            // stored user changes here.
            ZRLoginDefault::changeLoingState(true);
            ZRLoginDefault::saveUser(self->entity);
            if (auto user = ZRLoginDefault::currentUser())
                base::log(user->userId.text(), " ", user->userName.value_or(""));
            if (self->viewController) {
                self->dismissViewController(true);
            } else if (auto nav = self->navigationController()) {
                // Opened as an ordinary page, the screen removes only itself and uncovers the one
                // below.
                nav->popViewController(true);
            }
        },
        [self](const Answer& answer) { self->showAlertHudInView(self->view(), answer.text()); });
}
