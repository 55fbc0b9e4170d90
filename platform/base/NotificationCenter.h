#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Json.h"

namespace base {

struct Notification {
    std::string name;
    std::shared_ptr<void> object;  // the sender, or whatever the poster hands along; may be null
    Json userInfo;                 // null when the poster gives none
};

// Named notifications on the main thread. Observers run synchronously inside post(), in the
// order they were registered. An observation is an owned token: keep it as a member of the
// observer, and dropping the observer removes the observation.
class NotificationCenter {
  public:
    using Observer = std::function<void(const Notification&)>;

    class Observation {
      public:
        Observation() = default;
        ~Observation() { remove(); }
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;

        void remove();
        bool isActive() const;

      private:
        friend class NotificationCenter;
        struct State;
        Observation(std::weak_ptr<State> state, std::uint64_t id)
            : state_(std::move(state)), id_(id) {}
        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The app-wide center.
    static NotificationCenter& defaultCenter();

    [[nodiscard]] Observation observe(std::string name, Observer observer);
    void post(const std::string& name, std::shared_ptr<void> object = nullptr,
              Json userInfo = nullptr);

    // How many observations of `name` are active (for tests and diagnostics).
    std::size_t observerCount(const std::string& name) const;

  private:
    std::shared_ptr<Observation::State> state_;
};

}  // namespace base
