#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace fake {

// The map search service of the fake back-end, over a small made-up gazetteer of one city
// (青澜市 in 江宁省) and a neighbouring one in another province. Requests are GETs under the
// service base with these paths and query fields; every answer is JSON with "status" "1" on
// success, else "status" "0" and "info" the reason:
//   /regeo            key, location ("lat,lon"), radius, extensions ("all" for places)
//   /geo              key, address, city
//   /place/text       key, keywords, city (that city's places first)
//   /place/around     key, keywords ("|" alternatives), types, location, radius
//   /direction/driving key, origin, destination ("lat,lon"), strategy
class RoutesMapSearch {
  public:
    using Query = std::map<std::string, std::string>;

    // The answer for one request; an unknown path gives "status" "0".
    static nlohmann::ordered_json answer(const std::string& path, const Query& query);
    static constexpr const char* kPrefix = "/mapsearch";
};

}  // namespace fake
