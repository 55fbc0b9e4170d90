/*
 * A secure store backed by a map that lives and dies with the object; its mutex is mutable so that
 * the const lookup can lock it too.
 */
#pragma once

#include <map>
#include <mutex>

#include "platform/base/SecureStore.h"

namespace base {

// Secrets held in memory only: for tests.
class MemorySecureStore final : public SecureStore {
  public:
    std::optional<std::string> secret(const std::string& name) const override;
    bool setSecret(const std::string& name, const std::string& value) override;
    bool removeSecret(const std::string& name) override;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
};

}  // namespace base
