#include "tools/fake_backend/RoutesAccount.h"

#include <mutex>
#include <set>

#include "platform/base/Json.h"
#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FakeBackend.h"

namespace fake {

namespace {

using base::Json;

constexpr const char* kLogin = "passenger_v_1_2/user/login";
constexpr const char* kSendCode = "passenger_v_1_2/user/sendCaptcha";
constexpr const char* kNickname = "passenger_v_1_2/user/addNickname";

// The request token is 32 hexadecimal digits of MD5 and 16 drawn positions.
constexpr std::size_t kRequestTokenLength = 48;

bool isMobileNumber(const std::string& phone) {
    if (phone.size() != 11 || phone[0] != '1') return false;
    for (char c : phone)
        if (c < '0' || c > '9') return false;
    return true;
}

FakeRequest formRequest(const std::string& path, Json fields) {
    FakeRequest request;
    request.method = "POST";
    request.path = FakeBackend::pathFor(path);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        request.pairs.emplace_back(it.key(), it.value().get<std::string>());
    request.fields = std::move(fields);
    return request;
}

struct CodesSent {
    std::mutex mutex;
    std::set<std::string> phones;
};

}  // namespace

void installAccountRoutes(FakeBackend& backend) {
    auto codes = std::make_shared<CodesSent>();
    const auto signIn = backend.handlerFor(kLogin);
    const auto setNickname = backend.handlerFor(kNickname);
    if (!signIn || !setNickname) return;

    // The passenger with a nickname exists from the start.
    const FakeAnswer seeded = signIn(formRequest(kLogin, {{"phone", kPhoneWithNickname}, {"valcode", kSandboxSmsCode}}));
    const Json seededAnswer = Json::parse(seeded.body, nullptr, false);
    if (seededAnswer.is_object() && seededAnswer.contains("uid"))
        setNickname(formRequest(kNickname, {{"uid", seededAnswer["uid"].dump()},
                                            {"nickname", kNicknameOfThatPhone}}));

    backend.route(kSendCode, [codes](const FakeRequest& r) {
        const auto phone = r.field("phone");
        if (!isMobileNumber(phone) || r.field("token").size() != kRequestTokenLength)
            return FakeAnswer::json({{"flag", 0}, {"error", "验证码发送失败"}});
        std::lock_guard lock(codes->mutex);
        codes->phones.insert(phone);
        return FakeAnswer::json({{"flag", 1}, {"message", "验证码已发送"}});
    });

    backend.route(kLogin, [codes, signIn](const FakeRequest& r) {
        bool sent = false;
        {
            std::lock_guard lock(codes->mutex);
            sent = codes->phones.count(r.field("phone")) != 0;
        }
        if (!sent || r.field("valcode") != kSandboxSmsCode)
            return FakeAnswer::json({{"flag", 0}, {"error", "用户名或验证码错误"}});
        return signIn(r);
    });
}

}  // namespace fake
