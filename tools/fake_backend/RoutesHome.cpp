#include "tools/fake_backend/RoutesHome.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>

#include "platform/base/Format.h"
#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FakeBackend.h"

namespace fake {

namespace {

using Json = nlohmann::ordered_json;

// Cars live in cells of the city grid, in two layers: a sparse one over the whole radius, and a
// dense one near the asked point, so the home screen's closest zoom (a few hundred metres across)
// shows several cars of each kind. Each layer puts a few of each kind in every cell.
struct Layer {
    double cellDegrees;
    int carsPerCell[3];  // taxi, VIP car, designated driver
    double radiusMetres;
};
constexpr Layer kLayers[] = {
    {0.01, {3, 2, 1}, RoutesHome::kRadiusMetres},
    {0.002, {2, 2, 2}, RoutesHome::kNearRadiusMetres},
};
constexpr const char* kKinds[] = {"taxi", "zhuan", "daijia"};
constexpr double kMetresPerDegree = 6371000.0 * std::numbers::pi / 180.0;
// Each car circles around its spot: about 90 metres across, a few degrees per poll.
constexpr double kCircleDegrees = 0.0004;
constexpr double kTurnPerPoll = 0.12;

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

double unit(std::uint64_t& seed) {
    seed = mix(seed);
    return static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
}

std::string degrees(double value) {
    return base::Format::printf("%.6f", value);
}

double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kDegree = std::numbers::pi / 180.0;
    const double x = (lon2 - lon1) * kDegree * std::cos((lat1 + lat2) / 2 * kDegree);
    const double y = (lat2 - lat1) * kDegree;
    return std::hypot(x, y) * 6371000.0;
}

}  // namespace

Json RoutesHome::nearbyCars(double latitude, double longitude, long poll) {
    Json answer{{"flag", 1}};
    for (int kind = 0; kind < 3; ++kind) answer[kKinds[kind]] = Json::array();
    const double cosLatitude =
        std::max(0.1, std::cos(std::clamp(latitude, -80.0, 80.0) * std::numbers::pi / 180.0));
    for (std::size_t layer = 0; layer < std::size(kLayers); ++layer) {
        const Layer& l = kLayers[layer];
        const auto cellLat = static_cast<long long>(std::floor(latitude / l.cellDegrees));
        const auto cellLon = static_cast<long long>(std::floor(longitude / l.cellDegrees));
        // Cells reaching into the radius, and one more for the circling.
        const auto spanLat =
            static_cast<long long>(l.radiusMetres / kMetresPerDegree / l.cellDegrees) + 2;
        const auto spanLon =
            static_cast<long long>(l.radiusMetres / (kMetresPerDegree * cosLatitude) /
                                   l.cellDegrees) +
            2;
        for (int kind = 0; kind < 3; ++kind) {
            Json& list = answer[kKinds[kind]];
            for (long long dLat = -spanLat; dLat <= spanLat; ++dLat) {
                for (long long dLon = -spanLon; dLon <= spanLon; ++dLon) {
                    const long long cLat = cellLat + dLat, cLon = cellLon + dLon;
                    for (int i = 0; i < l.carsPerCell[kind]; ++i) {
                        std::uint64_t seed = mix(static_cast<std::uint64_t>(cLat) * 1000003ULL ^
                                                 static_cast<std::uint64_t>(cLon) * 7919ULL ^
                                                 static_cast<std::uint64_t>(kind * 16 + i) ^
                                                 (static_cast<std::uint64_t>(layer) << 40));
                        const double spotLat = (cLat + unit(seed)) * l.cellDegrees;
                        const double spotLon = (cLon + unit(seed)) * l.cellDegrees;
                        const double phase =
                            unit(seed) * 2 * std::numbers::pi + kTurnPerPoll * poll;
                        const double lat = spotLat + kCircleDegrees * std::sin(phase);
                        const double lon = spotLon + kCircleDegrees * std::cos(phase);
                        if (metresBetween(latitude, longitude, lat, lon) > l.radiusMetres) continue;
                        list.push_back({{"latitude", degrees(lat)}, {"longitude", degrees(lon)}});
                    }
                }
            }
        }
    }
    return answer;
}

void installHomeRoutes(FakeBackend& backend) {
    auto polls = std::make_shared<std::atomic<long>>(0);
    backend.route("passenger_v_1_2/index/getdrivers", [polls](const FakeRequest& r) {
        return FakeAnswer::json(
            RoutesHome::nearbyCars(r.number("fPLat", 0), r.number("fPLon", 0), (*polls)++));
    });
}

}  // namespace fake
