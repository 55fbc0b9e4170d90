#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/PositionFix.h"

namespace sdk {

class PositionClient;

class PositionClientDelegate {
  public:
    virtual ~PositionClientDelegate() = default;
    virtual void positionClientDidUpdate(PositionClient& client, const PositionFix& fix) = 0;
    virtual void positionClientDidFail(PositionClient& client, const std::string& error) {}
};

// The position service's client. Updates are started (any number of times) and never stopped;
// every fix arrives on the main run loop.
class PositionClient {
  public:
    using Factory = std::function<std::shared_ptr<PositionClient>()>;

    virtual ~PositionClient() = default;

    // The app's client: the sandbox one, unless a test installed a factory.
    static std::shared_ptr<PositionClient> create();
    static void setFactory(Factory factory);

    void setDelegate(std::weak_ptr<PositionClientDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<PositionClientDelegate> delegate() const { return delegate_.lock(); }

    virtual void startUpdatingLocation() = 0;
    int startCount() const { return startCount_; }

  protected:
    void deliver(const PositionFix& fix);
    void deliverFailure(const std::string& error);
    int startCount_ = 0;

  private:
    std::weak_ptr<PositionClientDelegate> delegate_;
};

}  // namespace sdk
