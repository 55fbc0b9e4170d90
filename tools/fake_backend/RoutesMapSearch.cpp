/*
 * Answers five kinds of map query from two constant tables and remembers nothing between requests.
 * The route handler turns the request's pairs into a query map and passes it to answer(), which
 * checks for a key and chooses a function by path; that function parses its fields, scans a table
 * or computes a route, and builds the JSON. Unusable input gives status "0", whereas a valid query
 * that finds nothing still gives status "1", with an empty list or a null result.
 */
#include "tools/fake_backend/RoutesMapSearch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FakeBackend.h"

namespace fake {

namespace {

using Json = nlohmann::ordered_json;

// The texts may be empty but not null, because contains() builds a std::string from them. `type`
// is matched in two ways: as a substring by keywords, and as a whole by the "types" filter of
// placeAround.
struct Place {
    const char* name;
    const char* address;
    const char* district;
    const char* city;
    const char* province;
    const char* type;
    double latitude;
    double longitude;
};

// Named points along the streets: what reverse geocoding reports when no place is close.
struct Street {
    const char* street;
    const char* district;
    const char* township;
    const char* neighborhood;
    const char* building;
    double latitude;
    double longitude;
};

constexpr const char* kProvince = "江宁省";
constexpr const char* kCity = "青澜市";

const Place kPlaces[] = {
    {"青澜市火车站", "站前路1号", "东湖区", kCity, kProvince, "交通设施服务", 30.5868, 114.3187},
    {"青澜市人民政府", "府前大道88号", "中山区", kCity, kProvince, "政府机构及社会团体", 30.5810,
     114.2980},
    {"中山广场地铁站", "中山路与解放路交叉口", "中山区", kCity, kProvince, "地铁站", 30.5792,
     114.2951},
    {"青澜大厦", "解放路200号", "中山区", kCity, kProvince, "商务", 30.5775, 114.3012},
    {"青澜市第一医院", "解放路50号", "中山区", kCity, kProvince, "医疗保健服务", 30.5835, 114.2925},
    {"东湖公园", "湖滨路12号", "东湖区", kCity, kProvince, "风景名胜", 30.5903, 114.3230},
    {"锦江国际酒店", "滨江大道66号", "江滨区", kCity, kProvince, "5星级酒店", 30.5701, 114.3105},
    {"江滨商务中心", "滨江大道18号", "江滨区", kCity, kProvince, "商务", 30.5689, 114.3060},
    {"西山风景区", "西山路1号", "西山区", kCity, kProvince, "风景名胜", 30.5950, 114.2600},
    {"西山地铁站", "西山路与环城路交叉口", "西山区", kCity, kProvince, "地铁站", 30.5921, 114.2688},
    {"青澜国际机场", "机场大道1号", "空港区", kCity, kProvince, "交通设施服务", 30.7700, 114.2100},
    {"解放路菜市场", "", "中山区", kCity, kProvince, "购物服务", 30.5801, 114.2990},
    {"白河火车站", "车站路2号", "城关区", "白河市", "北川省", "交通设施服务", 31.2010, 113.8020},
    {"白河大厦", "人民路100号", "城关区", "白河市", "北川省", "商务", 31.1990, 113.8055},
};

const Street kStreets[] = {
    {"府前大道", "中山区", "府前街道", "府前社区", "市民广场", 30.5815, 114.2990},
    {"解放路", "中山区", "解放街道", "解放路社区", "解放路123号", 30.5780, 114.3000},
    {"中山路", "中山区", "中山街道", "中山社区", "中山路8号", 30.5760, 114.2940},
    {"站前路", "东湖区", "东湖街道", "站前社区", "站前路16号", 30.5860, 114.3170},
    {"湖滨路", "东湖区", "东湖街道", "湖滨社区", "湖滨路30号", 30.5910, 114.3250},
    {"滨江大道", "江滨区", "江滨街道", "滨江社区", "滨江大道40号", 30.5695, 114.3080},
    {"西山路", "西山区", "西山街道", "西山社区", "西山路21号", 30.5940, 114.2650},
    {"机场大道", "空港区", "空港街道", "机场社区", "机场大道9号", 30.7650, 114.2150},
};

// Reverse geocoding knows nothing farther than this from every street.
constexpr double kCoverageMetres = 30000;

// Haversine great-circle distance; one degree of latitude comes to about 111,319 metres. The min()
// keeps rounding from pushing the argument of asin above 1 for nearly opposite points, which would
// give NaN.
double distanceMetres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kDegree = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * kDegree, dLon = (lon2 - lon1) * kDegree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kDegree) * std::cos(lat2 * kDegree) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    return 2.0 * 6378137.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

// A missing field and an empty one look the same to the callers.
std::string field(const RoutesMapSearch::Query& q, const std::string& key) {
    auto it = q.find(key);
    return it == q.end() ? std::string() : it->second;
}

// "30.58,114.31" parses; "30.58" fails for want of a comma, and "30.58, 114.31" fails because
// from_chars skips no spaces. Text after the longitude is ignored.
std::optional<std::pair<double, double>> parseLatLon(const std::string& text) {
    // "lat,lon" with decimal points, whatever the process's locale.
    double lat = 0, lon = 0;
    const char* end = text.data() + text.size();
    const auto first = std::from_chars(text.data(), end, lat);
    // The end check must come before the dereference, since the number may fill the whole text.
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ',') return std::nullopt;
    if (std::from_chars(first.ptr + 1, end, lon).ec != std::errc()) return std::nullopt;
    // from_chars also accepts "inf" and "nan", which would spoil every distance comparison later.
    if (!std::isfinite(lat) || !std::isfinite(lon)) return std::nullopt;
    return std::make_pair(lat, lon);
}

