/*
 * Sends each search as a GET request and turns the JSON answer into plain values for the delegate.
 * The search methods fill a query and pass send() a handler that keeps the typed request and picks
 * the matching decoder. send() adds the key and language, builds the URL and later sorts the
 * response into a failure or an answer, so the handlers see only objects whose status is 1. The
 * small readers at the top replace missing or odd fields with empty texts, zeros or empty lists.
 */
#include "platform/sdk/MapSearchClientHttp.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/base/Format.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/MapServices.h"

namespace sdk {

namespace {

using Json = nlohmann::ordered_json;

// The service's answers are outside input: every read tolerates a missing, null or odd value.
std::string text(const Json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get_ref<const std::string&>();
    // Numbers and booleans become their JSON text, so 110000 reads as "110000" and true as "true";
    // an array or object reads as empty.
    if (it->is_number() || it->is_boolean()) return it->dump();
    return {};
}

// Gives 0 for whatever cannot be read, so a caller cannot tell a missing number from a real 0.
double number(const Json& j, const char* key) {
    if (!j.is_object()) return 0;
    auto it = j.find(key);
    if (it == j.end()) return 0;
    double value = 0;
    if (it->is_number()) {
        value = it->get<double>();
    } else if (it->is_string()) {
        // Not sscanf or strtod: they follow the process's locale, which may want a comma.
        const std::string& text = it->get_ref<const std::string&>();
        // from_chars does not skip leading space, so the loop does. It stops after the number, so
        // " 12.5 km" reads as 12.5.
        const char* begin = text.c_str();
        while (std::isspace(static_cast<unsigned char>(*begin))) ++begin;
        if (std::from_chars(begin, text.c_str() + text.size(), value).ec != std::errc()) value = 0;
    }
    // from_chars also accepts "inf" and "nan", and casting either to an integer later would be
    // undefined.
    return std::isfinite(value) ? value : 0;
}

// The result refers into j or to a static null, so it must not outlive j. Reads can be chained
// without a check between them, as a null has no members.
const Json& member(const Json& j, const char* key) {
    static const Json kNull;
    if (!j.is_object()) return kNull;
    auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

const Json& list(const Json& j, const char* key) {
    static const Json kEmpty = Json::array();
    const Json& m = member(j, key);
    return m.is_array() ? m : kEmpty;
}

MapSearchPlace place(const Json& j) {
    MapSearchPlace p;
    p.name = text(j, "name");
    p.address = text(j, "address");
    p.district = text(j, "district");
    p.city = text(j, "city");
    p.province = text(j, "province");
    p.type = text(j, "type");
    p.location = {number(j, "latitude"), number(j, "longitude")};
    p.distance = static_cast<int>(number(j, "distance"));
    return p;
}

std::string latLon(MapCoordinate c) {
    return base::Format::printf("%.6f,%.6f", c.latitude, c.longitude);
}

// Works on bytes, so a space gives %20 and a two-byte UTF-8 character such as é gives %C3%A9. The
// unsigned char keeps bytes above 127 from going negative, which would break isalnum and the index
// into kHex.
std::string percentEncoded(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

constexpr double kTimeoutSeconds = 15;
constexpr std::size_t kMaxAnswerBytes = 1 << 20;

}  // namespace

std::shared_ptr<MapSearchClient> MapSearchClientHttp::fromSettings() {
    const auto& settings = base::Settings::shared();
    // An empty setting gives the server base alone, "/x" is appended to that base, and a text that
    // starts otherwise is used whole.
    std::string base = settings.text("mapSearchBase");
    // A path alone names the service on the back-end's own host.
    if (base.empty() || base.front() == '/') base = settings.serverBase() + base;
    // send() calls shared_from_this(), which throws unless a shared_ptr owns the client.
    return std::make_shared<MapSearchClientHttp>(base);
}

MapSearchClientHttp::MapSearchClientHttp(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}

// An answer without a regeocode object gives an empty optional, which still reaches the delegate
// as done, not as a failure.
ReGeocodeResponse MapSearchClientHttp::decodeReGeocode(const Json& answer) {
    ReGeocodeResponse response;
    const Json& r = member(answer, "regeocode");
    if (!r.is_object()) return response;
    ReGeocodeResponse::ReGeocode regeo;
    regeo.formattedAddress = text(r, "formatted_address");
    const Json& c = member(r, "addressComponent");
    // Left unset when the service sends no component object, which keeps that case apart from a
    // component whose texts are all empty.
    if (c.is_object()) {
        regeo.addressComponent = MapSearchAddressComponent{
            text(c, "province"), text(c, "city"),         text(c, "district"),
            text(c, "township"), text(c, "neighborhood"), text(c, "building")};
    }
    for (const auto& p : list(r, "pois")) regeo.pois.push_back(place(p));
    response.regeocode = std::move(regeo);
    return response;
}

GeocodeResponse MapSearchClientHttp::decodeGeocode(const Json& answer) {
    GeocodeResponse response;
    for (const auto& g : list(answer, "geocodes")) {
        response.geocodes.push_back({text(g, "formatted_address"),
                                     text(g, "city"),
                                     {number(g, "latitude"), number(g, "longitude")}});
    }
    return response;
}

PlaceSearchResponse MapSearchClientHttp::decodePlaces(const Json& answer) {
    PlaceSearchResponse response;
    for (const auto& p : list(answer, "pois")) response.pois.push_back(place(p));
    // The answer's own count, read apart from the list, so it need not equal pois.size(); 0 when
    // missing.
    response.count = static_cast<int>(number(answer, "count"));
    return response;
}

DrivingRouteResponse MapSearchClientHttp::decodeRoute(const Json& answer) {
    DrivingRouteResponse response;
    const Json& r = member(answer, "route");
    if (!r.is_object()) return response;
    DrivingRouteResponse::Route route;
    for (const auto& p : list(r, "paths")) {
        DrivingRouteResponse::Path path;
        path.distance = static_cast<std::int64_t>(number(p, "distance"));
        path.duration = static_cast<std::int64_t>(number(p, "duration"));
        path.strategy = static_cast<int>(number(p, "strategy"));
        for (const auto& s : list(p, "steps")) {
            path.steps.push_back({text(s, "instruction"), text(s, "road"),
                                  static_cast<std::int64_t>(number(s, "distance")),
                                  static_cast<std::int64_t>(number(s, "duration"))});
        }
        route.paths.push_back(std::move(path));
    }
    response.route = std::move(route);
    return response;
}

void MapSearchClientHttp::reGeocodeSearch(std::shared_ptr<const ReGeocodeRequest> request) {
    Query q{{"location", latLon(request->location)},
            {"radius", std::to_string(request->radius)},
            {"extensions", request->requireExtension ? "all" : "base"}};
    // The handler holds the request in its own type, so the delegate gets the same object back
    // without a cast. send() needs only the base type, for failures.
    send("/regeo", std::move(q), request, [request](MapSearchDelegate& d, const Json& answer) {
        d.onReGeocodeSearchDone(request, decodeReGeocode(answer));
    });
}

void MapSearchClientHttp::geocodeSearch(std::shared_ptr<const GeocodeRequest> request) {
    Query q{{"address", request->address}, {"city", request->city}};
    send("/geo", std::move(q), request, [request](MapSearchDelegate& d, const Json& answer) {
        d.onGeocodeSearchDone(request, decodeGeocode(answer));
    });
}

void MapSearchClientHttp::placeKeywordsSearch(std::shared_ptr<const PlaceKeywordsRequest> request) {
    Query q{{"keywords", request->keywords},
            {"city", request->city},
            {"extensions", request->requireExtension ? "all" : "base"}};
    send("/place/text", std::move(q), request, [request](MapSearchDelegate& d, const Json& answer) {
        d.onPlaceSearchDone(request, decodePlaces(answer));
    });
}

void MapSearchClientHttp::placeAroundSearch(std::shared_ptr<const PlaceAroundRequest> request) {
    Query q{{"keywords", request->keywords},
            {"types", request->types},
            {"location", latLon(request->location)},
            {"radius", std::to_string(request->radius)}};
    send("/place/around", std::move(q), request,
         [request](MapSearchDelegate& d, const Json& answer) {
             d.onPlaceSearchDone(request, decodePlaces(answer));
         });
}

void MapSearchClientHttp::drivingRouteSearch(std::shared_ptr<const DrivingRouteRequest> request) {
    Query q{{"origin", latLon(request->origin)},
            {"destination", latLon(request->destination)},
            {"strategy", std::to_string(request->strategy)},
            {"extensions", request->requireExtension ? "all" : "base"}};
    send("/direction/driving", std::move(q), request,
         [request](MapSearchDelegate& d, const Json& answer) {
             d.onRouteSearchDone(request, decodeRoute(answer));
         });
}

void MapSearchClientHttp::send(const std::string& path, Query query,
                               std::shared_ptr<const MapSearchRequest> request, Handler onAnswer) {
    // The key is read at each send, so a changed key applies from the next request on. The query
    // is a sorted map, so a geocode search sends address, city, key and language in that order.
    query["key"] = MapServices::sharedServices().apiKey();
    // Any language value but 1 asks for Chinese.
    query["language"] = language_ == 1 ? "en" : "zh";
    std::string url = baseUrl_ + path;
    char separator = '?';
    for (const auto& [name, value] : query) {
        url += separator + percentEncoded(name) + "=" + percentEncoded(value);
        separator = '&';
    }
    // The client answers whoever is its delegate when the answer comes; it keeps itself alive
    // until then, as nothing is cancelled.
    auto self = shared_from_this();
    net::HttpClient::shared().send(
        net::HttpRequest::get(url, kTimeoutSeconds, kMaxAnswerBytes),
        [self, request, onAnswer = std::move(onAnswer)](net::HttpResponse response) {
            // The strong pointer keeps the delegate alive until its callback returns.
            auto delegate = self->delegate();
            std::string error;
            Json answer;
            // The tests go from transport to status to body, so the error names the first stage
            // that failed and stays empty only for a usable answer.
            if (response.isTransportError()) {
                error = response.errorText.empty() ? "connection failed" : response.errorText;
            } else if (response.status != 200) {
                error = "HTTP status " + std::to_string(response.status);
            } else {
                answer = base::parseJsonFromOutside(response.body);
                // Valid JSON of another shape, such as a list, is refused too, so the handlers can
                // count on an object.
                if (answer.is_discarded() || !answer.is_object()) {
                    error = "unreadable answer";
                } else if (text(answer, "status") != "1") {
                    error = text(answer, "info");
                    // A failure without a text still needs one, or the empty error below would
                    // pass it on as an answer.
                    if (error.empty()) error = "service error";
                }
            }
            if (!delegate) return;
            if (!error.empty()) {
                delegate->searchRequestDidFail(request, error);
                return;
            }
            onAnswer(*delegate, answer);
        });
}

}  // namespace sdk
