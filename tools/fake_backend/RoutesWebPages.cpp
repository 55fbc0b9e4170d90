/*
 * Serves the pages that the app shows in its web view: notices, trip records, coupons, a points
 * shop, top-up, help, contact and feedback. Handlers build a page from fixed text, nearly all
 * through one shared frame with the styles, and keep no state between requests. What the app
 * reacts to is in the links: special schemes for paying and phoning, and an address fragment for
 * the top-up amount. The element ids give a script or test something to hold on to.
 */
#include "tools/fake_backend/RoutesWebPages.h"

#include <string>

#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FakeBackend.h"

namespace fake {

namespace {

// One look for every page: a phone-width page in the app's colours.
std::string page(const std::string& title, const std::string& body) {
    // Title and body are pasted in as they stand, without escaping, so callers must pass text that
    // is already valid HTML. The styles cover the classes of all the pages, so changing one can
    // alter several of them.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           title +
           "</title><style>"
           "body{margin:0;font-family:'Noto Sans CJK SC',sans-serif;background:#f4f4f4;color:#333}"
           "h1{font-size:18px;margin:0;padding:14px 16px;background:#fff;color:#22a82c}"
           ".item{display:block;background:#fff;margin:10px 0;padding:12px 16px;"
           "text-decoration:none;color:#333;font-size:15px}"
           ".item small{display:block;color:#999;font-size:12px;margin-top:4px}"
           ".row{display:flex;gap:10px;margin-top:8px}"
           ".btn{display:inline-block;padding:6px 14px;border-radius:4px;background:#22a82c;"
           "color:#fff;text-decoration:none;font-size:14px;border:0}"
           ".btn.gray{background:#999}"
           ".amounts{display:flex;flex-wrap:wrap;gap:10px;padding:12px 16px}"
           ".amount{flex:1 0 40%;background:#fff;border:1px solid #22a82c;border-radius:6px;"
           "padding:12px 0;text-align:center;color:#22a82c;text-decoration:none;font-size:18px}"
           ".amount small{display:block;color:#f09c28;font-size:12px}"
           "iframe{border:0;width:100%;height:70px;background:#fff}"
           "textarea{width:100%;box-sizing:border-box;height:120px;font-size:15px}"
           "</style></head><body>" +
           body + "</body></html>";
}

// Puts the shared frame around the body. A page that must not have it calls FakeAnswer::html
// directly, as the frame inside the trip records does.
FakeAnswer html(const std::string& title, const std::string& body) {
    return FakeAnswer::html(page(title, body));
}

}  // namespace

void installWebPageRoutes(FakeBackend& backend) {
    // Links between pages carry this prefix, while the routes are registered without it. The
    // handlers that need it capture a copy, since they run after this function has returned.
    const std::string api = FakeBackend::kApiPrefix;

    backend.route(std::string(kNoticePage) + "/*", [](const FakeRequest&) {
        return html("通知中心",
                    "<h1>通知中心</h1>"
                    "<div class=\"item\">春节期间正常接单<small>2016-12-16</small></div>"
                    "<div class=\"item\">新用户首单立减10元<small>2016-12-01</small></div>");
    });

    // The records: the app catches "phoneto://" and "payto://" wherever the page puts them.
    backend.route(std::string(kTripListPage) + "/*", [api](const FakeRequest&) {
        // The one ordinary link among the records: it leads to another page, handled by the route
        // after this one, instead of to something the app must catch.
        const std::string detail = api + kTripDetailPage + "/" + kUnpaidOrderId;
        // Offers the special addresses in several forms: a plain link, a button that sets the
        // location by script, a phone link with its scheme written twice, and a frame with a pay
        // link of its own. Each reaches the app by a different way, so keep them all when changing
        // the page. The first piece is a std::string because + can't join bare literals.
        return html("行程记录",
                    std::string("<h1>行程记录</h1>"
                                "<div class=\"item\" id=\"unpaid\">12月16日 18:20 解放路 → 青澜站"
                                "<small>未支付 · 25.60元</small><div class=\"row\">"
                                "<a class=\"btn\" id=\"pay\" href=\"payto://") +
                        kUnpaidOrderId +
                        "\">去支付</a>"
                        "<a class=\"btn gray\" id=\"phone\" href=\"phoneto://" +
                        kDriverPhone +
                        "\">联系司机</a>"
                        "<button class=\"btn\" id=\"payByScript\" "
                        "onclick=\"location.href='payto://" +
                        kUnpaidOrderId +
                        "'\">脚本支付</button></div></div>"
                        "<div class=\"item\">12月10日 09:05 青澜站 → 人民政府<small>已支付 · "
                        "18.20元</small>"
                        "<div class=\"row\"><a class=\"btn gray\" id=\"twice\" "
                        "href=\"phoneto://phoneto://13900139000\">联系司机</a>"
                        "<a class=\"btn gray\" id=\"detail\" href=\"" +
                        detail +
                        "\">详情</a></div></div>"
                        "<iframe id=\"frame\" src=\"" +
                        kTripFramePage + "\"></iframe>");
    });
    // Shows the same trip whatever id follows in the address.
    backend.route(std::string(kTripDetailPage) + "/*", [](const FakeRequest&) {
        return html("行程详情",
                    "<h1>行程详情</h1><div class=\"item\">解放路 → 青澜站"
                    "<small>6.30公里 · 12分钟</small></div>");
    });
    backend.route(kTripFramePage, [](const FakeRequest&) {
        // Built without the shared frame because it is shown inside the trip records, in a strip
        // 70 pixels high where a heading would leave no room for the link. It pays the same order
        // as the buttons around it.
        return FakeAnswer::html(
            std::string(
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>广告</title></head>"
                "<body style=\"margin:0;font-family:sans-serif\">"
                "<a id=\"framePay\" href=\"payto://") +
            kUnpaidOrderId +
            "\" style=\"display:block;padding:12px 16px;color:#22a82c\">广告：支付订单领红包</a>"
            "</body></html>");
    });

    backend.route(std::string(kCouponPage) + "/*", [](const FakeRequest&) {
        return html(
            "代金券",
            "<h1>我的代金券</h1>"
            "<div class=\"item\">5元代金券<small>满20元可用 · 2016-12-31到期</small></div>"
            "<div class=\"item\">10元代金券<small>满50元可用 · 2017-01-15到期</small></div>");
    });

    backend.route(std::string(kShopListPage) + "/*", [api](const FakeRequest&) {
        // The two items end in /1 and /2, and the item page reads its number from there.
        return html("积分商城",
                    "<h1>积分商城</h1>"
                    "<a class=\"item\" id=\"item1\" href=\"" +
                        api + kShopItemPage +
                        "/1\">保温杯<small>800积分</small></a>"
                        "<a class=\"item\" id=\"item2\" href=\"" +
                        api + kShopItemPage + "/2\">雨伞<small>500积分</small></a>");
    });
    backend.route(std::string(kShopItemPage) + "/*", [api](const FakeRequest& r) {
        // Takes what follows the last slash, so an address ending in /2 gives "2". The number
        // appears in the text and also picks the link to the other item.
        const std::string id = r.path.substr(r.path.rfind('/') + 1);
        return html("商品详情", "<h1>商品详情</h1><div class=\"item\">商品 " + id +
                                    "<small>积分兑换，包邮到家</small></div>"
                                    "<a class=\"item\" id=\"other\" href=\"" +
                                    api + kShopItemPage + "/" + (id == "1" ? "2" : "1") +
                                    "\">看看别的</a>");
    });

    // The top-up page hands the amount and its gift back by a "#?" address.
    backend.route(std::string(kChargePage) + "/*", [](const FakeRequest&) {
        // These links change just the part after "#", so the browser asks the server for nothing
        // and the app has to read the amount from the new address. The 50 tile gives money=50 and
        // gift=10. The 20 tile has no gift field at all, so the reader must cope without one; its
        // blank second line keeps the tile as tall as the rest.
        return html("充值",
                    "<h1>选择充值金额</h1><div class=\"amounts\">"
                    "<a class=\"amount\" id=\"charge50\" href=\"#?money=50&gift=10\">50元"
                    "<small>送10元</small></a>"
                    "<a class=\"amount\" id=\"charge100\" href=\"#?money=100&gift=30\">100元"
                    "<small>送30元</small></a>"
                    "<a class=\"amount\" id=\"charge20\" href=\"#?money=20\">20元"
                    "<small>&nbsp;</small></a>"
                    "<a class=\"amount\" id=\"charge200\" href=\"#?money=200&gift=80\">200元"
                    "<small>送80元</small></a></div>");
    });

    backend.route(kHelpPage, [](const FakeRequest&) {
        // The contact link is written out in full, not built from kContactPage, so a change to
        // that constant has to be checked against this text.
        return html(
            "使用帮助",
            "<h1>使用帮助</h1>"
            "<div class=\"item\">如何叫车？<small>在首页选择目的地后点击叫车。</small></div>"
            "<a class=\"item\" id=\"contact\" href=\"/xxx/about/about_contact.html\">"
            "还有问题？联系我们</a>");
    });
    backend.route(kContactPage, [](const FakeRequest&) {
        return html("联系我们",
                    "<h1>联系我们</h1>"
                    "<div class=\"item\">客服电话<small>400-887-2830</small></div>"
                    "<div class=\"item\">工作时间<small>每天 8:00 - 22:00</small></div>");
    });
    backend.route(kFeedbackPage, [](const FakeRequest&) {
        // Returning false from onsubmit stops the browser from sending the form. The thanks come
        // from the page itself, and the text typed in never reaches the back-end.
        return html("意见反馈",
                    "<h1>意见反馈</h1><form class=\"item\" onsubmit=\"alert('感谢您的反馈');"
                    "return false;\"><textarea placeholder=\"请输入您的意见\"></textarea>"
                    "<div class=\"row\"><button class=\"btn\" type=\"submit\">提交</button>"
                    "</div></form>");
    });
}

}  // namespace fake
