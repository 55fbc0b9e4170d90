/*
 * Picks the client that create() returns, from the installed factory or else the sandbox, and
 * passes a subclass's fixes and failures to the delegate, dropping them once it is gone.
 */
#include "platform/sdk/PositionClient.h"

#include "platform/sdk/PositionClientSandbox.h"

namespace sdk {

namespace {
PositionClient::Factory& factory() {
    static PositionClient::Factory f;
    return f;
}
}  // namespace

std::shared_ptr<PositionClient> PositionClient::create() {
    if (factory()) return factory()();
    return PositionClientSandbox::fromSettings();
}

// An empty factory brings the sandbox client back.
void PositionClient::setFactory(Factory f) {
    factory() = std::move(f);
}

void PositionClient::deliver(const PositionFix& fix) {
    if (auto d = delegate()) d->positionClientDidUpdate(*this, fix);
}

void PositionClient::deliverFailure(const std::string& error) {
    if (auto d = delegate()) d->positionClientDidFail(*this, error);
}

}  // namespace sdk
