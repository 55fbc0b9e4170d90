#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/base/Json.h"
#include "platform/net/HttpResponse.h"

// A transport failure: no answer came (refused, dropped, time-out, no network).
struct NetworkError {
    net::HttpResponse::Error kind = net::HttpResponse::Error::Connection;
    std::string localizedDescription;  // a text for the passenger
    std::string detail;                // the transport's own text, for the log
};

// The app's HTTP transport to the back-end: POSTs form fields, decodes the JSON answer and
// calls back on the main thread, exactly once. Knows nothing of endpoints or of what an answer
// means (that is HTTPRequestManager's job).
class NetworkService {
  public:
    // The decoded answer: a dictionary or a list; null when the body was not JSON.
    using Success = std::function<void(const base::Json& answer)>;
    // (failure text or none, transport error or none): one of the two is given.
    using FacadeFailure = std::function<void(const std::optional<std::string>& text,
                                             const std::optional<NetworkError>& error)>;
    using Failure = std::function<void(const std::string& text)>;

    static NetworkService& sharedService();

    // The request facade's variant. `contentTypeDic`: extra header fields, or none. A connection
    // error gives (none, error); an HTTP status other than 200, or an answer over
    // kMaxAnswerBytes, gives ("服务器出现异常", none).
    void postHTTPRequestWithURLString(const std::string& url, const base::Json& params,
                                      const std::optional<base::Json>& contentTypeDic,
                                      Success success, FacadeFailure failed);

    // The short variant for callers with a full address of their own. A connection error gives
    // the error's description; an HTTP status other than 200 gives "获取数据失败请重试".
    void postHTTPRequestWithURLString(const std::string& url, const base::Json& params,
                                      Success success, Failure failed);

    // "name=value" pairs joined by "&", in the dictionary's order. A text value goes as it is, a
    // number as its plain decimal text. "&", "=", "+" and "%" are percent-encoded (they would
    // change the form's meaning); every other character, Chinese included, goes as its raw UTF-8.
    static std::string paramsStringWithDictionary(const base::Json& params);
    static std::string bodyDataWithParamsString(const std::string& paramsString) {
        return paramsString;
    }

    static constexpr double kTimeoutSeconds = 60;
    // Every request's time-out from now on; 0 gives back kTimeoutSeconds. The transport counts
    // it in real time, so a test that waits for a time-out sets a short one.
    void setTimeoutSeconds(double seconds) {
        timeoutSeconds_ = seconds > 0 ? seconds : kTimeoutSeconds;
    }
    double timeoutSeconds() const { return timeoutSeconds_; }
    // No answer of the back-end comes near this; a larger one is refused as a server fault
    // ("服务器出现异常" / "获取数据失败请重试"), never decoded.
    static constexpr std::size_t kMaxAnswerBytes = 4 * 1024 * 1024;

  private:
    double timeoutSeconds_ = kTimeoutSeconds;
};
