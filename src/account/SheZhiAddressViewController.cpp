/*
 * Searches places by keyword and saves the chosen one. An edit in the navigation bar's field goes
 * through textFieldChange to the map helper, whose result fills arrayShow, the list behind the
 * table's rows. Tapping a row sends that place to the server, and on success saved writes the same
 * parameters into the current user's record and leaves the screen. The type must be set before the
 * view loads, since the texts are chosen then. initNavViews has to run before initViews, which
 * sets the placeholder of the field made there.
 */
#include "src/account/SheZhiAddressViewController.h"
#include "platform/base/Bind.h"

#include "platform/base/Format.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "src/common/Hint.h"
#include "src/common/ReSignInTexts.h"
#include "src/common/Theme.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/Endpoints.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/ride/MapMananger.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/LoginViewController.h"

namespace {

constexpr const char* kResultCellId = "Cell";

// One kind of address: its two texts, and pointers to the ZRLoginEntity members that hold it, so
// saved can write each kind with the same code.
struct Kind {
    const char* placeholder;
    const char* explanation;
    std::optional<std::string> ZRLoginEntity::*address;
    std::optional<std::string> ZRLoginEntity::*latitude;
    std::optional<std::string> ZRLoginEntity::*longitude;
};
// The order matters, because kindOf uses type as the index: home, work, then common.
const Kind kKinds[] = {
    {"设置家庭地址", "设置家庭地址，即可一键回家", &ZRLoginEntity::homeAddress,
     &ZRLoginEntity::homeAddressLatitude, &ZRLoginEntity::homeAddressLongitude},
    {"设置工作地址", "设置工作地址，即可一键上班", &ZRLoginEntity::workAddredd,
     &ZRLoginEntity::workAddreddLatitude, &ZRLoginEntity::workAddreddLongitude},
    {"设置常用地址", "设置常用地址，即可一键出行", &ZRLoginEntity::commomAddress,
     &ZRLoginEntity::commomAddressLatitude, &ZRLoginEntity::commomAddressLongitude},
};
const Kind& kindOf(int type) {
    // Types other than 0 and 1, negative ones included, use entry 2, so the index stays inside the
    // table: 7 and -1 both give the common address.
    return kKinds[type == 0 || type == 1 ? type : 2];
}

std::string degrees(float value) {
    // Ten decimals as text: 22.5 becomes "22.5000000000". A float holds about seven significant
    // digits, so the later ones add no accuracy.
    return base::Format::fixed(static_cast<double>(value), 10);
}

}  // namespace

void SheZhiAddressViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    _mapManager = MapMananger::create();
    // Copied once at load; searches made later on this screen use this copy.
    if (auto user = ZRLoginDefault::currentUser()) currentCity = user->userLocation;
    view()->setBackgroundColor(ui::Color::white());
    initNavViews();
    initViews();
}

void SheZhiAddressViewController::initNavViews() {
    const double W = view()->frame().width();
    auto self = base::sharedFrom(this);

    auto titleView = ui::View::create({-30, 0, W - 130, 40});
    titleView->setBackgroundColor(ui::Color::white());
    navigationItem().setTitleView(titleView);
    // In a view 375 wide the title view is 245 and the field 230, which leaves 5 points free at
    // its right.
    searchTextField = ui::TextField::create({10, 0, titleView->frame().width() - 15, 40});
    searchTextField->setBackgroundColor(ui::Color::white());
    searchTextField->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    searchTextField->setDelegate(self);
    searchTextField->setTintColor(Theme::green());
    searchTextField->addTarget(ui::Control::Event::EditingChanged, this,
                               &SheZhiAddressViewController::textFieldChange);
    titleView->addSubview(searchTextField);

    auto ok = ui::Button::create(ui::Button::Type::Custom, {0, 0, 60, 40});
    ok->setTitle("确定");
    ok->setTitleColor(ui::Color::white());
    ok->titleLabel()->setFont(ui::Font::system(16));
    ok->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    // Bound weakly, so the button, which the screen's own navigation item holds, does not keep the
    // screen alive.
    ok->addTarget(ui::Control::Event::TouchUpInside,
                  base::bindWeak(this, &SheZhiAddressViewController::clickRightNavButton));
    navigationItem().setRightBarButtonItems(
        {ui::BarButtonItem::fixedSpace(-16), ui::BarButtonItem::withCustomView(ok)});
}

