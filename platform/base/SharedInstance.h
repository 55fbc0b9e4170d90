#pragma once

#include <memory>
#include <mutex>

namespace base {

// The slot behind an app-wide instance that tests may replace: made on first use by the given
// factory, under a lock so concurrent first uses still make one.
template <class T>
class SharedInstance {
  public:
    template <class Make>
    std::shared_ptr<T> get(Make&& make) {
        std::lock_guard lock(mutex_);
        if (!instance_) instance_ = make();
        return instance_;
    }
    void set(std::shared_ptr<T> instance) {
        std::lock_guard lock(mutex_);
        instance_ = std::move(instance);
    }

  private:
    std::mutex mutex_;
    std::shared_ptr<T> instance_;
};

}  // namespace base
