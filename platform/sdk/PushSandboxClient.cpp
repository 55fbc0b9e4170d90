#include "platform/sdk/PushSandboxClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>

#include "platform/base/Crypto.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/net/CurlLibrary.h"

namespace sdk {

using net::curl_easy_cleanup;
using net::curl_easy_getinfo;
using net::curl_easy_init;
using net::curl_easy_perform;
using net::curl_easy_reset;
using net::curl_easy_setopt;
using net::curl_easy_strerror;

namespace {

// The service holds a poll open for up to 20 seconds; we give it a little longer.
constexpr long kPollTimeoutSeconds = 30;
constexpr std::size_t kMaxPollAnswerBytes = 1 << 20;

struct Transfer {
    std::string body;
    const std::atomic<bool>* stop;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->body.size() + size * count > kMaxPollAnswerBytes) return 0;
    transfer->body.append(data, size * count);
    return size * count;
}

// Called by curl about once a second and whenever data moves: a non-zero answer aborts, so
// dropping the client never waits for a whole long poll.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

struct Exchange {
    base::Json answer;    // the decoded JSON answer; null on any failure
    std::string failure;  // what went wrong, for the log; empty when an answer came
};

// One HTTP exchange on `curl`, whose connection stays open for the next one.
Exchange exchange(CURL* curl, const std::string& url, const std::string* postFields,
                  long timeoutSeconds, const std::atomic<bool>& stop) {
    if (!curl) return {nullptr, "no HTTP handle"};
    curl_easy_reset(curl);
    Transfer transfer{{}, &stop};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (postFields) curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, postFields->c_str());
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK)
        return {nullptr, std::string("no answer (") + curl_easy_strerror(code) + ")"};
    if (status != 200) return {nullptr, "status " + std::to_string(status)};
    // The answer comes from outside: a broken or too deeply nested text is dropped.
    auto answer = base::parseJsonFromOutside(transfer.body);
    if (!answer.is_object()) return {nullptr, "an answer that is not a JSON object"};
    return {std::move(answer), {}};
}

// The field `key` of a dictionary; none when missing or when `value` is no dictionary.
const base::Json* jsonField(const base::Json& value, const char* key) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

std::string escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(char(c));
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return out;
}

std::string endpointFromSettings() {
    const auto& settings = base::Settings::shared();
    std::string endpoint = settings.text("pushEndpoint");
    if (!endpoint.empty() && endpoint.front() == '/') endpoint = settings.serverBase() + endpoint;
    return endpoint;
}

}  // namespace

// The setting "pushEndpoint" is a full address, or a path on the back-end server ("/push").
PushSandboxClient::PushSandboxClient() : PushSandboxClient(endpointFromSettings()) {}

PushSandboxClient::PushSandboxClient(std::string endpoint)
    : PushSandboxClient(std::move(endpoint), nullptr) {}

PushSandboxClient::PushSandboxClient(std::string endpoint, Pause pause)
    : endpoint_(std::move(endpoint)), pause_(std::move(pause)) {
    while (!endpoint_.empty() && endpoint_.back() == '/') endpoint_.pop_back();
    if (!pause_) pause_ = [this](double seconds) { return waitBeforeRetry(seconds); };
}

PushSandboxClient::~PushSandboxClient() {
    stop_ = true;
    stopped_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PushSandboxClient::registerForRemoteNotificationTypes(unsigned types, const base::Json&) {
    types_ = types;
}

void PushSandboxClient::setupWithOption(const base::Json&) {
    if (endpoint_.empty() || worker_.joinable()) return;
    worker_ = std::thread([this] { run(); });
}

void PushSandboxClient::registerDeviceToken(const base::Bytes& deviceToken) {
    std::lock_guard lock(mutex_);
    deviceToken_ = base::Crypto::hex(deviceToken.data(), deviceToken.size());
}

// Remote notifications come through the system, not through this service: nothing to do with
// them here beyond having been handed them.
void PushSandboxClient::handleRemoteNotification(const base::Json&) {}

std::string PushSandboxClient::registrationID() const {
    std::lock_guard lock(mutex_);
    return registrationId_;
}

void PushSandboxClient::run() {
    // One handle for every exchange: the connection to the service is kept between polls.
    const std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(),
                                                        [](CURL* h) { curl_easy_cleanup(h); });
    handle_ = handle.get();
    double retry = kFirstRetrySeconds;
    std::string lastFailure;
    // A failing service is told in the log once per kind of failure, then waited out.
    const auto failed = [&](const std::string& what) {
        if (what != lastFailure)
            base::log("push: ", what, "; trying again after growing pauses (up to ",
                      kMaxRetrySeconds, " s)");
        lastFailure = what;
        const double seconds = retry;
        retry = std::min(retry * 2, kMaxRetrySeconds);
        return pause_(seconds);
    };
    const auto wentThrough = [&] {
        if (!lastFailure.empty()) base::log("push: the service answers again");
        lastFailure.clear();
        retry = kFirstRetrySeconds;
    };
    while (!stop_) {
        if (const auto failure = registerWithService(); !failure.empty()) {
            if (!failed("registration failed: " + failure)) return;
            continue;
        }
        wentThrough();
        while (!stop_) {
            if (const auto failure = pollOnce(); !failure.empty()) {
                if (!failed("poll failed: " + failure)) return;
                continue;
            }
            wentThrough();
            if (!pause_(kPollPauseSeconds)) return;
        }
    }
}

std::string PushSandboxClient::registerWithService() {
    std::string fields;
    {
        std::lock_guard lock(mutex_);
        fields = "deviceToken=" + escape(deviceToken_);
    }
    const auto result =
        exchange(static_cast<CURL*>(handle_), endpoint_ + "/register", &fields, 10, stop_);
    if (!result.failure.empty()) return result.failure;
    const auto* id = jsonField(result.answer, "registrationId");
    if (!id || !id->is_string() || id->get_ref<const std::string&>().empty())
        return "an answer without a registration id";
    {
        std::lock_guard lock(mutex_);
        registrationId_ = id->get_ref<const std::string&>();
    }
    // Wakes the main loop, so that whoever waits there for the id sees it.
    base::RunLoop::main().post([] {});
    return {};
}

std::string PushSandboxClient::pollOnce() {
    std::string url;
    {
        std::lock_guard lock(mutex_);
        url = endpoint_ + "/messages?rid=" + escape(registrationId_) +
              "&after=" + std::to_string(lastMessage_);
    }
    const auto result =
        exchange(static_cast<CURL*>(handle_), url, nullptr, kPollTimeoutSeconds, stop_);
    if (!result.failure.empty()) return result.failure;
    const auto* messages = jsonField(result.answer, "messages");
    if (!messages || !messages->is_array()) return "an answer without a message list";
    for (const auto& message : *messages) {
        const auto* id = jsonField(message, "id");
        if (id && id->is_number_integer() && id->get<long long>() > lastMessage_)
            lastMessage_ = id->get<long long>();
        const auto* content = jsonField(message, "content");
        if (!content || !content->is_string()) continue;
        const auto* extras = jsonField(message, "extras");
        base::RunLoop::main().post([text = content->get_ref<const std::string&>(),
                                    extras = extras ? *extras : base::Json::object()] {
            postCustomMessage(text, extras);
        });
    }
    return {};
}

bool PushSandboxClient::waitBeforeRetry(double seconds) {
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, std::chrono::duration<double>(seconds),
                      [this] { return stop_.load(); });
    return !stop_;
}

}  // namespace sdk
