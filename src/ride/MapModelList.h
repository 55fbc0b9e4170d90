#pragma once

#include <memory>
#include <vector>

#include "src/model/MapModel.h"

// A list of places that several screens share and change in place: the ride's place list
// (index 0 the start, index 1 the destination) and the map search results.
using MapModelList = std::vector<std::shared_ptr<MapModel>>;
