/*
 * Runs an HTTPS server on its own thread and answers payment orders posted to it as XML. Each
 * request is recorded, takes at most one scripted behaviour from a queue, and is then checked for
 * merchant, signature and order fields before a signed reply is built. The mutex guards what the
 * server thread shares with the caller: the scripts, the recorded requests, the used trade
 * numbers, the prepay counter and the release flag.
 */
#include "tools/fake_backend/WeChatOrderService.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <pugixml.hpp>
#include <thread>

#include "platform/base/Crypto.h"
#include "platform/sdk/WeChatSandbox.h"

namespace fake {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Gives the first match. A missing key and an empty element both come back as an empty string, so
// the checks in answer() treat them alike.
std::string field(const Fields& fields, const std::string& key) {
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return {};
}

std::string cdata(const std::string& value) {
    return "<![CDATA[" + value + "]]>";
}

std::string xmlOf(const Fields& fields) {
    std::string xml = "<xml>\n";
    for (const auto& [k, v] : fields) xml += "   <" + k + ">" + cdata(v) + "</" + k + ">\n";
    return xml + "</xml>";
}

}  // namespace

WeChatOrderService::WeChatOrderService(std::string appId, std::string mchId, std::string key)
    : appId_(std::move(appId)), mchId_(std::move(mchId)), key_(std::move(key)) {}

WeChatOrderService::~WeChatOrderService() {
    stop();
}

bool WeChatOrderService::start(int port) {
    if (!authority_.ok()) return false;
    server_ = std::make_unique<httplib::SSLServer>(authority_.serverCertificate(),
                                                   authority_.serverKey());
    if (!server_->is_valid()) return false;
    // One answer per connection, so stopping never waits for an idle client connection.
    server_->set_keep_alive_max_count(1);
    server_->Post("/pay/unifiedorder",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      response.set_content(answer(request.body), "text/xml; charset=utf-8");
                      std::lock_guard lock(mutex_);
                      received_.back().contentType = request.get_header_value("Content-Type");
                      received_.back().charset = request.get_header_value("charset");
                  });
    // Port 0 lets the system choose a free port; binding before the thread starts means port_ is
    // already known when orderUrl() is called.
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : port;
    if (port != 0 && !server_->bind_to_port("127.0.0.1", port)) return false;
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits for the listening thread to come up, at most 500 rounds of 2 ms, so about one second
    // plus scheduling delay.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return server_->is_running();
}

void WeChatOrderService::stop() {
    // A stalled answer is woken first; otherwise the join below could wait out its 30 seconds.
    // Calling stop() again is harmless, as the thread is no longer joinable and the server pointer
    // is null.
    release();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::string WeChatOrderService::orderUrl() const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/pay/unifiedorder";
}

void WeChatOrderService::scriptOnce(Script script) {
    std::lock_guard lock(mutex_);
    // Scripts queue up and each serves one request, in order; once the queue is empty, requests
    // get Script::Normal.
    scripts_.push_back(script);
}

void WeChatOrderService::release() {
    std::lock_guard lock(mutex_);
    releasing_ = true;
    released_.notify_all();
}

std::vector<WeChatOrderService::Received> WeChatOrderService::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::string WeChatOrderService::answer(const std::string& body) {
    Script script = Script::Normal;
    {
        std::unique_lock lock(mutex_);
        received_.push_back({body, {}, {}});
        if (!scripts_.empty()) {
            script = scripts_.front();
            scripts_.pop_front();
        }
        if (script == Script::Stall) {
            // The flag is cleared here, so only a release() made during the wait ends it. Waiting
            // gives up the mutex, which lets release() and received() in. Afterwards the order is
            // checked and answered like a normal one.
            releasing_ = false;
            released_.wait_for(lock, std::chrono::seconds(30), [this] { return releasing_; });
        }
    }
    const auto refuse = [](const char* message) {
        // A refusal at this level carries just these two fields and no signature.
        return xmlOf({{"return_code", "FAIL"}, {"return_msg", message}});
    };
    if (script == Script::ReturnFail) return refuse("系统繁忙");

    pugi::xml_document document;
    if (!document.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8))
        return refuse("XML格式错误");
    Fields fields;
    for (const auto child : document.document_element().children())
        if (child.type() == pugi::node_element)
            fields.emplace_back(child.name(), child.text().get());

    if (field(fields, "appid") != appId_ || field(fields, "mch_id") != mchId_)
        return refuse("appid和mch_id不匹配");
    if (field(fields, "sign") != sdk::WeChatSandbox::sign(fields, key_)) return refuse("签名错误");

    Fields reply = {{"return_code", "SUCCESS"},
                    {"return_msg", "OK"},
                    {"appid", appId_},
                    {"mch_id", mchId_},
                    {"nonce_str", base::Crypto::md5Hex(body).substr(0, 16)}};
    const auto fee = field(fields, "total_fee");
    const auto tradeNumber = field(fields, "out_trade_no");
    std::string error;
    // The amount must be plain digits without a leading zero: "100" passes, while "0", "012" and
    // "1.50" are rejected.
    if (fee.empty() || fee.find_first_not_of("0123456789") != std::string::npos || fee[0] == '0')
        error = "INVALID_TOTAL_FEE";
    else if (tradeNumber.empty() || tradeNumber.size() > 32)
        error = "PARAM_ERROR";
    else if (field(fields, "trade_type") != "APP" || field(fields, "notify_url").empty() ||
             field(fields, "body").empty())
        error = "PARAM_ERROR";
    if (error.empty()) {
        std::lock_guard lock(mutex_);
        // insert() reports false for a number already present. Orders that failed a check above
        // don't use up their number.
        if (!tradeNumbers_.insert(tradeNumber).second) error = "OUT_TRADE_NO_USED";
    }
    // This overrides any earlier error and comes after the trade number was recorded, so repeating
    // the order with the same number gives OUT_TRADE_NO_USED.
    if (script == Script::ResultFail) error = "SYSTEMERROR";
    if (error.empty()) {
        std::lock_guard lock(mutex_);
        reply.emplace_back("result_code", "SUCCESS");
        reply.emplace_back("trade_type", "APP");
        // The counter moves on for successful orders only; the first gets 1000000 + 1, hence
        // "wx201612171000001".
        reply.emplace_back("prepay_id", "wx20161217" + std::to_string(1000000 + nextPrepay_++));
    } else {
        reply.emplace_back("result_code", "FAIL");
        reply.emplace_back("err_code", error);
    }
    // Added last because the signature is computed over all the reply fields before it. The bad
    // one has the 32 characters of an MD5 in hex, so its length gives nothing away.
    reply.emplace_back("sign", script == Script::BadSignature
                                   ? std::string(32, 'A')
                                   : sdk::WeChatSandbox::sign(reply, key_));
    return xmlOf(reply);
}

}  // namespace fake
