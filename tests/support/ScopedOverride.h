#pragma once

#include <functional>
#include <utility>

namespace test {

// Puts a test's own instance in an app-wide slot (a `setShared` or `setFactory`) for as long as
// it lives, then empties the slot again, so the next user gets the app's default:
//
//   test::ScopedOverride push(&sdk::PushClient::setShared, std::make_shared<FakePushClient>());
class ScopedOverride {
  public:
    template <class Set, class Value>
    ScopedOverride(Set set, Value value) : undo_([set] { set({}); }) {
        set(std::move(value));
    }
    ~ScopedOverride() {
        if (undo_) undo_();
    }
    ScopedOverride(ScopedOverride&& other) noexcept : undo_(std::exchange(other.undo_, {})) {}
    ScopedOverride& operator=(ScopedOverride&&) = delete;
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

  private:
    std::function<void()> undo_;
};

}  // namespace test
