/*
 * Turns each endpoint's operation into one call of send, which posts the form fields and delivers
 * the outcome later. An operation picks a path, a default failure text, a Judge that decides
 * whether the answer counts as a success, and a Builder that makes the Answer for the success
 * block. The launch picture takes a further route: a detached thread fetches, decodes and encodes
 * it, then posts the change of the store to the main loop. The manager has no data members; the
 * state kept between calls here is the count of those downloads.
 */
#include "src/network/HTTPRequestManager.h"

#include <atomic>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"
#include "src/common/SafeReaders.h"
#include "src/network/Endpoints.h"
#include "src/network/HTTPResponseParser.h"
#include "src/network/NetworkService.h"

namespace {

// The default texts handed to the parser with every failed answer, by endpoint.
constexpr const char* kLoginDefault = "用户名或验证码错误";
constexpr const char* kCodeDefault = "验证码发送失败";
constexpr const char* kNameDefault = "操作失败";
constexpr const char* kCarsDefault = "获取车辆位置失败";
// Shared by the operations that have no text of their own; it says that the account has signed in
// elsewhere and must sign in again.
constexpr const char* kOtherDefault = "该账号已在其他地区登陆，请重新登录";

// The advertisement image: plenty for a full-screen picture.
constexpr double kImageTimeoutSeconds = 30;

// Advertisement images still being fetched or converted on their threads.
std::atomic<int> imageDownloads{0};

// The Builder for endpoints whose success block reads the dictionary itself. It copies the answer,
// so the block's Answer does not depend on the network layer's object.
Answer asAnswer(const base::Json& answer) {
    return Answer::json(answer);
}

}  // namespace

// Built on the first call and the same object afterwards; the language makes that first
// construction thread-safe.
HTTPRequestManager& HTTPRequestManager::sharedHTTPRequestManager() {
    static HTTPRequestManager manager;
    return manager;
}

// Joins the parts as they are, without adding or removing a slash: kLogin becomes the server base,
// then "/xxx/index.php/passenger_v_1_2/user/login". The path must therefore start without a slash.
std::string HTTPRequestManager::urlForPath(const std::string& path) {
    auto url = base::Settings::shared().serverBase();
    url.append("/xxx/index.php/").append(path);
    return url;
}

// Posts the fields and returns; one of two callbacks runs later. The transport callback reports a
// request that brought no usable reply, the other applies the Judge to the decoded answer and
// calls one block. The Builder runs only after the Judge has accepted the answer, so the parsers
// behind it never see a refused one. defaultText is kept as a bare pointer until then, so it must
// have static storage, as the constants above do.
void HTTPRequestManager::send(const char* path, const base::Json& fields, const char* defaultText,
                              Judge judge, Builder build, Block successed, Block failed) {
    // Worked out before posting, so the callback carries one bool instead of a copy of the fields.
    // A missing "type" reads as 0 and caches nothing.
    const bool cachesImage = judge == Judge::Advertisement && safeInteger(fields, "type", 0) == 8;
    // Takes its own copy of failed, and must do so before the answer callback below moves the
    // original away; in the other order it would hold a moved-from function.
    auto transportFailed = [failed](const std::optional<std::string>&,
                                    const std::optional<NetworkError>& error) {
        // An error object means the connection failed; without one the server did reply, but with
        // an HTTP status other than 200.
        failed(Answer::text(error ? "链接服务器出错" : "服务器异常，请稍候重试"));
    };
    NetworkService::sharedService().postHTTPRequestWithURLString(
        urlForPath(path), fields, std::nullopt,
        [judge, cachesImage, defaultText, build = std::move(build),
         successed = std::move(successed), failed = std::move(failed)](const base::Json& answer) {
            switch (judge) {
                case Judge::Flag:
                    if (HTTPResponseParser::isResponedSuccessWithObject(answer))
                        return successed(build(answer));
                    // The default text travels as the parser's entry for "404".
                    return failed(Answer::text(HTTPResponseParser::responedErrorWithObject(
                        answer, {{"404", defaultText}})));
                case Judge::CallCar:
                    if (HTTPResponseParser::isResponedSuccessWithObject(answer))
                        return successed(build(answer));
                    // The whole dictionary goes to the failure block, because it describes the
                    // order already under way. A null answer becomes an Answer holding nothing, so
                    // the screen can tell the two apart with isJson().
                    return failed(answer.is_null() ? Answer() : Answer::json(answer));
                case Judge::OrderState:
                    // The object test comes first, so a null or list answer goes straight to the
                    // failure text. A status of 3 is a success; 2, or no status at all, is a
                    // failure.
                    if (answer.is_object() && safeInteger(answer, "status", 0) >= 3)
                        return successed(build(answer));
                    return failed(Answer::text(HTTPResponseParser::responedErrorWithObject(
                        answer, {{"404", defaultText}})));
                case Judge::Advertisement:
                    if (answer.is_null()) return failed(Answer::text("未知错误"));
                    // Only starts the thread. The store changes in a later turn of the main loop,
                    // so the success block below still finds the previous picture.
                    if (cachesImage) cacheAdvertisementImage(answer);
                    return successed(build(answer));
            }
        },
        std::move(transportFailed));
}

