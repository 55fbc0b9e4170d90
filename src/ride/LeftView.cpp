/*
 * Shows the side menu as a table on the left and a clear strip on the right that reports taps and
 * left swipes. Row choices and strip gestures go to the delegate, and the view itself opens or
 * closes nothing. Building the view also requests the banner list, whose answer fills arrayImage
 * and arrayLink. After a row is chosen the view takes no more touches until its host enables them
 * again.
 */
#include "src/ride/LeftView.h"

#include "platform/base/Bind.h"
#include "platform/base/Log.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Path.h"
#include "platform/ui/Screen.h"
#include "src/account/WebViewController.h"
#include "src/common/SafeReaders.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/network/Endpoints.h"
#include "src/network/HTTPRequestManager.h"
#include "src/network/NetworkService.h"
#include "src/ride/HeadTableViewCell.h"
#include "src/ride/LeftTableViewCell.h"

namespace {
// The head row plus the six entries of _array. Both must change together, because cellForRow()
// reads _array[row - 1] without a range check.
constexpr int kRowCount = 7;
constexpr const char* kHeadCell = "HeadViewCell";
constexpr const char* kRowCell = "LeftViewCell";
}  // namespace

LeftView::LeftView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<LeftView> LeftView::create(ui::Rect frame) {
    auto view = std::make_shared<LeftView>(frame);
    // Width of the strip beside the table, about 83.3 on a 375-point screen. It is set before
    // initViews(), which takes the table's width and the strip's position from it.
    view->remove_x = ui::Screen::width() * 2 / 9;
    view->initViews();
    return view;
}

void LeftView::initViews() {
    // The order here is the order of the rows. The delegate receives row numbers, so moving an
    // entry changes which number stands for it.
    _array = base::Json::array({{{"image", "iconfont-icon02"}, {"title", "充值"}},
                                {{"image", "iconfont-youhuiquan (3)"}, {"title", "代金券"}},
                                {{"image", "iconfont-jiedanjilumian"}, {"title", "行程记录"}},
                                {{"image", "iconfont-shangcheng (2)"}, {"title", "积分商城"}},
                                {{"image", "iconfont-lingdanghover"}, {"title", "通知中心"}},
                                {{"image", "iconfont-guanyu (1)"}, {"title", "关于我们"}}});
    const auto F = frame();
    auto self = base::sharedFrom(this);

    table = ui::TableView::create({0, 0, F.width() - remove_x, F.height()});
    table->setDataSource(self);
    table->setTableDelegate(self);
    // The menu rows draw their own line along the top, so the table's separators are hidden.
    table->setSeparatorColor(ui::Color::clear());
    table->setBackgroundColor(ui::Color::rgb255(9, 9, 26));
    auto& layer = table->layer();
    layer.shadowColor = ui::Color::black();
    layer.shadowOffset = {0, 4};
    layer.shadowOpacity = 0.8;
    layer.shadowRadius = 5;
    // The path is taken from the table's present bounds and does not follow a later change of
    // size.
    layer.shadowPath = ui::Path::rect(table->bounds());
    // The shadow falls outside the table's bounds and would be cut off by clipping.
    table->setClipsToBounds(false);
    addSubview(table);

    // Begins where the table ends: in a frame 375 wide on a screen of that width, the table takes
    // about 291.7 and the strip the remaining 83.3.
    tapBackView = ui::View::create({table->frame().maxX(), 0, remove_x, F.height()});
    tapBackView->setBackgroundColor(ui::Color::clear());
    addSubview(tapBackView);
    tapBackView->addGestureRecognizer(
        ui::TapGestureRecognizer::create(base::bindWeak(this, &LeftView::tapView)));
    tapBackView->addGestureRecognizer(ui::SwipeGestureRecognizer::create(
        base::bindWeak(this, &LeftView::swipeView), ui::SwipeGestureRecognizer::Direction::Left));

    netRequest(HTTPRequestManager::urlForPath(Endpoints::kAdvertising), base::Json::object());
}

// --- Rows -----------------------------------------------------------------------------------

int LeftView::numberOfRows(ui::TableView&, int) {
    return kRowCount;
}

