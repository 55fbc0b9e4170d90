#pragma once

#include <filesystem>
#include <mutex>

#include "platform/base/Json.h"
#include "platform/base/SecureStore.h"

namespace base {

// Secrets in a JSON file of mode 0600 (read and written by the user only), replaced atomically
// on every change. The fallback where no secret service runs.
class SecureFileStore final : public SecureStore {
  public:
    explicit SecureFileStore(std::filesystem::path file);

    std::optional<std::string> secret(const std::string& name) const override;
    bool setSecret(const std::string& name, const std::string& value) override;
    bool removeSecret(const std::string& name) override;

    const std::filesystem::path& file() const { return file_; }

  private:
    bool saveLocked();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Json secrets_ = Json::object();
    bool writable_ = true;  // false while an unreadable file could not be moved aside
};

}  // namespace base
