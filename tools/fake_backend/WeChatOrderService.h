#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/fake_backend/TestCertificateAuthority.h"

namespace httplib {
class SSLServer;
}

namespace fake {

// WeChat Pay's order service on loopback HTTPS ("/pay/unifiedorder"), its certificate from a
// certificate authority made when it starts. It checks an order as WeChat would (application
// id, merchant, the MD5 signature with the merchant key, the amount, a trade number used once)
// and answers in WeChat's XML, signed the same way, with a prepay id. A test can script the
// next answers: a refusal (return_code FAIL), a bad signature, a result other than SUCCESS, or
// no answer within the client's time-out.
class WeChatOrderService {
  public:
    enum class Script { Normal, ReturnFail, BadSignature, ResultFail, Stall };

    struct Received {
        std::string body;
        std::string contentType;
        std::string charset;
    };

    // The merchant as WeChat knows it.
    WeChatOrderService(std::string appId, std::string mchId, std::string key);
    ~WeChatOrderService();
    WeChatOrderService(const WeChatOrderService&) = delete;
    WeChatOrderService& operator=(const WeChatOrderService&) = delete;

    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    // "https://127.0.0.1:<port>/pay/unifiedorder"
    std::string orderUrl() const;
    const TestCertificateAuthority& authority() const { return authority_; }

    void scriptOnce(Script script);
    // Ends a stalled answer at once (it ends by itself after 30 seconds).
    void release();

    std::vector<Received> received() const;

  private:
    std::string answer(const std::string& body);

    std::string appId_, mchId_, key_;
    TestCertificateAuthority authority_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasing_ = false;
    std::deque<Script> scripts_;
    std::vector<Received> received_;
    std::set<std::string> tradeNumbers_;
    long nextPrepay_ = 1;
};

}  // namespace fake
