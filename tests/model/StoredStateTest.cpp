/*
 * Checks what the app keeps across restarts: the signed-in passenger, the current order and the
 * sign-in state. Tests save through the static default classes, call restartApp to drop what is
 * only in memory, and read again. Ordinary fields go to a defaults file while the token and the
 * code go to a separate secure store, so several tests look at both places directly. The last test
 * covers the web address built from the stored passenger and what the log shows of it.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/base/StoreFile.h"
#include "src/app/AppDelegate.h"
#include "src/common/StringMD5.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/UrlLoginSuffix.h"
#include "src/model/ZRLoginDefault.h"
#include "tests/support/BackendTest.h"

namespace {

using base::Json;

struct StoredStateTest : test::BackendTest {
    // Makes a new record at each call, so a test can change one copy without touching what it
    // saved before. The user id is deliberately a text, the home address is empty and the work
    // address is unset, because storing must keep these three apart.
    static std::shared_ptr<ZRLoginEntity> passenger() {
        auto user = std::make_shared<ZRLoginEntity>();
        user->userId = NumberValue(Json("25"));
        user->userPhone = "13800000000";
        user->userName = "小明";
        user->token = "d9ea1b6f153f6cae37218fbd1dd74e69";
        user->yanZheng = "4711";
        user->homeAddress = "";
        user->latitude = 30.25;
        user->userFreeMoney = 100.5;
        user->userGiveMoney = 5;
        return user;
    }

    std::string defaultsFile() const {
        // A file that cannot be read gives an empty text, so searches in it find nothing.
        return base::StoreFile::read(dataDirectory / "defaults.json").value_or("");
    }
};

TEST_F(StoredStateTest, SignedOutGivesNoneEvenWithAStoredRecord) {
    EXPECT_FALSE(ZRLoginDefault::onLogining());
    // Saving a record does not sign the passenger in. currentUser stays empty until the state is
    // changed, though userInMemory already has the record.
    ZRLoginDefault::saveUser(passenger());
    EXPECT_FALSE(ZRLoginDefault::currentUser());
    EXPECT_TRUE(ZRLoginDefault::userInMemory());  // signing out does not clear it
    ZRLoginDefault::changeLoingState(true);
    const auto first = ZRLoginDefault::currentUser();
    ASSERT_TRUE(first);
    // Compares pointers: repeated calls hand out the same object, so a change made through one is
    // seen through the other.
    EXPECT_EQ(first, ZRLoginDefault::currentUser());
}

TEST_F(StoredStateTest, PassengerSurvivesARestartWithValuesAsStored) {
    ZRLoginDefault::saveUser(passenger());
    ZRLoginDefault::changeLoingState(true);
    restartApp();
    const auto user = ZRLoginDefault::currentUser();
    ASSERT_TRUE(user);
    // Compared as JSON, so the id must come back as the text "25" and not as the number 25.
    EXPECT_EQ(user->userId.json(), "25");
    EXPECT_EQ(user->userPhone, "13800000000");
    EXPECT_EQ(user->userName, "小明");
    EXPECT_EQ(user->token, "d9ea1b6f153f6cae37218fbd1dd74e69");
    EXPECT_EQ(user->yanZheng, "4711");
    EXPECT_EQ(user->homeAddress, "");  // an empty text is stored
    EXPECT_FALSE(user->workAddredd);   // no value, no key
    EXPECT_DOUBLE_EQ(user->latitude.doubleValue(), 30.25);
    EXPECT_DOUBLE_EQ(user->userFreeMoney.doubleValue(), 100.5);
    EXPECT_FALSE(user->userGiveMoney.hasValue());  // gift money is not stored
    EXPECT_EQ(user, ZRLoginDefault::currentUser());
    // After the restart the record is built once from the stores and then shared by both
    // accessors.
    EXPECT_EQ(user, ZRLoginDefault::userInMemory());
}

TEST_F(StoredStateTest, FieldWithoutValueRemovesItsKey) {
    ZRLoginDefault::saveUser(passenger());
    EXPECT_TRUE(defaults->contains("latutide"));
    // A second record without latitude and name is saved over the first. Its missing values must
    // delete the old keys, or the earlier passenger's data would come back at the next start.
    auto user = passenger();
    user->latitude = NumberValue();
    user->userName.reset();
    ZRLoginDefault::saveUser(user);
    EXPECT_FALSE(defaults->contains("latutide"));
    EXPECT_FALSE(defaults->contains("username"));
    // The empty home address counts as a value, so its key stays.
    EXPECT_TRUE(defaults->contains("userhome"));
}

TEST_F(StoredStateTest, SecretsLiveInTheSecureStoreOnly) {
    ZRLoginDefault::saveUser(passenger());
    EXPECT_EQ(secrets->secret("token"), "d9ea1b6f153f6cae37218fbd1dd74e69");
    EXPECT_EQ(secrets->secret("YanZheng"), "4711");
    // The file is searched as raw text for the values and also for the key names, so not even an
    // empty entry may be left behind.
    const auto file = defaultsFile();
    EXPECT_EQ(file.find("d9ea1b6f153f6cae37218fbd1dd74e69"), std::string::npos);
    EXPECT_EQ(file.find("\"token\""), std::string::npos);
    EXPECT_EQ(file.find("YanZheng"), std::string::npos);
}

TEST_F(StoredStateTest, SecretsLeftInTheDefaultsAreTakenOverOnFirstRead) {
    // Writes the defaults by hand, with both secrets among the ordinary keys, in place of saving
    // through ZRLoginDefault.
    defaults->setBool("onLogining", true);
    defaults->setString("userPhone", "13900000000");
    defaults->setString("token", "old-login-token");
    defaults->setString("YanZheng", "2468");
    // Written out before the restart, since the restarted app reads the file.
    defaults->synchronize();
    restartApp();
    const auto user = ZRLoginDefault::currentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->token, "old-login-token");
    EXPECT_EQ(user->yanZheng, "2468");
    // Taking over is a move: the value must be in the secure store, and gone both from the
    // defaults in memory and from the file.
    EXPECT_EQ(secrets->secret("token"), "old-login-token");
    EXPECT_FALSE(defaults->contains("token"));
    EXPECT_FALSE(defaults->contains("YanZheng"));
    EXPECT_EQ(defaultsFile().find("old-login-token"), std::string::npos);
}

TEST_F(StoredStateTest, OrderStateAcrossARestartAndLogOut) {
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
    EXPECT_TRUE(OrderStateDefault::currentUserOrder().is_null());
    const std::string info = R"({"likemoney":"32.50","coupons_version":"1"})";
    // The order mixes texts, a nested object and raw bytes. The bytes must come back as a binary
    // value, or the comparison after the restart fails.
    const Json order = {{"orderId", "1001"},
                        {"driver", {{"phone", "139"}, {"name", "王师傅"}}},
                        {"info", Json::binary(base::Bytes(info.begin(), info.end()))}};
    OrderStateDefault::saveUserOrder(order);
    OrderStateDefault::changeOrderState(true);
    restartApp();
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());
    EXPECT_EQ(OrderStateDefault::currentUserOrder(), order);

    ZRLoginDefault::changeLoingState(false);
    // Followed by another restart, so the removal has to have reached the disk and not only
    // memory.
    OrderStateDefault::userLogoutAndRemoveOrder();
    restartApp();
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
    EXPECT_TRUE(OrderStateDefault::currentUserOrder().is_null());
    EXPECT_FALSE(ZRLoginDefault::onLogining());
}

// The pay-information answer's driver ("date") goes into the stored order one level deeper than
// it came, and the store puts its own object around that.
TEST_F(StoredStateTest, TheDeepestAcceptedAnswerSurvivesARestart) {
    ZRLoginDefault::saveUser(passenger());
    ZRLoginDefault::changeLoingState(true);
    // The object around "date" takes one level itself. If the limit were 10, 9 nested arrays
    // inside it would reach exactly 10.
    const int levels = base::kMaxJsonDepth - 1;
    const std::string body = R"({"flag":1,"tip":"0","date":)" + std::string(levels, '[') + "7" +
                             std::string(levels, ']') + "}";
    const Json answer = base::parseJsonFromOutside(body);
    ASSERT_TRUE(answer.is_object());  // the deepest answer the app takes
    const std::string info = base::jsonText(answer);
    const Json order = {{"orderId", "1001"},
                        {"driver", answer["date"]},
                        {"info", Json::binary(base::Bytes(info.begin(), info.end()))}};
    OrderStateDefault::saveUserOrder(order);
    OrderStateDefault::changeOrderState(true);
    restartApp();
    // The sign-in state and the passenger are checked beside the order, because storing a very
    // deep order must leave the other values readable too.
    EXPECT_TRUE(ZRLoginDefault::onLogining());
    ASSERT_TRUE(ZRLoginDefault::currentUser());
    EXPECT_EQ(ZRLoginDefault::currentUser()->userPhone, "13800000000");
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());
    EXPECT_EQ(OrderStateDefault::currentUserOrder(), order);
}

TEST_F(StoredStateTest, WebSignInSuffixAndItsAbsenceFromTheLog) {
    ZRLoginDefault::saveUser(passenger());
    ZRLoginDefault::changeLoingState(true);
    const auto url = urlStringWithLoginSuffix("http://127.0.0.1:8080/xxx/web/notice");
    // The suffix carries the phone, the code and an MD5 over the two joined without a separator,
    // here "13800000000" followed by "4711".
    EXPECT_EQ(url, "http://127.0.0.1:8080/xxx/web/notice/phone/13800000000/pwd/4711/ckstr/" +
                       md5String("138000000004711"));
    base::log("open ", url);
    // Without a logged line the three checks below would pass for nothing. They cover the hash as
    // well as the values it is made from.
    ASSERT_FALSE(logLines().empty());
    EXPECT_FALSE(logContains("4711"));
    EXPECT_FALSE(logContains("13800000000"));
    EXPECT_FALSE(logContains(md5String("138000000004711")));
}

}  // namespace
