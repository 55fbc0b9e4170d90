/*
 * Adds sign-in rules on top of account routes that are already installed. It takes the existing
 * handlers from the backend, uses them to create one passenger with a nickname, then puts wrappers
 * in place that remember which numbers asked for a code and check the code of those numbers at
 * sign-in.
 */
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

// Builds a request for calling a handler directly, without HTTP, so it is not among the backend's
// records. Each field must be text, as `get<std::string>` throws on other types.
FakeRequest formRequest(const std::string& path, Json fields) {
    FakeRequest request;
    request.method = "POST";
    request.path = FakeBackend::pathFor(path);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        request.pairs.emplace_back(it.key(), it.value().get<std::string>());
    request.fields = std::move(fields);
    return request;
}

// Shared by both wrappers, which run on server threads, hence its own mutex.
struct CodesSent {
    std::mutex mutex;
    std::set<std::string> phones;
};

}  // namespace

void installAccountRoutes(FakeBackend& backend) {
    auto codes = std::make_shared<CodesSent>();
    // The old handlers must be fetched before `route` replaces them, or the wrappers would call
    // themselves. If either is absent, nothing is changed.
    const auto signIn = backend.handlerFor(kLogin);
    const auto setNickname = backend.handlerFor(kNickname);
    if (!signIn || !setNickname) return;

    // The passenger with a nickname exists from the start.
    const FakeAnswer seeded =
        signIn(formRequest(kLogin, {{"phone", kPhoneWithNickname}, {"valcode", kSandboxSmsCode}}));
    const Json seededAnswer = Json::parse(seeded.body, nullptr, false);
    // `dump` turns a numeric uid into the text a form field needs.
    if (seededAnswer.is_object() && seededAnswer.contains("uid"))
        setNickname(formRequest(
            kNickname, {{"uid", seededAnswer["uid"].dump()}, {"nickname", kNicknameOfThatPhone}}));

    const auto sendCode = backend.handlerFor(kSendCode);
    backend.route(kSendCode, [codes, sendCode](const FakeRequest& r) {
        FakeAnswer answer = sendCode ? sendCode(r) : FakeAnswer::json({{"flag", 1}});
        const Json sent = Json::parse(answer.body, nullptr, false);
        // Only a successful send marks the number; a refused one leaves it free to sign in without
        // the check.
        if (sent.is_object() && sent.value("flag", 0) == 1) {
            std::lock_guard lock(codes->mutex);
            codes->phones.insert(r.field("phone"));
        }
        return answer;
    });

    // A number that asked for a code signs in only with the sandbox code; numbers that never
    // asked (scripts and benchmarks that sign in directly) are let through as before.
    backend.route(kLogin, [codes, signIn](const FakeRequest& r) {
        bool asked = false;
        {
            // The lock covers just the lookup, so sign-ins do not wait for each other in `signIn`.
            std::lock_guard lock(codes->mutex);
            asked = codes->phones.count(r.field("phone")) != 0;
        }
        if (asked && r.field("valcode") != kSandboxSmsCode)
            return FakeAnswer::json({{"flag", 0}, {"error", "用户名或验证码错误"}});
        return signIn(r);
    });
}

}  // namespace fake
