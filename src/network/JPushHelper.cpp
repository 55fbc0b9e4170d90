/*
 * Forwards launch, token and notification events to the one shared push client and keeps no state
 * itself.
 */
#include "src/network/JPushHelper.h"

#include "platform/sdk/PushClient.h"

void JPushHelper::setupWithOptions(const base::Json& launchOptions) {
    auto client = sdk::PushClient::shared();
    client->registerForRemoteNotificationTypes(
        sdk::PushClient::Badge | sdk::PushClient::Sound | sdk::PushClient::Alert, nullptr);
    client->setupWithOption(launchOptions);
}

void JPushHelper::registerDeviceToken(const base::Bytes& deviceToken) {
    sdk::PushClient::shared()->registerDeviceToken(deviceToken);
}

void JPushHelper::handleRemoteNotification(const base::Json& userInfo, FetchCompletion completion) {
    sdk::PushClient::shared()->handleRemoteNotification(userInfo);
    // An empty std::function throws when called, hence the test. The report follows the handover
    // directly and does not depend on its outcome.
    if (completion) completion(NewData);
}

std::string JPushHelper::registrationID() {
    return sdk::PushClient::shared()->registrationID();
}
