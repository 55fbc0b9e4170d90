#include "src/network/NetworkService.h"

#include "platform/base/Log.h"
#include "platform/base/NetworkActivity.h"
#include "platform/net/HttpClient.h"
#include "src/network/SafeReaders.h"

namespace {

std::string formEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "%26";
                break;
            case '=':
                out += "%3D";
                break;
            case '+':
                out += "%2B";
                break;
            case '%':
                out += "%25";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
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
    return net::HttpRequest::post(url,
                                  NetworkService::bodyDataWithParamsString(
                                      NetworkService::paramsStringWithDictionary(params)),
                                  NetworkService::kTimeoutSeconds);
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
        form += formEscape(it.key());
        form.push_back('=');
        form += formEscape(safeString(&it.value()));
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
            // Redacted by the log: the sign-in answer carries the login token and the SMS code.
            base::log("response: ", url, " status ", response.status,
                      response.isTransportError() ? " error " : "", response.errorText);
            base::log(response.body);
            base::NetworkActivity::setVisible(false);
            if (response.isTransportError()) return failed(std::nullopt, errorOf(response));
            if (response.status == 200) return success(decodeAnswer(response.body));
            failed(std::string("服务器出现异常"), std::nullopt);
        });
}

void NetworkService::postHTTPRequestWithURLString(const std::string& url, const base::Json& params,
                                                  Success success, Failure failed) {
    base::NetworkActivity::setVisible(true);
    net::HttpClient::shared().send(
        formRequest(url, params),
        [success = std::move(success), failed = std::move(failed)](net::HttpResponse response) {
            base::NetworkActivity::setVisible(false);
            if (response.isTransportError()) return failed(errorOf(response).localizedDescription);
            base::log(response.status);
            if (response.status == 200) return success(decodeAnswer(response.body));
            failed("获取数据失败请重试");
        });
}
