// A disk that refuses the store's writes: the passenger is told, and what was stored before
// stays.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "platform/base/UserDefaults.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/StoreFailure.h"
#include "src/model/ZRLoginDefault.h"
#include "src/payment/PayViewController.h"
#include "tests/support/LogFlood.h"
#include "tests/support/ScreenTest.h"

namespace {

using base::Json;

// Every write to a file fails while it lives, as on a full disk: the process may not make a
// file longer than 0 bytes (a limit that holds for root too).
class WritesRefused {
  public:
    WritesRefused() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~WritesRefused() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    WritesRefused(const WritesRefused&) = delete;
    WritesRefused& operator=(const WritesRefused&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

class StoreFailureTest : public test::ScreenTest {};

TEST_F(StoreFailureTest, ASignInOrOrderTheDiskRefusesIsToldAndTheStoredOnesStay) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* told;
    };
    const Json stored = {{"orderId", "1001"}, {"driver", {{"name", "王师傅"}}}};
    const Case cases[] = {
        {"a new sign-in",
         [] {
             auto user = std::make_shared<ZRLoginEntity>();
             user->userId = NumberValue(26);
             user->userPhone = "13900139000";
             user->token = "another-login-token";
             ZRLoginDefault::changeLoingState(true);
             ZRLoginDefault::saveUser(user);
         },
         StoreFailure::kSignInNotStored},
        {"a sign-out",
         [] {
             ZRLoginDefault::changeLoingState(false);
             OrderStateDefault::userLogoutAndRemoveOrder();
         },
         StoreFailure::kSignInNotStored},
        {"a new order",
         [] {
             OrderStateDefault::saveUserOrder({{"orderId", "1002"}});
             OrderStateDefault::changeOrderState(true);
         },
         StoreFailure::kOrderNotStored},
        {"a paid order", [] { OrderStateDefault::changeOrderState(false); },
         StoreFailure::kOrderNotStored},
    };
    for (const auto& c : cases) {
        restart();
        signIn("乘客");
        OrderStateDefault::saveUserOrder(stored);
        OrderStateDefault::changeOrderState(true);
        settle();
        advance(5);  // no message left from an earlier case
        ASSERT_FALSE(isShowing(c.told)) << c.what;
        {
            WritesRefused full;
            c.act();
            settle();
            EXPECT_TRUE(isShowing(c.told)) << c.what;
            restart();  // its last save fails too
        }
        EXPECT_TRUE(ZRLoginDefault::onLogining()) << c.what;
        ASSERT_TRUE(ZRLoginDefault::currentUser()) << c.what;
        EXPECT_EQ(ZRLoginDefault::currentUser()->userPhone, "13800138000") << c.what;
        EXPECT_TRUE(OrderStateDefault::isFinishOrder()) << c.what;
        EXPECT_EQ(OrderStateDefault::currentUserOrder(), stored) << c.what;
    }
}

TEST_F(StoreFailureTest, AnOrderTooDeepToStoreIsRefusedAndTheStoredOneStays) {
    signIn("乘客");
    const Json stored = {{"orderId", "1001"}};
    OrderStateDefault::saveUserOrder(stored);
    OrderStateDefault::changeOrderState(false);
    Json driver = "bottom";
    for (int i = 0; i < base::UserDefaults::kMaxDepth; ++i) driver = Json::array({driver});
    PayViewController::create()->setOrderObject({{"orderId", "1002"}, {"driver", driver}});
    settle();
    EXPECT_TRUE(isShowing(StoreFailure::kOrderRefused));
    restart();
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
    EXPECT_EQ(OrderStateDefault::currentUserOrder(), stored);
    EXPECT_TRUE(ZRLoginDefault::onLogining());
}

// A flood of pushes leaves lines out of the log; a store that could not be written is never one
// of them.
TEST_F(StoreFailureTest, AStoreThatCannotBeWrittenIsLoggedWhateverFloodsTheLog) {
    signIn("乘客");
    const test::LogFlood flood;
    base::log("a plain line");
    ASSERT_FALSE(logContains("a plain line")) << "the flood leaves plain lines out";
    {
        WritesRefused full;
        OrderStateDefault::saveUserOrder({{"orderId", "1002"}});
        settle();
    }
    EXPECT_TRUE(logContains("UserDefaults: could not write "));
}

}  // namespace
