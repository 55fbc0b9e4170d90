// Plausible answers for the request facade's endpoints, with just enough state (passengers)
// that the app can be run by hand against them; an order's life is in RoutesTrip.cpp.
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/Crypto.h"
#include "platform/base/Format.h"
#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FakeBackend.h"

namespace fake {

namespace {

using base::Json;

// A 64 x 96 striped launch image and a 96 x 32 banner, PNG.
constexpr const char* kLaunchPng =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAABgCAIAAAAip+O/"
    "AAAAwElEQVR42u3WORFCAQDEUOSsHIRxdpwdZ8fpAVcggir7MxMDr8voOwm6ER8wDboC"
    "wCzoCgDzoCsALIKuALAMugLAZ4xOgAABAgQIECDgL8Aq6AoA66ArAGyCrgCwDboCwC7oCgD7oCsAeKMCBAgQIECAgCEDDk"
    "FXADgGXQHgFHQFgHPQ"
    "FQAuQVcAuAZdAcAbFSBAgAABAgQMGXALugLAPegKAI+gKwA8g64A8Aq6AsA76AoA3qgAAQIECBAgYLiAH+"
    "jqcLPDX41PAAAAAElFTkSuQmCC";
// The adjacent literals are joined by the compiler with nothing between them, so the breaks may
// fall anywhere in the base64 text, but no piece may gain a space or lose a character.
constexpr const char* kBannerPng =
    "iVBORw0KGgoAAAANSUhEUgAAAGAAAAAgCAIAAABiouoDAAAA6UlEQVR42u3QhVEYAAAEQcq5EnEI7u7u7sHdAod7aIc6mP"
    "ktYQsolCIplhIp"
    "lTIplwqplD9SJdVSI7VSJ/XSII3SJM3SIq3SJu3SIZ3SJd3SI73SJ/0yIIMyJMMyIqMyJuMyIZMyJdMyI7MyJ/"
    "OyIIuyJMuyIquyJuuyIZuyJX9l"
    "W3ZkV/ZkXw7kUI7kWE7kVM7kXC7kUq7kWv7JjdyKcif38iCP8iTP8iKv8ibv8iGf8iX/"
    "5duCBCUoQQlKUIISlKAEJShBCUpQghKUoAQlKEEJSlCC"
    "EpSgBCUoQQlKUIISlKAEJej3Bv0AeNobHvF0A40AAAAASUVORK5CYII=";

// Seconds on the steady clock, whose zero point is arbitrary: good for telling two moments apart,
// not for showing a time of day. The login route mixes it into the token.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One signed-in phone number. A uid of 0 marks an entry that the map has just made and the login
// route has not filled in yet.
struct Passenger {
    long long uid = 0;
    std::string phone;
    std::string nickname;
    std::map<std::string, Json> addresses;  // by the address request's "type"
};

// What the passenger routes share. byPhone owns the passengers and phoneOfUid is an index into it,
// so a new uid has to be entered in both. Handlers lock the mutex before they touch a field.
struct State {
    std::mutex mutex;
    std::map<std::string, Passenger> byPhone;
    std::map<long long, std::string> phoneOfUid;
    // The first phone to log in gets 25, the next new one 26. Real uids therefore never meet the 0
    // of an unfilled entry or the -1 used for a missing field.
    long long nextUid = 25;
    long long nextTransaction = 1;

