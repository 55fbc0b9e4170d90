#include "platform/sdk/PushClient.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/sdk/PushSandboxClient.h"
#include "platform/sdk/SharedService.h"

namespace sdk {

namespace {
using Shared = SharedService<PushClient, PushSandboxClient>;
}  // namespace

std::shared_ptr<PushClient> PushClient::shared() { return Shared::get(); }
void PushClient::setShared(std::shared_ptr<PushClient> client) { Shared::set(std::move(client)); }

void PushClient::postCustomMessage(const std::string& content, const base::Json& extras) {
    base::Json userInfo = base::Json::object();
    userInfo["content"] = content;
    userInfo["extras"] = extras.is_object() ? extras : base::Json::object();
    base::NotificationCenter::defaultCenter().post(kNetworkDidReceiveMessageNotification, nullptr,
                                                   std::move(userInfo));
}

}  // namespace sdk
