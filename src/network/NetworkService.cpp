#include "src/network/NetworkService.h"

#include "platform/base/Log.h"
#include "platform/base/NetworkActivity.h"
#include "platform/net/HttpClient.h"
#include "src/common/SafeReaders.h"

namespace {

// Appends `text` with the four characters that would change the form's meaning percent-encoded;
// the runs between them go in whole.
void appendFormEscaped(std::string& form, std::string_view text) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escaped = nullptr;
        switch (text[i]) {
            case '&':
                escaped = "%26";
                break;
            case '=':
                escaped = "%3D";
                break;
            case '+':
                escaped = "%2B";
                break;
            case '%':
                escaped = "%25";
                break;
            default:
                continue;
        }
        form.append(text, from, i - from).append(escaped);
        from = i + 1;
    }
    form.append(text, from);
}

// Only a dictionary or a list at the top level counts as JSON.
base::Json decodeAnswer(const std::string& body) {
    auto parsed = base::parseJsonFromOutside(body);
    if (parsed.is_object() || parsed.is_array()) return parsed;
    return nullptr;
}

NetworkError errorOf(const net::HttpResponse& response) {
    NetworkError error;
    error.kind = response.error;
    error.detail = response.errorText;
    switch (response.error) {
        case net::HttpResponse::Error::Timeout:
            error.localizedDescription = "请求超时。";
            break;
        case net::HttpResponse::Error::UnsupportedScheme:
            error.localizedDescription = "不支持的URL";
            break;
        case net::HttpResponse::Error::TooLarge:
            error.localizedDescription = "资源超出大小限制。";
            break;
        default:
            error.localizedDescription = "未能连接到服务器。";
            break;
    }
    return error;
}

net::HttpRequest formRequest(const std::string& url, const base::Json& params) {
    auto request = net::HttpRequest::post(url,
                                          NetworkService::bodyDataWithParamsString(
                                              NetworkService::paramsStringWithDictionary(params)),
                                          NetworkService::sharedService().timeoutSeconds());
    request.maxBodyBytes = NetworkService::kMaxAnswerBytes;
    return request;
}

// An answer over the cap is the server's fault, not the network's: it takes the path of an
// answer with a bad status.
bool isServerFault(const net::HttpResponse& response) {
    return response.error == net::HttpResponse::Error::TooLarge ||
           (!response.isTransportError() && response.status != 200);
}

// The body for the log: a JSON answer with its secret fields blanked wherever they stand,
// anything else as it came (the log redacts, escapes and cuts it as it does every line).
void logBody(const base::Json& answer, const std::string& body) {
    if (answer.is_object() || answer.is_array()) {
        base::Log::write(base::Log::answerText(answer));
    } else {
        base::Log::write(body);
    }
}

}  // namespace

NetworkService& NetworkService::sharedService() {
    static NetworkService service;
    return service;
}

std::string NetworkService::paramsStringWithDictionary(const base::Json& params) {
    std::string form;
    if (!params.is_object()) return form;
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (!form.empty()) form.push_back('&');
        appendFormEscaped(form, it.key());
        form.push_back('=');
        if (it->is_string()) {
            appendFormEscaped(form, it->get_ref<const std::string&>());
        } else {
            appendFormEscaped(form, safeString(&it.value()));
        }
    }
    return form;
}

void NetworkService::postHTTPRequestWithURLString(const std::string& url, const base::Json& params,
                                                  const std::optional<base::Json>& contentTypeDic,
                                                  Success success, FacadeFailure failed) {
    auto request = formRequest(url, params);
    base::log("request:", url);
    if (contentTypeDic && contentTypeDic->is_object())
        for (auto it = contentTypeDic->begin(); it != contentTypeDic->end(); ++it)
            request.headers.emplace_back(it.key(), safeString(&it.value()));
    base::NetworkActivity::setVisible(true);
    net::HttpClient::shared().send(
        std::move(request), [url, success = std::move(success),
                             failed = std::move(failed)](net::HttpResponse response) {
            const auto answer = decodeAnswer(response.body);
            // The sign-in answer carries the login token and the SMS code: known to the log
            // before any line about the answer.
            base::Log::addSecretFields(answer);
            base::log("response: ", url, " status ", response.status,
                      response.isTransportError() ? " error " : "", response.errorText);
            logBody(answer, response.body);
            base::NetworkActivity::setVisible(false);
            if (isServerFault(response)) return failed(std::string("服务器出现异常"), std::nullopt);
            if (response.isTransportError()) return failed(std::nullopt, errorOf(response));
            success(answer);
        });
}

void NetworkService::postHTTPRequestWithURLString(const std::string& url, const base::Json& params,
                                                  Success success, Failure failed) {
    base::NetworkActivity::setVisible(true);
    net::HttpClient::shared().send(
        formRequest(url, params),
        [success = std::move(success), failed = std::move(failed)](net::HttpResponse response) {
            base::NetworkActivity::setVisible(false);
            if (isServerFault(response)) {
                base::log(response.status, " ", response.errorText);
                return failed("获取数据失败请重试");
            }
            if (response.isTransportError()) return failed(errorOf(response).localizedDescription);
            base::log(response.status);
            success(decodeAnswer(response.body));
        });
}