// stoi throws on empty, non-numeric and overflowing text, and all of these give the fallback, so a
// missing field simply takes its default. Trailing text is tolerated: "500m" reads as 500.
int intField(const RoutesMapSearch::Query& q, const std::string& key, int fallback) {
    try {
        return std::stoi(field(q, key));
    } catch (...) {
        return fallback;
    }
}

// Empty parts are dropped: "a||b|" gives "a" and "b", and an empty text gives an empty list, which
// the callers read as "no filter".
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == sep) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// "distance" is written only when the search had a point to measure from, rounded to whole metres.
Json placeJson(const Place& p, std::optional<double> distance) {
    Json j;
    j["name"] = p.name;
    j["address"] = p.address;
    j["district"] = p.district;
    j["city"] = p.city;
    j["province"] = p.province;
    j["type"] = p.type;
    j["latitude"] = p.latitude;
    j["longitude"] = p.longitude;
    if (distance) j["distance"] = static_cast<int>(std::lround(*distance));
    return j;
}

Json failure(const std::string& info) {
    return Json{{"status", "0"}, {"info", info}};
}

Json ok() {
    return Json{{"status", "1"}, {"info", "OK"}};
}

// Describes the point by its nearest street and, with extensions "all", also lists the places
// within the radius, nearest first. The radius limits only that list, not the choice of street; a
// request for 5000 is cut to 3000.
Json reGeocode(const RoutesMapSearch::Query& q) {
    auto at = parseLatLon(field(q, "location"));
    if (!at) return failure("INVALID_PARAMS");
    const int radius = std::clamp(intField(q, "radius", 1000), 0, 3000);
    Json answer = ok();
    const Street* nearest = nullptr;
    // Starting at the coverage limit makes one comparison do both jobs: a street must beat 30000
    // metres to be chosen at all, and `nearest` stays null when none does.
    double best = kCoverageMetres;
    for (const auto& s : kStreets) {
        double d = distanceMetres(at->first, at->second, s.latitude, s.longitude);
        if (d < best) best = d, nearest = &s;
    }
    if (!nearest) {
        answer["regeocode"] = nullptr;
        return answer;
    }
    Json component{{"province", kProvince},
                   {"city", kCity},
                   {"district", nearest->district},
                   {"township", nearest->township},
                   {"neighborhood", nearest->neighborhood},
                   {"building", nearest->building}};
    Json regeo{{"formatted_address", std::string(kProvince) + kCity + nearest->district +
                                         nearest->township + nearest->street},
               {"addressComponent", component}};
    if (field(q, "extensions") == "all") {
        std::vector<std::pair<double, const Place*>> near;
        for (const auto& p : kPlaces) {
            double d = distanceMetres(at->first, at->second, p.latitude, p.longitude);
            if (d <= radius) near.emplace_back(d, &p);
        }
        std::sort(near.begin(), near.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        Json pois = Json::array();
        for (auto& [d, p] : near) pois.push_back(placeJson(*p, d));
        if (pois.empty()) {
            // No place that close: the street's named point stands in, as a real service names
            // the building at the point.
            Place streetPoint{
                nearest->building, nearest->street, nearest->district, kCity,
                kProvince,         "地名地址信息",  nearest->latitude, nearest->longitude};
            // So "pois" has at least one entry here. Its distance is that of the street point,
            // which can be larger than the radius asked for.
            pois.push_back(placeJson(streetPoint, best));
        }
        regeo["pois"] = pois;
    }
    answer["regeocode"] = regeo;
    return answer;
}

// The text asked for must be part of a place's name or address. "解放路" finds four places, three by
// address and 解放路菜市场 by name, listed in table order.
Json geocode(const RoutesMapSearch::Query& q) {
    const std::string address = field(q, "address");
    if (address.empty()) return failure("INVALID_PARAMS");
    Json list = Json::array();
    for (const auto& p : kPlaces) {
        if (contains(p.name, address) || (*p.address && contains(p.address, address))) {
            list.push_back(
                {{"formatted_address", std::string(p.province) + p.city + p.district + p.address},
                 {"city", p.city},
                 {"latitude", p.latitude},
                 {"longitude", p.longitude}});
        }
    }
    Json answer = ok();
    answer["geocodes"] = list;
    return answer;
}

// One matching word is enough, and an empty word list matches every place. placeAround relies on
// that when no keywords are given.
bool matchesAny(const Place& p, const std::vector<std::string>& words) {
    if (words.empty()) return true;
    for (const auto& w : words) {
        if (contains(p.name, w) || contains(p.address, w) || contains(p.type, w)) return true;
    }
    return false;
}

// Keeps the order it is given, so ranking is the caller's job. "count" is the length of the full
// list, as there is no paging.
Json placeList(const std::vector<std::pair<std::optional<double>, const Place*>>& found) {
    Json answer = ok();
    Json pois = Json::array();
    for (auto& [d, p] : found) pois.push_back(placeJson(*p, d));
    answer["count"] = static_cast<int>(pois.size());
    answer["pois"] = pois;
    return answer;
}

// Keywords are required here, unlike in placeAround. No point is given, so the entries carry no
// distance and each group keeps table order.
Json placeText(const RoutesMapSearch::Query& q) {
    const std::string keywords = field(q, "keywords");
    if (keywords.empty()) return failure("INVALID_PARAMS");
    const std::string city = field(q, "city");
    std::vector<std::string> words = split(keywords, '|');
    // Places of the given city first, then the others, as the real service ranks them.
    std::vector<std::pair<std::optional<double>, const Place*>> inCity, others;
    for (const auto& p : kPlaces) {
        if (!matchesAny(p, words)) continue;
        // Compared both ways, so that "青澜" (part of "青澜市") and "江宁省青澜市" (which contains it) both
        // count as local. An empty city has to be ruled out first because an empty text is found
        // in every string; all matches then go to `others`.
        bool local = !city.empty() && (contains(p.city, city) || contains(p.province, city) ||
                                       contains(city, p.city) || contains(city, p.province));
        (local ? inCity : others).emplace_back(std::nullopt, &p);
    }
    inCity.insert(inCity.end(), others.begin(), others.end());
    return placeList(inCity);
}

// Filters by radius, keywords and types together, then sorts by distance. A keyword "酒店" finds the
// type "5星级酒店", but "酒店" in "types" does not, since types must be equal as a whole.
Json placeAround(const RoutesMapSearch::Query& q) {
    auto at = parseLatLon(field(q, "location"));
    if (!at) return failure("INVALID_PARAMS");
    const int radius = std::clamp(intField(q, "radius", 3000), 0, 50000);
    std::vector<std::string> words = split(field(q, "keywords"), '|');
    std::vector<std::string> types = split(field(q, "types"), '|');
    std::vector<std::pair<std::optional<double>, const Place*>> found;
    for (const auto& p : kPlaces) {
        double d = distanceMetres(at->first, at->second, p.latitude, p.longitude);
        if (d > radius || !matchesAny(p, words)) continue;
        if (!types.empty() && std::find(types.begin(), types.end(), p.type) == types.end()) {
            continue;
        }
        found.emplace_back(d, &p);
    }
    // Each entry has a distance here; the optional is there only because placeList also serves
    // placeText.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.value_or(0) < b.first.value_or(0);
    });
    return placeList(found);
}

