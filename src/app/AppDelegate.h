#pragma once

#include <memory>

class ZRLoginEntity;

// The application delegate: the one app-wide place that holds the current passenger.
// Start-up and the platform's callbacks come here later.
class AppDelegate {
  public:
    // The one delegate of the running app (made on first use).
    static std::shared_ptr<AppDelegate> shared();
    // Replaces it (a test's fresh start).
    static void setShared(std::shared_ptr<AppDelegate> delegate);

    // The current passenger (see ZRLoginDefault); every screen shares this one record.
    std::shared_ptr<ZRLoginEntity> userEn;
};
