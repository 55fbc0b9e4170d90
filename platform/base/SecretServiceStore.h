#pragma once

#include <memory>

#include "platform/base/SecureStore.h"

namespace base {

// Secrets in the desktop's secret service (through libsecret), under this app's schema.
class SecretServiceStore final : public SecureStore {
  public:
    // None when the build has no libsecret, no session bus is set, or the service does not
    // answer.
    static std::shared_ptr<SecretServiceStore> open();

    std::optional<std::string> secret(const std::string& name) const override;
    bool setSecret(const std::string& name, const std::string& value) override;
    bool removeSecret(const std::string& name) override;
};

}  // namespace base
