#pragma once

#include <functional>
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
    // SecureFileStore beside the user defaults. Secrets an earlier start kept in the file are
    // found there and moved to the service (MovingSecureStore).
    static SecureStore& shared();
    static std::shared_ptr<SecureStore> sharedPtr();
    static void setShared(std::shared_ptr<SecureStore> store);

    // How shared() reaches the desktop's secret service (SecretServiceStore::open, where none is
    // set): a test sets a stand-in, or one that gives none, and checks the store that shared()
    // builds around it.
    using ServiceOpener = std::function<std::shared_ptr<SecureStore>()>;
    static void setServiceOpener(ServiceOpener opener);
};

// The chosen store, with the other place where an earlier start may have kept the secrets (the
// file, when no secret service answered then, or the service): a secret found only there is read
// from it and moved to the chosen store; a secret written or removed is removed there too, so no
// older copy comes back.
class MovingSecureStore final : public SecureStore {
  public:
    MovingSecureStore(std::shared_ptr<SecureStore> chosen, std::shared_ptr<SecureStore> other);

    std::optional<std::string> secret(const std::string& name) const override;
    bool setSecret(const std::string& name, const std::string& value) override;
    bool removeSecret(const std::string& name) override;

  private:
    std::shared_ptr<SecureStore> chosen_;
    std::shared_ptr<SecureStore> other_;
};

}  // namespace base
