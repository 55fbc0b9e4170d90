#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

// Fills an image view with a picture from the server, as the banners need. The address comes
// from the server's answer, so only http and https addresses are fetched, each with a time-out
// and a cap on its size; anything else leaves the view without an image. Pictures are kept in
// memory by address for the next showing.
class BannerImageLoader {
  public:
    static constexpr double kTimeoutSeconds = 15;
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

    static bool isFetchable(const std::string& address);
    static void load(const std::shared_ptr<ui::ImageView>& view, const std::string& address);
    static void clearCache();
};
