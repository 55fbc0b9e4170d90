#pragma once

#include <string>

// A place: start, destination, pick-up pin, a geocoding or place-search result.
class MapModel {
  public:
    float mLatitude = 0;
    float mLongitude = 0;
    std::string mCity;
    std::string mName;
    std::string mAddress;
};
