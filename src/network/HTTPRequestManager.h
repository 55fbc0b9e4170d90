#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/UserDefaults.h"
#include "src/network/Answer.h"

namespace base {
class RunLoop;
class UserDefaults;
}  // namespace base
namespace ui {
class Image;
}

// The one door to the back-end: one operation per endpoint. Each takes the form fields the
// screen built (the facade adds none), a success block and a failure block, returns at once,
// and later calls exactly one of the blocks, on the main thread. See Answer for what a block
// receives; as a rule the success block gets the answer dictionary (Answer::json()) and the
// failure block the text to show (Answer::text()):
//   - a failed connection: "链接服务器出错"; an HTTP status other than 200:
//     "服务器异常，请稍候重试"; an answer that is not JSON: "未知错误";
//   - an answer whose "flag" is not 1: its "error" text, else its "message" text (maybe empty).
// The exceptions are noted at each operation.
class HTTPRequestManager {
  public:
    using Block = std::function<void(const Answer& answer)>;

    static HTTPRequestManager& sharedHTTPRequestManager();

    // Success: ZRLoginEntity of the sign-in answer.
    void userLoginWithParams(const base::Json& fields, Block successed, Block failed);
    void verificationCodeWithParams(const base::Json& fields, Block successed, Block failed);
    void addOrEditNameWithParams(const base::Json& fields, Block successed, Block failed);
    // Success: VehiclePositioNearEntity.
    void carLocationWithParams(const base::Json& fields, Block successed, Block failed);
    void commonLocationWithParams(const base::Json& fields, Block successed, Block failed);
    // Success: ZRLoginEntity of the answer's "info"; nothing when "info" is not a dictionary.
    void userMessageWithParams(const base::Json& fields, Block successed, Block failed);
    // Failure: a text for a transport failure; otherwise the answer dictionary itself (it
    // describes an order already under way), or nothing when the answer was not JSON.
    void releasedATaxiWithParams(const base::Json& fields, Block successed, Block failed);
    void setMoneyWithParams(const base::Json& fields, Block successed, Block failed);
    void cancelATaxiWithParams(const base::Json& fields, Block successed, Block failed);
    void budgetWithParams(const base::Json& fields, Block successed, Block failed);
    void updatePsgStatusWithParams(const base::Json& fields, Block successed, Block failed);
    void payCashWithParams(const base::Json& fields, Block successed, Block failed);
    void coupousWithParams(const base::Json& fields, Block successed, Block failed);
    void consumeWithParams(const base::Json& fields, Block successed, Block failed);
    void driverPositionWithParams(const base::Json& fields, Block successed, Block failed);
    // No flag test: success (DriverHasSingleEntity) when the answer's "status" reads as 3 or
    // more; otherwise the failure text of the answer.
    void diverHasSingleWithParams(const base::Json& fields, Block successed, Block failed);
    // Success: VIPCarJiJiaEntity.
    void everMoneyWithParams(const base::Json& fields, Block successed, Block failed);
    void freeMoneyWithParams(const base::Json& fields, Block successed, Block failed);
    // Any decoded answer is a success, whatever its flag. With "type" 8 (the launch
    // advertisement) the first entry's image is downloaded, decoded, made PNG and (when large)
    // written to its own file on a thread of its own, and stored under "IMAGENAME" for the next
    // start (removed when it cannot be fetched or decoded); only that store happens on the main
    // thread.
    void LaunchImageWithParams(const base::Json& fields, Block successed, Block failed);
    // Success: nothing.
    void postDriverEvaluateWithParams(const base::Json& fields, Block successed, Block failed);
    void getOrderPayInfoWithParams(const base::Json& fields, Block successed, Block failed);

    // Makes the image's PNG bytes on the calling thread (a background one: a large picture takes
    // seconds), and there too writes the file of their own that large bytes get beside the
    // store's file `store` (in the folder that store holds); then stores them under `key` on the
    // main loop `main`, without forcing the store to disk (the next save renames that file into
    // place). No image removes the entry there. Nothing is stored once that loop is gone.
    static void SaveImageToLocal(const std::shared_ptr<const ui::Image>& image,
                                 const std::string& key, const base::UserDefaults::Location& store,
                                 const std::weak_ptr<base::RunLoop>& main);

    // How many advertisement images are still being fetched or converted: 0 once every one's
    // bytes were handed to the main loop. Any thread.
    static int imageDownloadsUnderWay();

    // The endpoint's full address: the server base address, "/xxx/index.php/", the path.
    static std::string urlForPath(const std::string& path);

    static constexpr const char* kLaunchImageKey = "IMAGENAME";
    // The most the advertisement image's download takes: plenty for a full-screen picture, and a
    // bound on what a bad answer can make the app download.
    static constexpr std::size_t kLaunchImageMaxBytes = 8 * 1024 * 1024;

  private:
    enum class Judge { Flag, CallCar, OrderState, Advertisement };
    using Builder = std::function<Answer(const base::Json& answer)>;

    void send(const char* path, const base::Json& fields, const char* defaultText, Judge judge,
              Builder build, Block successed, Block failed);
    static void cacheAdvertisementImage(const base::Json& answer);
};
