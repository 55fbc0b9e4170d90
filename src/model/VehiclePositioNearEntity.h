#pragma once

#include "platform/base/Json.h"

// The nearby cars of each kind: lists of dictionaries with "latitude" and "longitude".
class VehiclePositioNearEntity {
  public:
    base::Json taxiArray = base::Json::array();
    base::Json zhuanArray = base::Json::array();   // VIP cars
    base::Json daijiaArray = base::Json::array();  // designated drivers
};
