// Each side-menu row opens its page on the home screen's flow, and the home screen's address
// entries open the setter and the list.
#include <functional>

#include "src/account/AboutUsViewController.h"
#include "src/account/CommonAddViewController.h"
#include "src/account/IntegralMallViewController.h"
#include "src/account/NotificationCenterViewController.h"
#include "src/account/SheZhiAddressViewController.h"
#include "src/account/TravelRecordViewController.h"
#include "src/account/UserViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "src/ride/LeftView.h"
#include "tests/account/AccountFixture.h"

namespace {

using SideMenuPagesTest = AccountFixture;

// The rows share one home screen and one navigation stack, so each pass has to end with the home
// screen back on top before the next row is tried.
TEST_F(SideMenuPagesTest, EveryRowPushesItsPageAndClosesTheMenu) {
    struct Case {
        int row;
        // A predicate rather than a type, because rows 2 and 4 both open an
        // IntegralMallViewController and differ in the title alone.
        std::function<bool(const std::shared_ptr<ui::ViewController>&)> isPage;
    };
    auto mall = [](const char* title) {
        return [title](const std::shared_ptr<ui::ViewController>& vc) {
            auto page = std::dynamic_pointer_cast<IntegralMallViewController>(vc);
            return page && page->title() == title;
        };
    };
    // The null pointer argument just carries a type and is not dereferenced: for row 0,
    // decltype(typed) is UserViewController* and remove_pointer_t leaves UserViewController for
    // the cast. A null or differently typed top screen casts to null and fails the case.
    auto is = [](auto* typed) {
        return [](const std::shared_ptr<ui::ViewController>& vc) {
            return std::dynamic_pointer_cast<std::remove_pointer_t<decltype(typed)>>(vc) != nullptr;
        };
    };
    const std::vector<Case> cases = {
        {0, is(static_cast<UserViewController*>(nullptr))},
        {1, is(static_cast<RechargeWebViewController*>(nullptr))},
        {2, mall("代金券")},
        {3, is(static_cast<TravelRecordViewController*>(nullptr))},
        {4, mall("积分商城")},
        {5, is(static_cast<NotificationCenterViewController*>(nullptr))},
        {6, is(static_cast<AboutUsViewController*>(nullptr))},
    };
    showHome();
    ASSERT_TRUE(closeBanners());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        home->showLeftView();
        advance(1);
        ASSERT_TRUE(test::select(home->leftView()->table, c.row));
        advance(1);
        EXPECT_TRUE(c.isPage(nav->topViewController()));
        EXPECT_EQ(home->leftView()->frame().minX(), -375);  // the menu is closed
        // Popping without animation uncovers the home screen again, where the next pass opens the
        // menu.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(SideMenuPagesTest, TheHomeScreensAddressEntriesOpenTheSetterAndTheList) {
    showHome();
    ASSERT_TRUE(closeBanners());
    home->ClickSettingAddressButtonAction(33);
    advance(1);
    EXPECT_NE(std::dynamic_pointer_cast<CommonAddViewController>(nav->topViewController()),
              nullptr);
    nav->popToRootViewController(false);
    settle();
    // The address is emptied before the tap because the work shortcut is expected to open the
    // setter when there is none to use.
    ZRLoginDefault::currentUser()->workAddredd = "";
    home->ClickSettingAddressButtonAction(11);  // the work shortcut without an address
    advance(1);
    auto setter = std::dynamic_pointer_cast<SheZhiAddressViewController>(nav->topViewController());
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(setter->type, 1);
}

}  // namespace