void HTTPRequestManager::userLoginWithParams(const base::Json& fields, Block successed,
                                             Block failed) {
    send(
        Endpoints::kLogin, fields, kLoginDefault, Judge::Flag,
        [](const base::Json& a) {
            return Answer::record(HTTPResponseParser::parserUserLoginWithObject(a));
        },
        std::move(successed), std::move(failed));
}

// Like the other operations that pass Judge::Flag with asAnswer, this gives the success block the
// full answer, to be read through json().
void HTTPRequestManager::verificationCodeWithParams(const base::Json& fields, Block successed,
                                                    Block failed) {
    send(Endpoints::kSendCaptcha, fields, kCodeDefault, Judge::Flag, asAnswer, std::move(successed),
         std::move(failed));
}

void HTTPRequestManager::addOrEditNameWithParams(const base::Json& fields, Block successed,
                                                 Block failed) {
    send(Endpoints::kAddNickname, fields, kNameDefault, Judge::Flag, asAnswer, std::move(successed),
         std::move(failed));
}

void HTTPRequestManager::carLocationWithParams(const base::Json& fields, Block successed,
                                               Block failed) {
    send(
        Endpoints::kNearbyCars, fields, kCarsDefault, Judge::Flag,
        [](const base::Json& a) {
            return Answer::record(HTTPResponseParser::parserCarLocationWithObject(a));
        },
        std::move(successed), std::move(failed));
}

void HTTPRequestManager::commonLocationWithParams(const base::Json& fields, Block successed,
                                                  Block failed) {
    send(Endpoints::kCommonAddress, fields, kOtherDefault, Judge::Flag, asAnswer,
         std::move(successed), std::move(failed));
}

void HTTPRequestManager::userMessageWithParams(const base::Json& fields, Block successed,
                                               Block failed) {
    send(
        Endpoints::kUserInfo, fields, kOtherDefault, Judge::Flag,
        [](const base::Json& a) {
            // Without the details there is nothing to refresh the passenger with.
            const auto* info = jsonValue(a, "info");
            // This still goes to the success block, since the flag was 1. The block must check the
            // record before use: record<ZRLoginEntity>() gives null here.
            if (!info || !info->is_object()) return Answer();
            return Answer::record(HTTPResponseParser::parserUserMessageWithObject(a));
        },
        std::move(successed), std::move(failed));
}

// Judge::CallCar makes this the one operation whose failure block may receive something other than
// a text, so that block has to check the kind before it reads.
void HTTPRequestManager::releasedATaxiWithParams(const base::Json& fields, Block successed,
                                                 Block failed) {
    send(Endpoints::kCallCar, fields, kOtherDefault, Judge::CallCar, asAnswer, std::move(successed),
         std::move(failed));
}

