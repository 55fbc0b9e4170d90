#pragma once

#include <memory>
#include <mutex>

namespace sdk {

// The one app-wide instance of an outside service's client: made as `Default` on first use,
// replaceable by the host or a test (a test double) before the app asks for it.
template <class Interface, class Default>
class SharedService {
public:
    static std::shared_ptr<Interface> get() {
        std::lock_guard lock(mutex());
        if (!slot()) slot() = std::make_shared<Default>();
        return slot();
    }
    static void set(std::shared_ptr<Interface> instance) {
        std::lock_guard lock(mutex());
        slot() = std::move(instance);
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::shared_ptr<Interface>& slot() {
        static std::shared_ptr<Interface> instance;
        return instance;
    }
};

}  // namespace sdk