double LeftView::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    const double W = ui::Screen::width();
    // Heights scale with the screen's width, not the table's: 110 and 55 at 375 points, about 93.9
    // and 46.9 at 320.
    return indexPath.row == 0 ? W * 110 / 375 : W * 55 / 375;
}

std::shared_ptr<ui::TableViewCell> LeftView::cellForRow(ui::TableView& tableView,
                                                        ui::IndexPath indexPath) {
    if (indexPath.row == 0) {
        // The head row has its own reuse identifier, so its cells do not mix with the menu rows. A
        // null result means there is none to reuse, and a new one is made.
        auto cell =
            std::dynamic_pointer_cast<HeadTableViewCell>(tableView.dequeueReusableCell(kHeadCell));
        if (!cell) {
            cell = HeadTableViewCell::create(kHeadCell);
            cell->setBackgroundColor(ui::Color::clear());
        }
        // Read each time the row is asked for, so reloading the table shows the present user. With
        // no user, or a user without a name, the label is emptied.
        auto user = ZRLoginDefault::currentUser();
        const std::string name = user ? user->userName.value_or("") : std::string();
        cell->lbl->setText(name);
        cell->lbl->setTextColor(ui::Color::white());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->contentView()->setBackgroundColor(ui::Color::rgb255(34, 34, 49));
        cell->setExclusiveTouch(true);
        base::log(user ? user->userId.text() : std::string(), " ", name);
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<LeftTableViewCell>(tableView.dequeueReusableCell(kRowCell));
    if (!cell) {
        cell = LeftTableViewCell::create(kRowCell);
        cell->setBackgroundColor(ui::Color::clear());
    }
    cell->selectView->setBackgroundColor(ui::Color::rgb255(14, 14, 41));
    // Row 0 is the head, so row 1 shows _array[0] and row 6 shows _array[5].
    const auto& row = _array[static_cast<std::size_t>(indexPath.row - 1)];
    cell->imgView->setImage(ui::Image::named(safeString(row, "image")));
    cell->lbl->setText(safeString(row, "title"));
    cell->lbl->setTextColor(ui::Color::white());
    cell->setExclusiveTouch(true);
    return cell;
}

void LeftView::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    // No second tap gets through until the host shows the menu again.
    setUserInteractionEnabled(false);
    tableView.deselectRow(indexPath, true);
    // Passes the table's row number, in which the head row counts as 0 and the first menu entry as
    // 1.
    if (auto target = delegate.lock()) target->ClickTableViewCellAction(indexPath.row);
}

// --- The dimmed strip -----------------------------------------------------------------------

void LeftView::tapView() {
    if (auto target = delegate.lock()) target->tapView();
}

// A left swipe is reported through the same delegate call as a tap, so the host cannot tell them
// apart.
void LeftView::swipeView() {
    if (auto target = delegate.lock()) target->tapView();
}

// --- Banner list ----------------------------------------------------------------------------

void LeftView::netRequest(const std::string& url, const base::Json& params) {
    // The success callback holds this pointer, which keeps the view alive for an answer that comes
    // late. A failed request leaves both banner lists as they were.
    auto self = base::sharedFrom(this);
    NetworkService::sharedService().postHTTPRequestWithURLString(
        url, params,
        [self, url](const base::Json& answer) {
            if (answer.is_object()) base::log(url, " ", base::jsonText(answer));
            self->bannersArrived(answer);
        },
        [](const std::string&) {});
}

void LeftView::bannersArrived(const base::Json& answer) {
    // Any other flag, or a missing one, leaves the lists untouched.
    if (safeInteger(answer, "flag", 0) != 1) return;
    const base::Json* data = jsonValue(answer, "data");
    // From here the old list is replaced even when the data is absent or not an array; in those
    // cases no links are added.
    arrayImage = data ? *data : base::Json();
    if (!arrayImage.is_array()) return;
    // A banner's link is kept only when it is a web address; others are kept as an empty text
    // so that the links stay in step with the banners.
    for (const auto& banner : arrayImage) {
        const std::string link = safeString(banner, "link");
        arrayLink.push_back(WebViewController::isWebAddress(link) ? link : std::string());
    }
}