void HTTPRequestManager::setMoneyWithParams(const base::Json& fields, Block successed,
                                            Block failed) {
    send(Endpoints::kTip, fields, kOtherDefault, Judge::Flag, asAnswer, std::move(successed),
         std::move(failed));
}

void HTTPRequestManager::cancelATaxiWithParams(const base::Json& fields, Block successed,
                                               Block failed) {
    send(Endpoints::kCancelCar, fields, kOtherDefault, Judge::Flag, asAnswer, std::move(successed),
         std::move(failed));
}

void HTTPRequestManager::budgetWithParams(const base::Json& fields, Block successed, Block failed) {
    send(Endpoints::kBudget, fields, kOtherDefault, Judge::Flag, asAnswer, std::move(successed),
         std::move(failed));
}

void HTTPRequestManager::updatePsgStatusWithParams(const base::Json& fields, Block successed,
                                                   Block failed) {
    send(Endpoints::kUpdatePassengerStatus, fields, kOtherDefault, Judge::Flag, asAnswer,
         std::move(successed), std::move(failed));
}

void HTTPRequestManager::payCashWithParams(const base::Json& fields, Block successed,
                                           Block failed) {
    send(Endpoints::kPayCash, fields, kOtherDefault, Judge::Flag, asAnswer, std::move(successed),
         std::move(failed));
}

void HTTPRequestManager::coupousWithParams(const base::Json& fields, Block successed,
                                           Block failed) {
    send(Endpoints::kConfirmCoupons, fields, kOtherDefault, Judge::Flag, asAnswer,
         std::move(successed), std::move(failed));
}

void HTTPRequestManager::consumeWithParams(const base::Json& fields, Block successed,
                                           Block failed) {
    send(Endpoints::kUnionPayConsume, fields, kOtherDefault, Judge::Flag, asAnswer,
         std::move(successed), std::move(failed));
}

void HTTPRequestManager::driverPositionWithParams(const base::Json& fields, Block successed,
                                                  Block failed) {
    send(Endpoints::kDriverPosition, fields, kOtherDefault, Judge::Flag, asAnswer,
         std::move(successed), std::move(failed));
}

// The order's progress is judged by "status" alone; a "flag" in the answer plays no part in the
// decision.
void HTTPRequestManager::diverHasSingleWithParams(const base::Json& fields, Block successed,
                                                  Block failed) {
    send(
        Endpoints::kOrderState, fields, kOtherDefault, Judge::OrderState,
        [](const base::Json& a) {
            return Answer::record(HTTPResponseParser::parserDriverHasSingleWithObject(a));
        },
        std::move(successed), std::move(failed));
}

void HTTPRequestManager::everMoneyWithParams(const base::Json& fields, Block successed,
                                             Block failed) {
    send(
        Endpoints::kEverMoney, fields, kOtherDefault, Judge::Flag,
        [](const base::Json& a) {
            return Answer::record(HTTPResponseParser::parserEverMoneyWithObject(a));
        },
        std::move(successed), std::move(failed));
}

void HTTPRequestManager::freeMoneyWithParams(const base::Json& fields, Block successed,
                                             Block failed) {
    send(Endpoints::kBalancePay, fields, kOtherDefault, Judge::Flag, asAnswer, std::move(successed),
         std::move(failed));
}

// Since the flag is not looked at, the success block must check the answer's content itself. Only
// a transport failure or an answer that is not JSON reaches the failure block.
void HTTPRequestManager::LaunchImageWithParams(const base::Json& fields, Block successed,
                                               Block failed) {
    send(Endpoints::kAdvertising, fields, kOtherDefault, Judge::Advertisement, asAnswer,
         std::move(successed), std::move(failed));
}

// The Builder ignores the body, so the success block receives an Answer for which isNone() is
// true.
void HTTPRequestManager::postDriverEvaluateWithParams(const base::Json& fields, Block successed,
                                                      Block failed) {
    send(
        Endpoints::kEvaluate, fields, kOtherDefault, Judge::Flag,
        [](const base::Json&) { return Answer(); }, std::move(successed), std::move(failed));
}

