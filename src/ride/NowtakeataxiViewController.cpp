/*
 * Lets the passenger choose the start or the destination of a ride, by typing in the navigation
 * bar or from the address view at the top. An edit of the text runs textFieldChange() and
 * initSearchAPI(), whose answer fills _arrayShow, the rows of the table. Both ways of choosing end
 * in didSelectedAddress(), which writes the place into headerArray and then goes back or on to the
 * confirmation page. carAddressType has to be set before the view loads, and headerArray before a
 * place is chosen.
 */
#include "src/ride/NowtakeataxiViewController.h"

#include "platform/base/Bind.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "src/common/Theme.h"
#include "src/model/ZRLoginDefault.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/NavigationBarTextField.h"
#include "src/ride/PassengerAddress.h"

// Set-up
// -------------------------------------------------------------------------------------------

void NowtakeataxiViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    setLogPageViewName("地址设置页面");
    view()->setBackgroundColor(Theme::backgroundGrey());
    _arrayShow.clear();
    _mapManager = MapMananger::create();
    // The icon name is read by initNavViews() and the height by initTable(), so both must be set
    // before the calls below.
    lefttfImage = carAddressType == kChooseDestination ? "end_address_icon" : "start_address_icon";
    height = view()->frame().height() - 64;
    initNavViews();
    initAddressSelectView();
    initTable();
}

void NowtakeataxiViewController::initNavViews() {
    auto left = ui::View::create({0, 0, 30, 30});
    auto icon = ui::ImageView::create({5, 5, 20, 20});
    icon->setImage(ui::Image::named(lefttfImage));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    left->addSubview(icon);
    searchTextField = NavigationBarTextField::install(
        *this, std::weak_ptr<ui::TextFieldDelegate>(base::sharedFrom(this)), "输入地址", left);
    searchTextField->addTarget(ui::Control::Event::EditingChanged,
                               base::bindWeak(this, &NowtakeataxiViewController::textFieldChange));
}

void NowtakeataxiViewController::initAddressSelectView() {
    _addressSelectView = CommonAddressSelectView::create();
    _addressSelectView->delegate = base::sharedFrom(this);
    view()->addSubview(_addressSelectView);
    _addressSelectView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.height().equalTo(50);
    });
}

void NowtakeataxiViewController::initTable() {
    auto me = base::sharedFrom(this);
    _table = ui::TableView::create({0, 0, view()->frame().width(), height});
    _table->setBackgroundColor(Theme::backgroundGrey());
    _table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    _table->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    _table->setTableFooterView(ui::View::create());
    // Stays hidden until POIKeywordsSearchResult() has a first answer to show.
    _table->setHidden(true);
    view()->addSubview(_table);
    _table->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().bottom().right().equalToSuperview();
        // The 50 matches the height given to _addressSelectView, which puts the table right below
        // it.
        make.top().equalToSuperview().offset(50);
    });
}

std::shared_ptr<ui::TableViewCell> NowtakeataxiViewController::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCell::Style::Subtitle, kCellIdentifier);
    cell->imageView()->setImage(ui::Image::named("search.png"));
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of the list, or a null entry, gets blank texts. They are set in that case
    // too, since a reused cell still carries those of its former row.
    const auto place = row < _arrayShow.size() ? _arrayShow[row] : nullptr;
    cell->textLabel()->setText(place ? place->mName : std::string());
    cell->detailTextLabel()->setText(place ? place->mAddress : std::string());
    cell->detailTextLabel()->setTextColor(ui::Color::lightGray());
    return cell;
}

// Disappearing
// -------------------------------------------------------------------------------------

void NowtakeataxiViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    if (searchTextField) searchTextField->resignFirstResponder();
}

// Searching
// ----------------------------------------------------------------------------------------

void NowtakeataxiViewController::textFieldChange() {
    searchText = searchTextField->text();
    // Empty text starts no search and leaves the rows as they are. Fast typing sends one search
    // per edit, and the helper passes on only the answer to the latest.
    if (!searchText.empty()) initSearchAPI();
}

void NowtakeataxiViewController::initSearchAPI() {
    // The screen's own city comes before the signed-in user's, and with neither it is unset. It
    // must be in place before the search starts, because the helper copies it into the request.
    if (userCity) {
        _mapManager->userCity = userCity;
    } else {
        auto user = ZRLoginDefault::currentUser();
        _mapManager->userCity = user ? user->userLocation : std::nullopt;
    }
    // The helper keeps its completions: holding the screen there would keep both for good.
    auto weak = base::weakFrom(this);
    _mapManager->POIKeywordsSearchWithString(
        searchText,
        [weak](const std::shared_ptr<MapModelList>& places) {
            if (auto me = weak.lock())
                me->POIKeywordsSearchResult(places ? *places : MapModelList{});
        },
        [weak](const std::string&) {
            auto me = weak.lock();
            if (!me) return;
            me->_arrayShow.clear();
            me->_table->reloadData();
        });
}

void NowtakeataxiViewController::POIKeywordsSearchResult(const MapModelList& places) {
    // A copy, because the helper empties and refills its own list at the next answer, which would
    // change the rows without a reload.
    _arrayShow = places;
    _table->setHidden(false);
    _table->reloadData();
}

void NowtakeataxiViewController::textFieldDidEndEditing(ui::TextField&) {
    if (_arrayShow.empty()) showAlertHudInView(view(), kNoResult);
}

void NowtakeataxiViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (searchTextField) searchTextField->resignFirstResponder();
}

// Choosing
// -----------------------------------------------------------------------------------------

void NowtakeataxiViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < _arrayShow.size()) didSelectedAddress(_arrayShow[row]);
}

void NowtakeataxiViewController::commonAddressSelectViewDidSelectedAddress(
    CommonAddressSelectView&, const std::shared_ptr<MapModel>& place) {
    // A null place, an empty text and the marker all count as not set, so none of them gets into
    // the ride's list.
    if (place && !place->mAddress.empty() && !place->mName.empty() &&
        place->mAddress != PassengerAddress::kUnsetMarker) {
        didSelectedAddress(place);
        return;
    }
    ui::AlertView::create("提示", "该地点尚未设置", {}, "确定")->show();
}

void NowtakeataxiViewController::didSelectedAddress(const std::shared_ptr<MapModel>& place) {
    if (!place) return;
    // The list is changed in place, so whoever shares it sees the choice without a further call.
    // headerArray must not be null here.
    auto& places = *headerArray;
    const std::size_t n = places.size();
    if (n >= 2) {
        // Both ends are known, so one is replaced: with [A, B], choosing C as the start gives [C,
        // B] and as the destination [A, C].
        places[carAddressType == kChooseStart ? 0 : 1] = place;
    } else if (carAddressType == kChooseStart) {
        if (n == 1) {
            places[0] = place;
        } else {
            places.insert(places.begin(), place);
        }
        if (auto d = delegate.lock()) d->senBeginWhenPop(place);
    } else {
        places.push_back(place);
    }

    auto nav = navigationController();
    if (!nav) return;
    if (shoulPop) {
        nav->popViewController(true);
        return;
    }
    auto confirmation = std::make_shared<InfoConfirmationViewController>();
    // The confirmation page gets this same list and not a copy, so a third entry is taken out
    // first: [A, B, C] becomes [A, B].
    if (places.size() >= 3) places.erase(places.begin() + 2);
    confirmation->carType = carType;
    confirmation->headerArray = headerArray;
    nav->pushViewController(confirmation, true);
}
