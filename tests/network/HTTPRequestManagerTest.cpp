/*
 * Runs the request manager's endpoint methods against a scripted back-end and checks which of the
 * two blocks each answer reaches and what it carries: a text, JSON, a typed record or nothing.
 * Every test goes through call(), which starts one endpoint method, waits for its block and
 * returns the result as an Outcome. The advertisement endpoint has a second stage: after its block
 * has run, an image is downloaded on another thread and the main loop puts it into the defaults
 * under IMAGENAME. Tests of that stage therefore wait again after call(), and some restart the app
 * to see what was really saved.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/base/Log.h"
#include "platform/base/StoreFile.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Image.h"
#include "src/network/HTTPRequestManager.h"
#include "tests/support/BackendTest.h"

namespace {

using base::Json;
using fake::FakeAnswer;

// The defaults describe a call that has not been answered. Since succeeded is false both then and
// after a failure, calls is what tells whether a block has run.
struct Outcome {
    bool succeeded = false;
    Answer answer;
    int calls = 0;
};

struct HTTPRequestManagerTest : test::BackendTest {
    using Operation = void (HTTPRequestManager::*)(const Json&, HTTPRequestManager::Block,
                                                   HTTPRequestManager::Block);

    // Takes the endpoint as a pointer to member, so that tables can list endpoints as data and one
    // helper can serve them all. The first block passed is the success block, the second the
    // failure block.
    Outcome call(Operation operation, const Json& fields = Json::object()) {
        // Both blocks share ownership of the outcome, so one that runs after the wait has given up
        // still writes to a living object.
        auto outcome = std::make_shared<Outcome>();
        (HTTPRequestManager::sharedHTTPRequestManager().*operation)(
            fields,
            [outcome](const Answer& a) {
                ++outcome->calls;
                outcome->succeeded = true;
                outcome->answer = a;
            },
            [outcome](const Answer& a) {
                // Leaves succeeded at false; only the success block sets it.
                ++outcome->calls;
                outcome->answer = a;
            });
        EXPECT_TRUE(waitFor([&] { return outcome->calls > 0; }));
        // The wait ends at the first block. Turning the loop once more gives a wrongly repeated
        // block the chance to run, so that the check for exactly one call can catch it.
        loop->runPending();
        EXPECT_EQ(outcome->calls, 1);
        return *outcome;
    }
};

TEST_F(HTTPRequestManagerTest, FailureTexts) {
    const std::string path = "passenger_v_1_2/user/login";
    struct Case {
        const char* what;
        FakeAnswer answer;
        bool succeeds;
        std::string text;
    };
    // The status is judged before the body: a 404 fails even with flag 1. A 200 whose body is not
    // JSON gives the unknown-error text. With a flag other than 1 the text is error, or message if
    // error is empty, or else empty. The flag counts by value, so "1" and 1.0 succeed like 1,
    // while 2 fails.
    const Case cases[] = {
        {"status 500", FakeAnswer::serverError(500), false, "服务器异常，请稍候重试"},
        {"status 404 with a flag of 1", FakeAnswer::json({{"flag", 1}}, 404), false,
         "服务器异常，请稍候重试"},
        {"HTML page with status 200", FakeAnswer::html("<html>oops</html>"), false, "未知错误"},
        {"flag 0 and an error", FakeAnswer::json({{"flag", 0}, {"error", "验证码错误"}}), false,
         "验证码错误"},
        {"flag 0, empty error, a message",
         FakeAnswer::json({{"flag", 0}, {"error", ""}, {"message", "稍后"}}), false, "稍后"},
        {"flag 0 and neither text", FakeAnswer::json({{"flag", 0}}), false, ""},
        {"flag 2", FakeAnswer::json({{"flag", 2}, {"message", "m"}}), false, "m"},
        {"flag as the text 1", FakeAnswer::json({{"flag", "1"}}), true, ""},
        {"flag as 1.0", FakeAnswer::json({{"flag", 1.0}}), true, ""},
        {"dropped connection", FakeAnswer::dropped(), false, "链接服务器出错"},
    };
    for (const auto& c : cases) {
        backend.scriptOnce(path, c.answer);
        const auto outcome = call(&HTTPRequestManager::userLoginWithParams);
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.what;
        // The text is compared only for failures, because a successful login carries a record
        // instead.
        if (!c.succeeds) {
            EXPECT_TRUE(outcome.answer.isText()) << c.what;
            EXPECT_EQ(outcome.answer.text(), c.text) << c.what;
        }
    }
    // Comes last, as no scripted row could be answered after it. A refused connection must give
    // the same text as the dropped one in the table.
    backend.stop();
    const auto refused = call(&HTTPRequestManager::userLoginWithParams);
    EXPECT_EQ(refused.answer.text(), "链接服务器出错");
}

TEST_F(HTTPRequestManagerTest, EveryEndpointPostsItsFieldsUnchangedToItsPath) {
    struct Case {
        Operation operation;
        const char* path;
    };
    // The version part and the _v3 ending vary from row to row without a rule to derive them from,
    // so each path is written out in full.
    const Case cases[] = {
        {&HTTPRequestManager::userLoginWithParams, "passenger_v_1_2/user/login"},
        {&HTTPRequestManager::verificationCodeWithParams, "passenger_v_1_2/user/sendCaptcha"},
        {&HTTPRequestManager::addOrEditNameWithParams, "passenger_v_1_2/user/addNickname"},
        {&HTTPRequestManager::carLocationWithParams, "passenger_v_1_2/index/getdrivers"},
        {&HTTPRequestManager::commonLocationWithParams, "passenger_v_1_2/user/address"},
        {&HTTPRequestManager::userMessageWithParams, "passenger_v_1_2/user/getUserInfo"},
        {&HTTPRequestManager::releasedATaxiWithParams, "passenger_v_1_3/order/callCar"},
        {&HTTPRequestManager::setMoneyWithParams, "passenger_v_1_3/order/tip"},
        {&HTTPRequestManager::cancelATaxiWithParams, "passenger_v_1_2/order/cancelCar"},
        {&HTTPRequestManager::budgetWithParams, "passenger_v_1_2/order/budget"},
        {&HTTPRequestManager::updatePsgStatusWithParams,
         "passenger_v_1_3/order/updatePsgStatus_v3"},
        {&HTTPRequestManager::payCashWithParams, "passenger_v_1_2/order/payCash_v3"},
        {&HTTPRequestManager::coupousWithParams, "passenger_v_1_2/order/comfirmCoupons_v3"},
        {&HTTPRequestManager::consumeWithParams, "passenger_v_1_3/upacp/appConsume_v3"},
        {&HTTPRequestManager::driverPositionWithParams, "passenger_v_1_2/order/getDriverPosition"},
        {&HTTPRequestManager::diverHasSingleWithParams, "passenger_v_1_3/order/listerorder"},
        {&HTTPRequestManager::everMoneyWithParams, "passenger_v_1_3/order/evermoney"},
        {&HTTPRequestManager::freeMoneyWithParams, "passenger_v_1_3/Balance/balancepay_v3"},
        {&HTTPRequestManager::LaunchImageWithParams, "passenger_v_1_2/index/advertising"},
        {&HTTPRequestManager::postDriverEvaluateWithParams, "Passenger_v_1_3/order/evaluate"},
        {&HTTPRequestManager::getOrderPayInfoWithParams, "passenger_v_1_3/order/orderpayinit"},
    };
    // Mixes a number, plain text, a space and non-ASCII letters. The expected body keeps the order
    // given here, writes 25 and "4" alike without quotes, and leaves the space and the Chinese
    // characters unescaped.
    const Json fields = {{"uid", 25}, {"token", "t"}, {"nickname", "小 明"}, {"type", "4"}};
    for (const auto& c : cases) {
        // One answer has to satisfy every row: most endpoints look for flag 1, while the
        // order-state endpoint goes by status and accepts 3.
        backend.scriptOnce(c.path, FakeAnswer::json({{"flag", 1}, {"status", 3}}));
        const auto outcome = call(c.operation, fields);
        EXPECT_TRUE(outcome.succeeded) << c.path;
        const auto seen = backend.lastRequestTo(c.path);
        ASSERT_TRUE(seen) << c.path;
        EXPECT_EQ(seen->body, "uid=25&token=t&nickname=小 明&type=4") << c.path;
    }
    // One request per row and no more. The scripted answer has no data, so the advertisement row
    // starts no image download that would add to the count.
    EXPECT_EQ(backend.requests().size(), std::size(cases));
}

TEST_F(HTTPRequestManagerTest, SuccessValuesByEndpoint) {
    auto login = call(&HTTPRequestManager::userLoginWithParams,
                      {{"phone", "13800000000"}, {"valcode", "1234"}});
    // ASSERT, because the next line dereferences the record; a null one must end the test here.
    ASSERT_TRUE(login.answer.record<ZRLoginEntity>());
    EXPECT_EQ(login.answer.record<ZRLoginEntity>()->userPhone, "13800000000");
    EXPECT_FALSE(login.answer.isJson());

    auto cars =
        call(&HTTPRequestManager::carLocationWithParams, {{"fPLat", "30.2"}, {"fPLon", "120.1"}});
    ASSERT_TRUE(cars.answer.record<VehiclePositioNearEntity>());
    EXPECT_FALSE(cars.answer.record<VehiclePositioNearEntity>()->taxiArray.empty());

    auto info = call(&HTTPRequestManager::userMessageWithParams, {{"uid", 25}});
    // The amount is compared as text, which keeps the final zero that a number would lose.
    EXPECT_EQ(info.answer.record<ZRLoginEntity>()->userFreeMoney.text(), "100.50");

    // The fare fields sit one level down, under data, and the record has to be filled from there.
    backend.scriptOnce("passenger_v_1_3/order/evermoney",
                       FakeAnswer::json({{"flag", 1}, {"data", {{"et", 1}}}}));
    auto fare = call(&HTTPRequestManager::everMoneyWithParams);
    EXPECT_EQ(fare.answer.record<VIPCarJiJiaEntity>()->et.integerValue(), 1);

    auto rating = call(&HTTPRequestManager::postDriverEvaluateWithParams,
                       {{"id", 25}, {"level", 5}, {"more", ""}});
    EXPECT_TRUE(rating.succeeded);
    // A rating succeeds without any value, so callers must go by the block that ran and not by the
    // answer's content.
    EXPECT_TRUE(rating.answer.isNone());

    auto payInfo = call(&HTTPRequestManager::getOrderPayInfoWithParams, {{"or_id", "1001"}});
    EXPECT_EQ(payInfo.answer.json()["tip"], "0");
}

TEST_F(HTTPRequestManagerTest, OrderStateSucceedsByStatusAlone) {
    const std::string path = "passenger_v_1_3/order/listerorder";
    struct Case {
        Json answer;
        bool succeeds;
        std::string text;
    };
    // Here the flag does not decide: status "4" succeeds with flag 0, and status 2 fails with flag
    // 1. Without a status the call fails with an empty text, and an array is refused with the
    // unknown-error text even though the object inside it has status 3.
    const Case cases[] = {
        {Json{{"status", 3}}, true, ""},
        {Json{{"status", "4"}, {"flag", 0}}, true, ""},
        {Json{{"status", 2}, {"flag", 1}, {"message", "等待接单"}}, false, "等待接单"},
        {Json{{"flag", 1}}, false, ""},
        {Json::array({Json{{"status", 3}}}), false, "未知错误"},
    };
    for (const auto& c : cases) {
        backend.scriptOnce(path, FakeAnswer::json(c.answer));
        const auto outcome = call(&HTTPRequestManager::diverHasSingleWithParams, {{"oid", "1001"}});
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.answer.dump();
        if (c.succeeds) {
            EXPECT_TRUE(outcome.answer.record<DriverHasSingleEntity>());
        } else {
            EXPECT_EQ(outcome.answer.text(), c.text) << c.answer.dump();
        }
    }
}

TEST_F(HTTPRequestManagerTest, FailedCallACarHandsOverTheAnswerItself) {
    const std::string path = "passenger_v_1_3/order/callCar";
    const Json underWay = {
        {"flag", 2}, {"error", "您有订单未完成"}, {"oid", "998"}, {"date", {{"phone", "139"}}}};
    backend.scriptOnce(path, FakeAnswer::json(underWay));
    auto running = call(&HTTPRequestManager::releasedATaxiWithParams);
    EXPECT_FALSE(running.succeeded);
    ASSERT_TRUE(running.answer.isJson());
    // The whole object is compared, so fields such as oid and the nested date must reach the
    // failure block as they were sent.
    EXPECT_EQ(running.answer.json(), underWay);

    // An answer that cannot be decoded gives no value at all here, where login gives a text. A
    // server error still gives a text, so a failure block for this endpoint has to handle JSON,
    // text and nothing.
    backend.scriptOnce(path, FakeAnswer::html("<html/>"));
    auto notJson = call(&HTTPRequestManager::releasedATaxiWithParams);
    EXPECT_FALSE(notJson.succeeded);
    EXPECT_TRUE(notJson.answer.isNone());

    backend.scriptOnce(path, FakeAnswer::serverError());
    EXPECT_EQ(call(&HTTPRequestManager::releasedATaxiWithParams).answer.text(),
              "服务器异常，请稍候重试");

    auto ok = call(&HTTPRequestManager::releasedATaxiWithParams, {{"uid", 25}});
    EXPECT_TRUE(ok.succeeded);
    EXPECT_FALSE(ok.answer.json()["or_id"].is_null());
}

TEST_F(HTTPRequestManagerTest, AdvertisementAcceptsAnyDecodedAnswer) {
    const std::string path = "passenger_v_1_2/index/advertising";
    // For this endpoint decoding alone decides. Flag 0 with an error still reaches the success
    // block, and the caller must look into the JSON itself.
    backend.scriptOnce(path, FakeAnswer::json({{"flag", 0}, {"error", "无广告"}}));
    auto flagZero = call(&HTTPRequestManager::LaunchImageWithParams, {{"type", "8"}});
    EXPECT_TRUE(flagZero.succeeded);
    EXPECT_EQ(flagZero.answer.json()["error"], "无广告");

    backend.scriptOnce(path, FakeAnswer::html("<html/>"));
    auto html = call(&HTTPRequestManager::LaunchImageWithParams, {{"type", "8"}});
    EXPECT_FALSE(html.succeeded);
    EXPECT_EQ(html.answer.text(), "未知错误");
}

TEST_F(HTTPRequestManagerTest, LaunchAdvertisementImageIsStoredForTheNextStart) {
    auto answer = call(&HTTPRequestManager::LaunchImageWithParams, {{"type", "8"}});
    ASSERT_TRUE(answer.succeeded);
    // call() returns once the block has run, which does not mean that the image has arrived;
    // storing it needs a wait of its own.
    ASSERT_TRUE(waitFor([&] { return defaults->dataForKey("IMAGENAME").has_value(); }));
    const auto image = ui::Image::decode(*defaults->dataForKey("IMAGENAME"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 64);
    EXPECT_EQ(backend.requestCount("/images/launch.png"), 1u);
}

// The main loop does not turn from the answer on until the download's thread is done: the image
// is fetched, decoded, made PNG and (large as it is) written to disk there, and the one task
// that thread left on the loop only hands the finished file to the store.
TEST_F(HTTPRequestManagerTest, TheAdvertisementImageIsConvertedAndWrittenWhileTheMainLoopIsHeld) {
    // A JPEG of grain: a PNG on disk can only be the conversion's, and it is too large to stay
    // inside the store's own file.
    constexpr int kSide = 300;
    // Three bytes per pixel, so 300 * 300 * 3 = 270,000 bytes of noise, which hardly compresses
    // and so keeps the PNG large.
    base::Bytes grain(kSide * kSide * 3);
    // A fixed seed gives the same picture on each run. The top eight bits of every value are used
    // because the low bits of such a generator repeat after short periods.
    std::uint32_t seed = 2463534242u;
    for (auto& byte : grain)
        byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    std::string jpeg;
    stbi_write_jpg_to_func(
        [](void* out, void* data, int size) {
            // The writer may deliver the JPEG in several pieces, so each one is appended.
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
        },
        &jpeg, kSide, kSide, 3, grain.data(), 90);
    backend.script("/images/grain.jpg", FakeAnswer::raw(jpeg, "image/jpeg"));
    backend.scriptOnce(
        "passenger_v_1_2/index/advertising",
        FakeAnswer::json(
            {{"flag", 1}, {"data", {{{"img", backend.urlFor("/images/grain.jpg")}, {"pt", 3}}}}}));
    ASSERT_TRUE(call(&HTTPRequestManager::LaunchImageWithParams, {{"type", "8"}}).succeeded);

    // Sleeps in real time instead of using waitFor, which would turn the loop and run the very
    // task that must still be pending. The limit of 20 s keeps a stuck download from hanging the
    // test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (HTTPRequestManager::imageDownloadsUnderWay() > 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(HTTPRequestManager::imageDownloadsUnderWay(), 0);
    EXPECT_FALSE(defaults->contains("IMAGENAME"));  // only the main loop stores it
    std::vector<std::string> pngs;
    // Finds the file by the eight-byte PNG signature and not by name. The served picture was a
    // JPEG, so a match can only be converted output.
    for (const auto& entry : std::filesystem::directory_iterator(dataDirectory)) {
        auto bytes = base::StoreFile::read(entry.path());
        if (bytes && bytes->starts_with("\x89PNG\r\n\x1a\n")) pngs.push_back(std::move(*bytes));
    }
    ASSERT_EQ(pngs.size(), 1u);
    const base::Bytes png(pngs[0].begin(), pngs[0].end());
    const auto written = ui::Image::decode(png);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->pixelWidth(), kSide);
    // Confirms that the picture is over the size limit for the store's own file; a smaller one
    // would leave the separate-file case untested.
    EXPECT_GT(png.size(), base::UserDefaults::kOwnFileBytes);

    // One turn stores it; the save keeps that very file as the image's.
    EXPECT_GT(loop->runPostedAndDue(), 0);
    // Compared byte for byte with the file found on disk, so encoding the picture again would
    // show.
    EXPECT_EQ(defaults->dataForKey("IMAGENAME"), png);
    restartApp();
    EXPECT_EQ(defaults->dataForKey("IMAGENAME"), png);
}

TEST_F(HTTPRequestManagerTest, AdvertisementImageThatCannotBeFetchedRemovesTheStoredOne) {
    const std::string path = "passenger_v_1_2/index/advertising";
    struct Case {
        const char* what;
        std::string img;
        FakeAnswer image;
    };
    const Case cases[] = {
        {"status 404", "/images/gone.png", FakeAnswer::serverError(404)},
        {"not an image", "/images/text.png", FakeAnswer::html("<html>not a picture</html>")},
        {"dropped", "/images/dropped.png", FakeAnswer::dropped()},
    };
    for (const auto& c : cases) {
        // Puts an entry there first. Without it the key would be missing from the start, and the
        // wait below would pass with nothing removed.
        defaults->setData("IMAGENAME", base::Bytes{1, 2, 3});
        backend.script(c.img, c.image);
        backend.scriptOnce(
            path, FakeAnswer::json(
                      {{"flag", 1}, {"data", {{{"img", backend.urlFor(c.img)}, {"pt", 3}}}}}));
        // The type is a number here and the text "8" in other tests; both forms must lead to the
        // image being handled.
        call(&HTTPRequestManager::LaunchImageWithParams, {{"type", 8}});
        EXPECT_TRUE(waitFor([&] { return !defaults->contains("IMAGENAME"); })) << c.what;
    }
    // An address that is not http is never fetched, and the entry goes too.
    defaults->setData("IMAGENAME", base::Bytes{1, 2, 3});
    backend.scriptOnce(
        path, FakeAnswer::json({{"flag", 1}, {"data", {{{"img", "file:///etc/hostname"}}}}}));
    call(&HTTPRequestManager::LaunchImageWithParams, {{"type", "8"}});
    EXPECT_TRUE(waitFor([&] { return !defaults->contains("IMAGENAME"); }));
}

TEST_F(HTTPRequestManagerTest, NoDownloadForBannersOrAnswersWithoutAnImage) {
    const std::string path = "passenger_v_1_2/index/advertising";
    defaults->setData("IMAGENAME", base::Bytes{1, 2, 3});
    // Type 4 is answered with the back-end's own banners. Their pictures must not be fetched,
    // which the count for banner1.png checks below.
    call(&HTTPRequestManager::LaunchImageWithParams, {{"type", "4"}});
    // The answers lack an image in four ways: no data, an empty list, an entry without img, and an
    // entry that is a number and not an object. Each must still succeed.
    for (const Json& answer :
         {Json{{"flag", 1}}, Json{{"flag", 1}, {"data", Json::array()}},
          Json{{"flag", 1}, {"data", {{{"pt", 3}}}}}, Json{{"flag", 1}, {"data", {7}}}}) {
        backend.scriptOnce(path, FakeAnswer::json(answer));
        EXPECT_TRUE(call(&HTTPRequestManager::LaunchImageWithParams, {{"type", "8"}}).succeeded);
    }
    // Both checks below are for something that must not happen, so they mean something only once
    // outstanding work has had time to finish.
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(backend.requestCount("/images/banner1.png"), 0u);
    // An answer that names no image leaves the stored one alone, whereas an image that is named
    // but cannot be fetched removes it.
    EXPECT_EQ(defaults->dataForKey("IMAGENAME"), (base::Bytes{1, 2, 3}));
}

TEST_F(HTTPRequestManagerTest, ImageStoredFromTheDownloadSurvivesMainThreadSaves) {
    call(&HTTPRequestManager::LaunchImageWithParams, {{"type", "8"}});
    // The main thread keeps saving while the download thread writes.
    for (int i = 0; i < 200 && !defaults->contains("IMAGENAME"); ++i) {
        // A new value in each round gives synchronize() a change to save.
        defaults->setNumber("counter", i);
        defaults->synchronize();
    }
    ASSERT_TRUE(waitFor([&] { return defaults->contains("IMAGENAME"); }));
    // The entry could so far exist in memory alone; after the restart it has to come from what was
    // saved.
    restartApp();
    EXPECT_TRUE(defaults->dataForKey("IMAGENAME"));
}

}  // namespace

namespace {

// Adds no members: it gives the log test a suite name of its own while keeping call() and the
// back-end set-up.
struct SignInLogTest : HTTPRequestManagerTest {};

TEST_F(SignInLogTest, LoginTokenAndSmsCodeNeverReachTheLog) {
    // The token and the code are values unlikely to appear in the log by chance, so finding either
    // means a leak. The nickname is the counterpart that is expected to appear.
    backend.scriptOnce("passenger_v_1_2/user/login",
                       FakeAnswer::json({{"flag", 1},
                                         {"uid", 25},
                                         {"phone", "13800000000"},
                                         {"token", "f00dfeedcafe4242"},
                                         {"valcode", "938271"},
                                         {"nickname", "小明"}}));
    auto login = call(&HTTPRequestManager::userLoginWithParams,
                      {{"phone", "13800000000"}, {"valcode", "938271"}});
    ASSERT_TRUE(login.succeeded);
    const auto user = login.answer.record<ZRLoginEntity>();
    // Writes both values out on purpose: they must stay hidden in any later line too, not just
    // where the answer itself is logged.
    base::log("signed in: ", *user->token, " with ", *user->yanZheng);  // a careless line later on
    const auto lines = logLines();
    // With an empty log the two checks for absence would pass without proving anything.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(logContains("小明"));  // the answer itself was logged
    EXPECT_FALSE(logContains("f00dfeedcafe4242"));
    EXPECT_FALSE(logContains("938271"));
}

}  // namespace
