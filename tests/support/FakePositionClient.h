#pragma once

#include <memory>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/sdk/PositionClient.h"

// The position client of tests: no fix comes unless the test sends one. install() makes every
// client the app creates from now on this one.
class FakePositionClient : public sdk::PositionClient {
  public:
    static std::shared_ptr<FakePositionClient> install() {
        auto client = std::make_shared<FakePositionClient>();
        sdk::PositionClient::setFactory([client] { return client; });
        return client;
    }
    static void uninstall() { sdk::PositionClient::setFactory({}); }

    void startUpdatingLocation() override { ++startCount_; }

    // A fix now, as the client delivers it (on the main loop, from the test's own turn).
    void sendFix(double latitude, double longitude) {
        sdk::PositionFix fix;
        fix.coordinate = {latitude, longitude};
        fix.timestamp = base::RunLoop::main().now();
        deliver(fix);
    }
    void sendFailure(const std::string& error) { deliverFailure(error); }
};