void SheZhiAddressViewController::initViews() {
    const double W = view()->frame().width();
    const double H = view()->frame().height();
    auto self = base::sharedFrom(this);
    const Kind& kind = kindOf(type);

    bgView = ui::View::create({0, 0, W, H});
    bgView->setBackgroundColor(Theme::backgroundGrey());
    view()->addSubview(bgView);
    lbl = ui::Label::create({0, 0, W, 40});
    lbl->setTextColor(ui::Color::grayColor());
    lbl->setTextAlignment(ui::TextAlignment::Center);
    lbl->setFont(ui::Font::system(16));
    lbl->setText(kind.explanation);
    bgView->addSubview(lbl);
    vLine = ui::View::create({15, 40, W - 30, 0.5});
    vLine->setBackgroundColor(ui::Color::grayColor());
    bgView->addSubview(vLine);
    searchTextField->setPlaceholder(kind.placeholder);

    _table = ui::TableView::create({0, 0, W, H - 64}, ui::TableView::Style::Plain);
    _table->setTableDelegate(self);
    _table->setDataSource(self);
    // Hidden until POIKeywordsSearchResult first shows it: it lies over bgView and would cover the
    // explanation.
    _table->setHidden(true);
    view()->addSubview(_table);
}

void SheZhiAddressViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    if (searchTextField) searchTextField->resignFirstResponder();
}

// Searching
// ----------------------------------------------------------------------------------------

void SheZhiAddressViewController::textFieldDidBeginEditing(ui::TextField&) {
    // The explanation goes for good once the passenger starts typing.
    if (bgView) bgView->removeFromSuperview();
}

void SheZhiAddressViewController::textFieldChange(ui::TextField& field) {
    searchText = field.text();
    // Clearing the field starts no search and leaves the earlier rows in place.
    if (!searchText.empty()) initSearchAPI(searchText);
}

void SheZhiAddressViewController::initSearchAPI(const std::string& text) {
    auto user = ZRLoginDefault::currentUser();
    // Without a location in the current user's record, the helper's userCity is left as it was.
    if (user && user->userLocation) _mapManager->userCity = currentCity;
    // The helper keeps its completions: holding the screen there would keep both for good.
    auto weak = base::weakFrom(this);
    // Both completions hold the screen weakly, so an answer that comes after the screen is gone
    // does nothing.
    _mapManager->POIKeywordsSearchWithString(
        text, base::bindWeak(this, &SheZhiAddressViewController::POIKeywordsSearchResult),
        [weak](const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            // A failed search drops the earlier rows but leaves the table shown or hidden as it
            // was.
            self->arrayShow.clear();
            self->_table->reloadData();
        });
}

void SheZhiAddressViewController::POIKeywordsSearchResult(
    const std::shared_ptr<MapModelList>& places) {
    // A null list gives two value-initialised iterators, which form an empty range, so arrayShow
    // is emptied and nothing null is dereferenced.
    arrayShow.assign(places ? places->begin() : MapModelList::iterator(),
                     places ? places->end() : MapModelList::iterator());
    _table->setHidden(false);
    _table->reloadData();
}

void SheZhiAddressViewController::textFieldDidEndEditing(ui::TextField&) {
    // The test is on the rows held now, whichever way the editing ended: by the confirm button, by
    // a scroll or by leaving the screen.
    if (arrayShow.empty()) showAlertHudInView(view(), "搜索无结果");
}

