/*
 * Holds the push client shared by the whole process, with the sandbox client as the default that
 * setShared() can replace, and turns custom messages into notifications for observers.
 */
#include "platform/sdk/PushClient.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "platform/sdk/PushSandboxClient.h"

namespace sdk {

namespace {
base::SharedInstance<PushClient> sharedPushClient;
}  // namespace

std::shared_ptr<PushClient> PushClient::shared() {
    return sharedPushClient.get([] { return std::make_shared<PushSandboxClient>(); });
}
void PushClient::setShared(std::shared_ptr<PushClient> client) {
    sharedPushClient.set(std::move(client));
}

void PushClient::postCustomMessage(const std::string& content, const base::Json& extras) {
    base::Json userInfo = base::Json::object();
    userInfo["content"] = content;
    // Observers can read extras as a dictionary without checking: null, an array or a plain string
    // becomes {}, while {"a": 1} passes unchanged.
    userInfo["extras"] = extras.is_object() ? extras : base::Json::object();
    base::NotificationCenter::defaultCenter().post(kNetworkDidReceiveMessageNotification, nullptr,
                                                   std::move(userInfo));
}

}  // namespace sdk
