// Signing payment orders: an Alipay order (its text built, then RSA-2048 SHA-1 signed with the
// merchant key read from its one-line PKCS#8 form, Base64 and percent-encoded) and a WeChat Pay
// client request (its six fields MD5-signed), each for about a second, as orders per second.
// Beside them, OpenSSL's own `openssl speed -seconds 1 rsa2048` signing rate on this machine
// (when the openssl program is there), the floor the Alipay figure is measured against.
//   build/bench/bench_payment_signing
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/base/Settings.h"
#include "src/payment/KWBAlipayCategory.h"
#include "src/payment/MoneyText.h"
#include "src/payment/TradeNumber.h"
#include "src/payment/payRequsestHandler.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Work>
double perSecond(Work work) {
    long count = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < 1.0) {
        work(count);
        ++count;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return count / elapsed;
}

// The "sign/s" figure of `openssl speed rsa2048`; 0 when it cannot be had.
double opensslSignsPerSecond() {
    FILE* pipe = popen("openssl speed -seconds 1 rsa2048 2>/dev/null", "r");
    if (!pipe) return 0;
    char line[512];
    double signs = 0;
    while (fgets(line, sizeof line, pipe)) {
        double sign = 0, verify = 0, signPerSecond = 0;
        if (std::sscanf(line, "rsa 2048 bits %lfs %lfs %lf", &sign, &verify, &signPerSecond) == 3)
            signs = signPerSecond;
    }
    pclose(pipe);
    return signs;
}

}  // namespace

int main() {
    const auto merchant = KWBAlipayCategory::Merchant::fromSettings();
    const double alipay = perSecond([&](long i) {
        KWBAlipayOrderEntity order;
        order.tradeNumber = TradeNumber::next();
        order.productName = "使用支付宝付款";
        order.productDescription = R"({"or_id":"1001","total":"2530.00","isCoupons":"0",)"
                                   R"("coupons_version":"1","isKims":"0","kims_id":"0"})";
        order.amount = MoneyText::yuan(100 + i % 10000);
        order.setPaymentType(3);
        const auto info = KWBAlipayCategory::orderInfo(order, merchant);
        const auto signature = KWBAlipayCategory::sign(*info, merchant.privateKey);
        if (!signature) std::abort();
    });

    payRequsestHandler handler;
    const auto& settings = base::Settings::shared();
    handler.init(settings.text("wechatAppId"), settings.text("wechatPay.mchId"));
    handler.setKey(settings.text("wechatPay.key"));
    const double wechat = perSecond([&](long i) {
        const base::Json request = {{"appid", settings.text("wechatAppId")},
                                    {"noncestr", std::to_string(i)},
                                    {"package", "Sign=WXPay"},
                                    {"partnerid", settings.text("wechatPay.mchId")},
                                    {"prepayid", "wx201612171000001"},
                                    {"timestamp", "1481940000"}};
        if (handler.createMd5Sign(request).size() != 32) std::abort();
        handler.getDebugifo();
    });

    const double openssl = opensslSignsPerSecond();
    std::printf("Alipay order signed (RSA 2048, SHA-1):  %10.0f orders/s\n", alipay);
    if (openssl > 0)
        std::printf("openssl speed rsa2048 sign:             %10.0f signs/s  (ours %.2fx of it)\n",
                    openssl, alipay / openssl);
    else
        std::printf("openssl speed rsa2048 sign:             not available here\n");
    std::printf("WeChat Pay request signed (MD5):        %10.0f requests/s\n", wechat);
    return 0;
}
