#pragma once

#include <string>

namespace sdk {

// The map services' shared settings: the one service key that the map view, the position client
// and the map search send with their requests. Set once at start-up.
class MapServices {
  public:
    static MapServices& sharedServices();

    const std::string& apiKey() const { return apiKey_; }
    void setApiKey(std::string key) { apiKey_ = std::move(key); }

  private:
    std::string apiKey_;
};

}  // namespace sdk