void SheZhiAddressViewController::clickRightNavButton() {
    // The search has already run while the text changed, so confirming just ends the editing.
    searchTextField->resignFirstResponder();
}

void SheZhiAddressViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (searchTextField) searchTextField->resignFirstResponder();
}

int SheZhiAddressViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(arrayShow.size());
}

std::shared_ptr<ui::TableViewCell> SheZhiAddressViewController::cellForRow(
    ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.reusableCell(kResultCellId, ui::TableViewCell::Style::Subtitle);
    cell->imageView()->setImage(ui::Image::named("search.png"));
    // There is no bounds check here: the row must fit the count from numberOfRows, which is why
    // reloadData follows wherever arrayShow changes.
    const auto& place = arrayShow[static_cast<std::size_t>(indexPath.row)];
    cell->textLabel()->setText(place->mName);
    cell->detailTextLabel()->setText(place->mAddress);
    cell->detailTextLabel()->setTextColor(ui::Color::lightGray());
    return cell;
}

// Saving
// --------------------------------------------------------------------------------------------

void SheZhiAddressViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRow(indexPath, true);
    // A row outside arrayShow is dropped, because indexing past the end would be undefined
    // behaviour.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= arrayShow.size()) return;
    // The pointer is copied, so the place stays alive even if arrayShow is refilled.
    const auto place = arrayShow[static_cast<std::size_t>(indexPath.row)];
    const auto user = ZRLoginDefault::currentUser();
    base::Json params = base::Json::object();
    params["uid"] = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    // Sent one higher than the type here: home 0 goes as "1", work 1 as "2", and 2 as "3".
    params["type"] = std::to_string(type + 1);
    // The place's name, not its mAddress, is what is sent and what saved later puts into the
    // record.
    params["address"] = place->mName;
    params["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    // Sent as text, which is also the form saved reads back for the record's string fields.
    params["address_lat"] = degrees(place->mLatitude);
    params["address_lon"] = degrees(place->mLongitude);
    searchTextField->resignFirstResponder();
    netRequest(HTTPRequestManager::urlForPath(Endpoints::kCommonAddress), params);
}

void SheZhiAddressViewController::netRequest(const std::string&, const base::Json& params) {
    // The completions hold the screen strongly, so saved and saveFailed run on a live object. They
    // hold a copy of params, so the record gets exactly the values that were sent.
    auto self = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().commonLocationWithParams(
        params, [self, params](const Answer&) { self->saved(params); },
        [self](const Answer& answer) { self->saveFailed(answer.text()); });
}

void SheZhiAddressViewController::saved(const base::Json& params) {
    // Without a current user there is no record to update, but the page still closes.
    if (auto user = ZRLoginDefault::currentUser()) {
        // The member pointers choose the fields: type 1 writes workAddredd, workAddreddLatitude
        // and workAddreddLongitude.
        const Kind& kind = kindOf(type);
        (*user).*kind.address = params.value("address", "");
        (*user).*kind.latitude = params.value("address_lat", "");
        (*user).*kind.longitude = params.value("address_lon", "");
    }
    if (auto nav = navigationController()) nav->popViewController(true);
}

void SheZhiAddressViewController::saveFailed(const std::string& text) {
    // This one text, matched exactly, calls for a new sign-in, so it gets an alert that leads
    // there through alertViewClickedButtonAtIndex. Other failures are shown as a hint and the
    // screen stays open for another try.
    if (text == reSignIn::kAccountSignedInElsewhere) {
        auto alert =
            ui::AlertView::create(text, "", base::sharedFrom(this), reSignIn::kButtonTitle);
        alert->show();
    } else {
        Hint::showFailureOfAction(text);
    }
}

void SheZhiAddressViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int) {
    // The button index is not looked at: whichever button was clicked opens the sign-in.
    LoginViewController::presentForReSignIn(*this);
}