void HTTPRequestManager::getOrderPayInfoWithParams(const base::Json& fields, Block successed,
                                                   Block failed) {
    send(Endpoints::kOrderPayInfo, fields, kOtherDefault, Judge::Flag, asAnswer,
         std::move(successed), std::move(failed));
}

// A null prepared stands for "no image" and travels to the main loop as the order to remove the
// entry, so both outcomes take the same route and keep their order in the queue.
void HTTPRequestManager::SaveImageToLocal(const std::shared_ptr<const ui::Image>& image,
                                          const std::string& key,
                                          const base::UserDefaults::Location& store,
                                          const std::weak_ptr<base::RunLoop>& main) {
    // A large picture's own file is written here as well (tens of megabytes, flushed to disk):
    // the main thread's save then only renames it into place.
    auto prepared = image ? std::make_shared<base::UserDefaults::PreparedData>(
                                base::UserDefaults::prepareData(store, key, image->encodePNG()))
                          : nullptr;
    // The weak pointer lets a download outlast the app's main loop without keeping it alive; it is
    // held strongly just for the post.
    const auto loop = main.lock();
    if (!loop) return;  // the app is gone
    // The store is the one standard when the bytes arrive, taken on the main loop: this thread
    // never holds it (its last holder would write it from here).
    loop->post([key, prepared = std::move(prepared)] {
        const auto defaults = base::UserDefaults::standardShared();
        if (!defaults) return;
        if (prepared) {
            // Moving out through the shared pointer works although the lambda is const, and avoids
            // a second copy of a large picture. The data is spent afterwards, so this task can run
            // only once.
            if (defaults->setData(key, std::move(*prepared)))
                base::log("advertisement image kept for the next start");
        } else {
            defaults->removeObject(key);
        }
    });
}

// Downloads the first entry's image and stores it for the next start, on a thread made for this
// one download: decoding and encoding a full-screen picture takes long enough to freeze the
// window, and so does writing it. The store changes on the main loop, after the screen that asked
// has read the image it shows now.
void HTTPRequestManager::cacheAdvertisementImage(const base::Json& answer) {
    const auto list = safeArray(answer, "data");
    // An empty list, or an entry without a text "img", starts nothing and leaves the stored
    // picture alone. That differs from a download that fails, which removes it.
    if (list.empty()) return;
    const auto* img = jsonValue(list.front(), "img");
    if (!img || !img->is_string()) return;
    // Counted before the thread exists, so a reader cannot see 0 between this call and the
    // thread's first step.
    ++imageDownloads;
    // The thread outlives this call, so it owns copies of all it needs: the address text, because
    // answer is only a reference, and the store's location and the loop, both looked up here on
    // the calling thread.
    std::thread([url = safeString(img), store = base::UserDefaults::standard().location(),
                 main = std::weak_ptr<base::RunLoop>(base::RunLoop::mainShared())] {
        const auto response = net::HttpClient::fetch(
            net::HttpRequest::get(url, kImageTimeoutSeconds, kLaunchImageMaxBytes));
        // Stays null when the download fails and also when the bytes do not decode, so one test
        // below covers both cases.
        std::shared_ptr<const ui::Image> image;
        if (response.isOk())
            image = ui::Image::decode(base::Bytes(response.body.begin(), response.body.end()));
        if (!image)
            base::log("advertisement image not stored: ", url, " ", response.status, " ",
                      response.errorText);
        SaveImageToLocal(image, kLaunchImageKey, store, main);
        --imageDownloads;  // its bytes are on the main loop's queue now
    }).detach();
}

// The counter is atomic, so no lock is needed. A count of 0 does not mean the picture is stored:
// the posted task may still be waiting on the main loop.
int HTTPRequestManager::imageDownloadsUnderWay() {
    return imageDownloads.load();
}
