#pragma once

#include <memory>

#include "src/model/MapModel.h"

class NowtakeataxiViewControllerDelegate {
  public:
    virtual ~NowtakeataxiViewControllerDelegate() = default;
    // The passenger chose this place as the new start.
    virtual void senBeginWhenPop(const std::shared_ptr<MapModel>& start) = 0;
};
