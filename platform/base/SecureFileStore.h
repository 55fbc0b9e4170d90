#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "platform/base/HeldFolder.h"
#include "platform/base/Json.h"
#include "platform/base/SecureStore.h"

namespace base {

// Secrets in a JSON file of mode 0600 (read and written by the user only) in the folder it holds,
// replaced atomically on every change. The fallback where no secret service runs.
class SecureFileStore final : public SecureStore {
  public:
    SecureFileStore(HeldFolder folder, std::string name);
    // In the folder of `file`, opened now (tests that hold no folder of their own).
    explicit SecureFileStore(const std::filesystem::path& file);

    std::optional<std::string> secret(const std::string& name) const override;
    bool setSecret(const std::string& name, const std::string& value) override;
    bool removeSecret(const std::string& name) override;

  private:
    bool saveLocked();

    HeldFolder folder_;
    std::string name_;
    mutable std::mutex mutex_;
    Json secrets_ = Json::object();
    bool writable_ = true;  // false while an unreadable file could not be moved aside
};

}  // namespace base
