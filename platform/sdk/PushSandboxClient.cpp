#include "platform/sdk/PushSandboxClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>

#include "platform/base/Crypto.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"

namespace sdk {

namespace {

// The service holds a poll open for up to 20 seconds; we give it a little longer.
constexpr long kPollTimeoutSeconds = 30;
constexpr double kRetrySeconds = 2.0;
constexpr std::size_t kMaxAnswerBytes = 1 << 20;

struct Transfer {
    std::string body;
    const std::atomic<bool>* stop;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->body.size() + size * count > kMaxAnswerBytes) return 0;
    transfer->body.append(data, size * count);
    return size * count;
}

// Called by curl about once a second and whenever data moves: a non-zero answer aborts, so
// dropping the client never waits for a whole long poll.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

// One HTTP exchange; the decoded JSON answer, or null on any failure.
base::Json exchange(const std::string& url, const std::string* postFields, long timeoutSeconds,
                    const std::atomic<bool>& stop) {
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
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
    curl_easy_cleanup(curl);
    if (code != CURLE_OK || status != 200) return nullptr;
    // The answer comes from outside: a broken or too deeply nested text is dropped.
    return base::parseJsonFromOutside(transfer.body);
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

PushSandboxClient::PushSandboxClient(std::string endpoint) : endpoint_(std::move(endpoint)) {
    while (!endpoint_.empty() && endpoint_.back() == '/') endpoint_.pop_back();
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
    while (!stop_) {
        if (!registerWithService()) {
            if (!waitBeforeRetry(kRetrySeconds)) return;
            continue;
        }
        while (!stop_) {
            if (!pollOnce() && !waitBeforeRetry(kRetrySeconds)) return;
        }
    }
}

bool PushSandboxClient::registerWithService() {
    std::string fields;
    {
        std::lock_guard lock(mutex_);
        fields = "deviceToken=" + escape(deviceToken_);
    }
    const base::Json answer = exchange(endpoint_ + "/register", &fields, 10, stop_);
    if (!answer.is_object() || !answer.contains("registrationId") ||
        !answer["registrationId"].is_string())
        return false;
    {
        std::lock_guard lock(mutex_);
        registrationId_ = answer["registrationId"].get<std::string>();
        if (registrationId_.empty()) return false;
    }
    // Wakes the main loop, so that whoever waits there for the id sees it.
    base::RunLoop::main().post([] {});
    return true;
}

bool PushSandboxClient::pollOnce() {
    std::string url;
    {
        std::lock_guard lock(mutex_);
        url = endpoint_ + "/messages?rid=" + escape(registrationId_) +
              "&after=" + std::to_string(lastMessage_);
    }
    const base::Json answer = exchange(url, nullptr, kPollTimeoutSeconds, stop_);
    if (!answer.is_object() || !answer.contains("messages") || !answer["messages"].is_array())
        return false;
    for (const auto& message : answer["messages"]) {
        if (!message.is_object()) continue;
        const auto id = message.value("id", base::Json()).is_number_integer()
                            ? message["id"].get<long long>()
                            : 0;
        if (id > lastMessage_) lastMessage_ = id;
        const auto& content = message.value("content", base::Json());
        if (!content.is_string()) continue;
        base::RunLoop::main().post([text = content.get<std::string>(),
                                    extras = message.value("extras", base::Json::object())] {
            postCustomMessage(text, extras);
        });
    }
    return true;
}

bool PushSandboxClient::waitBeforeRetry(double seconds) {
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, std::chrono::duration<double>(seconds),
                      [this] { return stop_.load(); });
    return !stop_;
}

}  // namespace sdk
