/*
 * Feeds hand-written server answers to the static parsers of HTTPResponseParser and checks the
 * records and texts that come back. The first two tests cover how an answer is judged: whether it
 * counts as a success and, if not, which text is shown. The others turn answers into records,
 * first a sign-in, then answers that lack the expected parts, then full ones. No test needs a
 * server or shared state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "src/network/HTTPResponseParser.h"

namespace {

using base::Json;

// The flag is read as an integer and compared with 1, so 1.7 loses its fraction and passes, while
// 2 fails and "yes" reads as 0. A list fails even when its only element carries a flag of 1.
TEST(HTTPResponseParserTest, SuccessFlagReadings) {
    const std::pair<Json, bool> cases[] = {
        {Json{{"flag", 1}}, true},
        {Json{{"flag", "1"}}, true},
        {Json{{"flag", 1.0}}, true},
        {Json{{"flag", 2}}, false},
        {Json{{"flag", 0}}, false},
        {Json{{"flag", nullptr}}, false},
        {Json{{"status", 1}}, false},
        {Json::array({Json{{"flag", 1}}}), false},
        {Json(), false},
        {Json{{"flag", "yes"}}, false},
        {Json{{"flag", 1.7}}, true},
    };
    for (const auto& [answer, success] : cases)
        EXPECT_EQ(HTTPResponseParser::isResponedSuccessWithObject(answer), success)
            << answer.dump();
}

// A non-empty "error" wins, then "message". An object with neither gives an empty text, while an
// answer that is no object gives the unknown-error text. The number 404 comes back as "404"
// although the defaults hold a text under that key.
TEST(HTTPResponseParserTest, FailureTextChoice) {
    const Json defaults = {{"404", "用户名或验证码错误"}};
    const std::pair<Json, std::string> cases[] = {
        {Json{{"flag", 0}, {"error", "验证码错误"}, {"message", "m"}}, "验证码错误"},
        {Json{{"flag", 0}, {"error", ""}, {"message", "请稍候"}}, "请稍候"},
        {Json{{"flag", 0}, {"error", nullptr}, {"message", "请稍候"}}, "请稍候"},
        {Json{{"flag", 0}}, ""},
        {Json{{"flag", 0}, {"error", 404}}, "404"},
        {Json::array({1}), "未知错误"},
        {Json(), "未知错误"},
    };
    for (const auto& [answer, text] : cases)
        EXPECT_EQ(HTTPResponseParser::responedErrorWithObject(answer, defaults), text)
            << answer.dump();
    // Without a defaults table even an answer with its own error text gets the unknown-error text.
    EXPECT_EQ(HTTPResponseParser::responedErrorWithObject(Json{{"error", "x"}}, std::nullopt),
              "未知错误");
}

TEST(HTTPResponseParserTest, SignInRecordTakesOnlyItsFiveFields) {
    const auto user = HTTPResponseParser::parserUserLoginWithObject(Json::parse(
        R"({"flag":1,"uid":"25","phone":"13800000000","token":"t0k3n-value","valcode":"4711","nickname":null,"balance":9})"));
    EXPECT_EQ(user->userId.json(), "25");  // the server's text kept
    EXPECT_EQ(user->userId.integerValue(), 25);
    EXPECT_EQ(user->userPhone, "13800000000");
    EXPECT_EQ(user->token, "t0k3n-value");
    EXPECT_EQ(user->yanZheng, "4711");
    // A null nickname becomes an empty text, but the balance of 9 in the answer is left out of
    // this record, so userFreeMoney has no value at all.
    EXPECT_EQ(user->userName, "");
    EXPECT_FALSE(user->userFreeMoney.hasValue());
    EXPECT_FALSE(user->homeAddress);
}

TEST(HTTPResponseParserTest, RecordsOfAnyShapeOfAnswerTakeTheirDefaults) {
    for (const Json& answer :
         {Json::parse(R"({"flag":1})"), Json::parse(R"({"info":[],"driver":"x","data":7})"),
          Json::array(), Json()}) {
        const auto info = HTTPResponseParser::parserUserMessageWithObject(answer);
        EXPECT_EQ(info->userName, "");
        EXPECT_EQ(info->userFreeMoney.json(), 0);
        EXPECT_EQ(info->commomAddressLatitude, "");
        // The token is not part of this answer's record and stays unset, unlike userName, which is
        // set to an empty text.
        EXPECT_FALSE(info->token);

        const auto cars = HTTPResponseParser::parserCarLocationWithObject(answer);
        EXPECT_EQ(cars->taxiArray, Json::array());

        const auto driver = HTTPResponseParser::parserDriverHasSingleWithObject(answer);
        EXPECT_EQ(driver->status.json(), 0);
        EXPECT_EQ(driver->driverName, "");
        EXPECT_EQ(driver->driverOrderCount.json(), 0);
        // The dictionary keeps its six entries even when the answer gave nothing to fill them
        // with.
        EXPECT_EQ(driver->transfromToDictionary().size(), 6u);

        const auto fare = HTTPResponseParser::parserEverMoneyWithObject(answer);
        EXPECT_EQ(fare->money, "0.00");
        EXPECT_EQ(fare->nmoney, "0.00");
        EXPECT_EQ(fare->tmoney, "0.00");
        EXPECT_EQ(fare->dictance, "0.00");
        EXPECT_EQ(fare->time, "0");
        EXPECT_EQ(fare->et.integerValue(), 0);
    }
}

TEST(HTTPResponseParserTest, RecordsFromFullAnswers) {
    const auto info = HTTPResponseParser::parserUserMessageWithObject(Json::parse(
        R"({"flag":1,"info":{"nickname":"小明","givemon":"5.00","balance":100.5,"home_addr":"家","home_lat":30.1,
            "home_lon":"120.2","com_addr":"公司","common_addr":"","coupons":10}})"));
    EXPECT_EQ(info->userName, "小明");
    EXPECT_EQ(info->userGiveMoney.doubleValue(), 5.0);
    EXPECT_EQ(info->userFreeMoney.text(), "100.5");
    EXPECT_EQ(info->homeAddressLatitude, "30.1");
    EXPECT_EQ(info->homeAddressLongitude, "120.2");
    EXPECT_EQ(info->workAddredd, "公司");
    EXPECT_EQ(info->Preferentialvolume.integerValue(), 10);

    // The status stands beside "driver" in the answer, not inside it, and may come as text: "3"
    // still reads as 3.
    const auto driver = HTTPResponseParser::parserDriverHasSingleWithObject(Json::parse(
        R"({"status":"3","driver":{"phone":"139","name":"王师傅","license_plate":"京A1","type":2,"haopin":"4.5","oc":128}})"));
    EXPECT_EQ(driver->status.integerValue(), 3);
    EXPECT_EQ(driver->driverCar, "京A1");
    EXPECT_EQ(driver->driverHaoPin.doubleValue(), 4.5);

    const auto fare = HTTPResponseParser::parserEverMoneyWithObject(
        Json::parse(R"({"data":{"money":25.6,"otime":12,"length":"6.30","et":1}})"));
    // Numbers turn into text without padding, so 25.6 stays "25.6" and not "25.60", while the text
    // "6.30" keeps its zero.
    EXPECT_EQ(fare->money, "25.6");
    EXPECT_EQ(fare->time, "12");
    EXPECT_EQ(fare->dictance, "6.30");
    EXPECT_EQ(fare->et.integerValue(), 1);
}

}  // namespace