// Invents a route from the straight-line distance. For 1000 metres, strategy 0 gives 1400 metres
// in 156 seconds, and strategy 2 gives 1250 metres in 179 seconds: shorter but slower. The three
// steps use fixed road names wherever the ends lie.
Json drivingRoute(const RoutesMapSearch::Query& q) {
    auto from = parseLatLon(field(q, "origin"));
    auto to = parseLatLon(field(q, "destination"));
    if (!from || !to) return failure("INVALID_PARAMS");
    const int strategy = intField(q, "strategy", 0);
    const double straight = distanceMetres(from->first, from->second, to->first, to->second);
    Json answer = ok();
    // Exactly 200 km still gets a route.
    if (straight > 200000) {  // no road that far in this gazetteer
        answer["route"] = nullptr;
        return answer;
    }
    // The shortest route (strategy 2) drives less but slower than the fastest one.
    const double factor = strategy == 2 ? 1.25 : 1.4;
    const double speed = strategy == 2 ? 7.0 : 9.0;  // metres per second
    const auto distance = static_cast<long long>(std::lround(straight * factor));
    const auto duration = static_cast<long long>(std::lround(distance / speed));
    const long long first = distance / 4, last = distance / 8;
    // The middle step takes what the integer divisions leave, so the steps add up to the total
    // exactly: 1403 metres splits into 350, 878 and 175. Step durations are rounded separately, so
    // their sum can differ from the path's by a second or so.
    const long long middle = distance - first - last;
    auto step = [speed](const std::string& text, const char* road, long long metres) {
        return Json{{"instruction", text},
                    {"road", road},
                    {"distance", metres},
                    {"duration", static_cast<long long>(std::lround(metres / speed))}};
    };
    Json steps = Json::array();
    steps.push_back(
        step("向东出发，沿解放路行驶" + std::to_string(first) + "米，右转", "解放路", first));
    steps.push_back(
        step("沿府前大道行驶" + std::to_string(middle) + "米，左转", "府前大道", middle));
    steps.push_back(step("沿站前路行驶" + std::to_string(last) + "米，到达终点", "站前路", last));
    Json path{
        {"distance", distance}, {"duration", duration}, {"strategy", strategy}, {"steps", steps}};
    // The ends are echoed as the text that was sent, not rebuilt from the parsed numbers. "paths"
    // is a list although it holds a single route.
    answer["route"] = {{"origin", field(q, "origin")},
                       {"destination", field(q, "destination")},
                       {"paths", Json::array({path})}};
    return answer;
}

}  // namespace

void installMapSearchRoutes(FakeBackend& backend) {
    for (const char* path :
         {"/regeo", "/geo", "/place/text", "/place/around", "/direction/driving"}) {
        // Copied into the handler, which needs the path without kPrefix because answer() compares
        // it that way.
        const std::string name = path;
        backend.route(std::string(RoutesMapSearch::kPrefix) + name, [name](const FakeRequest& r) {
            RoutesMapSearch::Query query;
            // When a field is repeated, the last value wins.
            for (const auto& [key, value] : r.pairs) query[key] = value;
            return FakeAnswer::json(RoutesMapSearch::answer(name, query));
        });
    }
}

// The key is checked before the path, so an unknown path without a key reports INVALID_USER_KEY.
// Any non-empty key is accepted.
nlohmann::ordered_json RoutesMapSearch::answer(const std::string& path, const Query& query) {
    if (field(query, "key").empty()) return failure("INVALID_USER_KEY");
    if (path == "/regeo") return reGeocode(query);
    if (path == "/geo") return geocode(query);
    if (path == "/place/text") return placeText(query);
    if (path == "/place/around") return placeAround(query);
    if (path == "/direction/driving") return drivingRoute(query);
    return failure("UNKNOWN_PATH");
}

}  // namespace fake
