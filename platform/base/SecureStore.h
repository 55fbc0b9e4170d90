#pragma once

#include <memory>
#include <optional>
#include <string>

namespace base {

// Where the app keeps its secrets (the login token, the SMS code): the desktop's secret service
// where one answers, else a file that only the user can read. Tests install a memory store.
class SecureStore {
  public:
    virtual ~SecureStore() = default;

    virtual std::optional<std::string> secret(const std::string& name) const = 0;
    virtual bool setSecret(const std::string& name, const std::string& value) = 0;
    virtual bool removeSecret(const std::string& name) = 0;

    // The app-wide store, chosen on first use: the secret service when it answers, else
    // SecureFileStore beside the user defaults.
    static SecureStore& shared();
    static std::shared_ptr<SecureStore> sharedPtr();
    static void setShared(std::shared_ptr<SecureStore> store);
};

}  // namespace base
