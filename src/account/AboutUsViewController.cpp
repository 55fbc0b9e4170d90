/*
 * Builds a table under a header with the icon and version text, and turns a tapped row into a
 * store link, a feedback screen or a web page. Labels, page addresses and tap actions are all
 * chosen by section and row position, so reordering rows means changing the text table, the page
 * list and the branches of didSelectRow() together.
 */
#include "src/account/AboutUsViewController.h"
#include "platform/base/Bind.h"

#include "platform/base/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "src/account/AboutUsWebViewController.h"
#include "src/account/FeedbackViewController.h"
#include "src/common/Theme.h"
#include "src/screens/BaseNavViewController.h"

namespace {

constexpr const char* kCellId = "AboutUsTableViewCell";

// Indexed by section, then row. The second pair runs parallel to kInfoPages, so each label must
// keep the position of its page.
const char* const kTexts[2][2] = {{"去评分", "意见反馈"}, {"使用帮助", "联系我们"}};
// The help and contact pages under the server's site.
const char* const kInfoPages[2] = {"about/about_help.html", "about/about_contact.html"};

}  // namespace

void AboutUsViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    setTitle("关于我们");
    initViews();
}

void AboutUsViewController::initViews() {
    const double W = view()->frame().width();
    const double H = view()->frame().height();
    _table =
        ui::TableView::create({0, 0, W, H}, ui::TableView::Style::Plain, base::sharedFrom(this));
    _table->setBounces(false);
    _table->setScrollEnabled(true);
    _table->setBackgroundColor(Theme::backgroundGrey());
    view()->addSubview(_table);

    auto header = ui::View::create({0, 0, W, 90});
    header->setBackgroundColor(Theme::backgroundGrey());
    auto icon = ui::ImageView::withImage(ui::Image::named("icon.png"));
    icon->setFrame({W / 2 - 25, 15, 45, 45});
    icon->setClipsToBounds(true);
    header->addSubview(icon);
    // The label starts where the icon ends, at 15 + 45 = 60, and its height of 30 fills the header
    // exactly to 90.
    auto version = ui::Label::create({0, icon->frame().maxY(), W, 30});
    version->setText(kVersionText);
    version->setTextAlignment(ui::TextAlignment::Center);
    version->setTextColor(Theme::green());
    version->setFont(ui::Font::system(14));
    header->addSubview(version);
    _table->setTableHeaderView(header);
}

std::shared_ptr<ui::TableViewCell> AboutUsViewController::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath indexPath) {
    auto cell = table.reusableCell(kCellId, ui::TableViewCell::Style::Default);
    cell->setAccessoryType(ui::TableViewCell::Accessory::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // The mask keeps both indexes inside the two-by-two table: 0 and 1 pass unchanged, while 2
    // would wrap to 0.
    cell->textLabel()->setText(kTexts[indexPath.section & 1][indexPath.row & 1]);
    return cell;
}

// The height of 10 matches heightForFooter(), and the page's own grey makes the footer look like a
// gap between sections.
std::shared_ptr<ui::View> AboutUsViewController::viewForFooter(ui::TableView& table, int) {
    auto footer = ui::View::create({0, 0, table.frame().width(), 10});
    footer->setBackgroundColor(Theme::backgroundGrey());
    return footer;
}

void AboutUsViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    auto nav = navigationController();
    // The store row leaves through the application and needs no navigation controller. The other
    // rows do nothing visible when there is none.
    if (indexPath.section == 0 && indexPath.row == 0) {
        ui::Application::sharedApplication().openURL(
            base::Settings::shared().text("appStoreAddress"));
    } else if (indexPath.section == 0) {
        if (nav) nav->pushViewController(std::make_shared<FeedbackViewController>(), true);
    } else {
        auto page = std::make_shared<AboutUsWebViewController>();
        // The tapped row's label serves as the title until the page has loaded;
        // webViewDidFinishLoad() then replaces it with the page's own.
        page->setTitle(kTexts[1][indexPath.row & 1]);
        // Set before the push, because pageAddress() returns just this string and would be empty
        // if the screen asked for it earlier.
        page->setRequestURLString(
            ServerWebPageViewController::sitePageAddress(kInfoPages[indexPath.row & 1]));
        if (nav) nav->pushViewController(page, true);
    }
}