    // Finds the passenger by the uid in the request, going from uid to phone to entry. It takes no
    // lock itself: the caller must hold the mutex and keep it for as long as it uses the pointer.
    // A missing or unknown uid gives nullptr; with no uid field the lookup is for -1, which is
    // never handed out.
    Passenger* passenger(const FakeRequest& r, const char* uidField = "uid") {
        auto it = phoneOfUid.find(static_cast<long long>(r.number(uidField, -1)));
        // The [] adds no empty passenger here, because login enters a phone in byPhone before it
        // puts it in the index.
        return it == phoneOfUid.end() ? nullptr : &byPhone[it->second];
    }
};

// Seconds until a called order is taken by a driver, and until the driver reaches the start.

Json driverJson() {
    return {{"phone", "13900000000"},
            {"name", "王师傅"},
            {"license_plate", "京A12345"},
            {"type", 1},
            {"haopin", 4},
            {"oc", 128}};
}

// Three cars on a diagonal through the given point, each one step further out. With lat 39.9087,
// lon 116.3975 and step 0.002 the first is at 39.9107, 116.3955 and the third at 39.9147,
// 116.3915. A positive step goes north-west, a negative one south-east, which keeps the kinds of
// car apart on the map.
Json cars(double lat, double lon, double step) {
    Json list = Json::array();
    for (int i = 0; i < 3; ++i)
        list.push_back({{"latitude", base::Format::number(lat + step * (i + 1))},
                        {"longitude", base::Format::number(lon - step * (i + 1))}});
    return list;
}

// The payment fields shared by the status change and the payment page's first request. Amounts are
// text, not numbers. Callers add their own fields to the returned object.
Json payInfo() {
    return {{"likemoney", "32.50"},
            {"coupons_standard", "10"},
            {"coupons_description", "满30元可用"},
            {"coupons_version", "1"}};
}

}  // namespace

// The state is held by a shared_ptr that the handlers copy, so it outlives this function and
// belongs to this one back-end: two back-ends in a process have separate passengers.
void installRequestFacadeRoutes(FakeBackend& backend) {
    auto state = std::make_shared<State>();
    // For endpoints that need no input and keep nothing. The outer lambda uses the backend by
    // reference, which is fine while this function runs; the handler it registers stores its own
    // copy of the message.
    const auto simple = [&backend](const std::string& path, const std::string& message) {
        backend.route(path, [message](const FakeRequest&) {
            return FakeAnswer::json(okAnswer({{"message", message}}));
        });
    };

    // No code is made or remembered here. The login route accepts any code that isn't empty, so a
    // person running the app by hand can type what they like.
    backend.route("passenger_v_1_2/user/sendCaptcha", [](const FakeRequest& r) {
        if (r.field("phone").empty() || r.field("token").empty())
            return FakeAnswer::json({{"flag", 0}, {"error", "验证码发送失败"}});
        return FakeAnswer::json(okAnswer({{"message", "验证码已发送"}}));
    });

    backend.route("passenger_v_1_2/user/login", [state](const FakeRequest& r) {
        const auto phone = r.field("phone");
        const auto code = r.field("valcode");
        if (phone.empty() || code.empty())
            return FakeAnswer::json({{"flag", 0}, {"error", "用户名或验证码错误"}});
        std::lock_guard lock(state->mutex);
        // The [] makes an empty passenger for a new phone. A known phone finds its old entry, so
        // logging in again keeps the uid, nickname and addresses.
        auto& p = state->byPhone[phone];
        if (!p.uid) {
            p.uid = state->nextUid++;
            p.phone = phone;
            state->phoneOfUid[p.uid] = phone;
        }
        // The clock reading makes the token differ from one login to the next. It is not stored,
        // and the routes here don't compare it with later requests.
        const auto token = base::Crypto::md5Hex(phone + ":" + std::to_string(now()));
        return FakeAnswer::json(okAnswer({{"uid", p.uid},
                                          {"phone", phone},
                                          {"token", token},
                                          {"valcode", code},
                                          {"nickname", p.nickname}}));
    });

    backend.route("passenger_v_1_2/user/addNickname", [state](const FakeRequest& r) {
        std::lock_guard lock(state->mutex);
        // An unknown uid changes nothing, yet the answer is still a success.
        if (auto* p = state->passenger(r)) p->nickname = r.field("nickname");
        return FakeAnswer::json(okAnswer({{"message", "修改成功"}}));
    });

    backend.route("passenger_v_1_2/index/getdrivers", [](const FakeRequest& r) {
        const double lat = r.number("fPLat", 39.9087);
        const double lon = r.number("fPLon", 116.3975);
        return FakeAnswer::json(okAnswer({{"taxi", cars(lat, lon, 0.002)},
                                          {"zhuan", cars(lat, lon, -0.003)},
                                          {"daijia", cars(lat, lon, 0.004)}}));
    });

    backend.route("passenger_v_1_2/user/address", [state](const FakeRequest& r) {
        std::lock_guard lock(state->mutex);
        // Saving the same type again replaces the earlier address. The coordinates stay text, just
        // as they were sent, and getUserInfo returns them in that form.
        if (auto* p = state->passenger(r))
            p->addresses[r.field("type")] = {{"addr", r.field("address")},
                                             {"lat", r.field("address_lat")},
                                             {"lon", r.field("address_lon")}};
        return FakeAnswer::json(okAnswer({{"message", "设置成功"}}));
    });

    backend.route("passenger_v_1_2/user/getUserInfo", [state](const FakeRequest& r) {
        std::lock_guard lock(state->mutex);
        // The nickname starts empty so that the field is present for an unknown uid too; the
        // amounts are the same for everyone.
        Json info = {
            {"nickname", ""}, {"givemon", "5.00"}, {"balance", "100.50"}, {"coupons", "10"}};
        // Pairs the "type" that the address route stores under with the prefix of the answer's
        // fields: an address saved as type 2 comes back as com_addr, com_lat and com_lon.
        const char* kinds[][2] = {{"1", "home"}, {"2", "com"}, {"3", "common"}};
        const auto* p = state->passenger(r);
        if (p) info["nickname"] = p->nickname;
        for (const auto& kind : kinds) {
            // Starts as an empty object, not null, so that the lookups below can fall back to
            // empty text. All nine address fields are then present even when nothing was saved.
            Json stored = Json::object();
            if (p) {
                if (auto it = p->addresses.find(kind[0]); it != p->addresses.end())
                    stored = it->second;
            }
            const std::string prefix = kind[1];
            info[prefix + "_addr"] = stored.value("addr", "");
            info[prefix + "_lat"] = stored.value("lat", "");
            info[prefix + "_lon"] = stored.value("lon", "");
        }
        return FakeAnswer::json(okAnswer({{"info", info}}));
    });

    simple("passenger_v_1_3/order/tip", "加价成功");

    backend.route("passenger_v_1_2/order/budget", [](const FakeRequest& r) {
        // The distance comes in metres and the rates are per kilometre. For 10000 the km is 10, so
        // "smart" is 12 + 2.3 * 10 = 35.00 and "daijia" 39 + 3 * 10 = 69.00. Without a distance
        // the answer holds the base prices.
        const double km = r.number("distance", 0) / 1000;
        auto price = [km](double base, double perKm) {
            return base::Format::fixed(base + perKm * km, 2);
        };
        return FakeAnswer::json(okAnswer({{"price",
                                           {{"smart", price(12, 2.3)},
                                            {"comfort", price(15, 2.9)},
                                            {"business", price(20, 3.8)},
                                            {"luxury", price(30, 5.5)},
                                            {"daijia", price(39, 3)}}}}));
    });

    // The order's stage is the trip routes' (RoutesTrip.cpp); this is the answer's payment part.
    backend.route("passenger_v_1_3/order/updatePsgStatus_v3", [](const FakeRequest&) {
        // installTripRoutes fetches this handler and calls it from its own at the same path, so
        // this one has to be registered first. Otherwise the app would get a plain success without
        // the payment fields.
        auto answer = okAnswer(payInfo());
        answer["message"] = "操作成功";
        return FakeAnswer::json(answer);
    });

    simple("passenger_v_1_2/order/payCash_v3", "支付成功");
    simple("passenger_v_1_2/order/comfirmCoupons_v3", "支付成功");
    simple("passenger_v_1_3/Balance/balancepay_v3", "支付成功");

    backend.route("passenger_v_1_3/upacp/appConsume_v3", [state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        char tn[32];
        // Ten fixed digits and a counter padded to ten, so the first number ends in 0000000001.
        // Even the largest counter, 19 digits, fits in the 32 bytes with its end mark. The lock
        // keeps two requests from getting the same number.
        std::snprintf(tn, sizeof tn, "2016121700%010lld", state->nextTransaction++);
        return FakeAnswer::json(okAnswer({{"tn", tn}}));
    });

    backend.route("passenger_v_1_2/index/advertising", [&backend](const FakeRequest& r) {
        // Asked for on each request, not once at installation. The handler keeps a reference to
        // the backend, which must therefore outlive it.
        const auto base = backend.baseUrl();
        if (r.field("type") == "8")
            return FakeAnswer::json(
                okAnswer({{"data", Json::array({{{"img", base + "/images/launch.png"},
                                                 {"pt", 3},
                                                 {"link", base + "/xxx/web/ad.html"}}})}}));
        return FakeAnswer::json(
            okAnswer({{"data", Json::array({{{"img", base + "/images/banner1.png"},
                                             {"link", base + "/xxx/web/ad.html"}},
                                            {{"img", base + "/images/banner2.png"},
                                             {"link", base + "/xxx/web/ad.html"}}})}}));
    });

    simple("Passenger_v_1_3/order/evaluate", "评价成功");

    // The travel records' unpaid trip was a taxi ride (type 0): its fare is typed on the payment
    // page. A VIP driver here would have the page wait for a running fare of an order that no
    // trip on this back-end knows, so the trip could never be paid.
    backend.route("passenger_v_1_3/order/orderpayinit", [](const FakeRequest&) {
        auto answer = okAnswer(payInfo());
        answer["tip"] = "0";
        answer["date"] = driverJson();
        // Overrides the type 1 that driverJson gives.
        answer["date"]["type"] = 0;
        return FakeAnswer::json(answer);
    });

    // Decodes once, at installation; the handlers below keep the finished answer and return
    // copies. Text that can't be decoded gives an empty image body instead of stopping the
    // installation.
    const auto image = [](const char* base64) {
        const auto bytes = base::Crypto::base64Decode(base64).value_or(base::Bytes{});
        return FakeAnswer::raw(std::string(bytes.begin(), bytes.end()), "image/png");
    };
    const auto launch = image(kLaunchPng);
    // Both banner addresses serve this same picture.
    const auto banner = image(kBannerPng);
    backend.route("/images/launch.png", [launch](const FakeRequest&) { return launch; });
    backend.route("/images/banner1.png", [banner](const FakeRequest&) { return banner; });
    backend.route("/images/banner2.png", [banner](const FakeRequest&) { return banner; });
    backend.route("/xxx/web/ad.html", [](const FakeRequest&) {
        return FakeAnswer::html(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>活动</title></head>"
            "<body><h1>新用户首单立减10元</h1></body></html>");
    });
}

}  // namespace fake
