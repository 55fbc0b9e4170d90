#pragma once

#include <httplib.h>

#include <QString>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace hosttest {

// A page like the server's: the app's payment and phone links, the top-up hand-back and
// script dialogs.
inline const char* const kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>行程记录</title></head><body>
<a id="pay" href="payto://42">去支付</a>
<button id="payByScript" onclick="location.href='payto://1001'">脚本支付</button>
<a id="phone" href="phoneto://13800138000">联系司机</a>
<a id="topup" href="#?money=50&gift=10">充值</a>
<a id="next" href="/next">下一页</a>
<a id="own" href="payto://7" onclick="document.title='own'; return false;">页面自己处理</a>
<script>
function ask() {
  alert("支付成功");
  document.title = confirm("确定取消订单吗？") ? "answer:yes" : "answer:no";
}
</script>
</body></html>)HTML";

class LoopbackSite {
  public:
    LoopbackSite() {
        server_.Get("/records", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPage, "text/html; charset=utf-8");
        });
        // A request without the header is recorded as "", which refererOf() keeps apart from no
        // request at all.
        server_.Get("/next", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                referers_[req.path] = req.get_header_value("Referer");
            }
            res.set_content("<html><head><title>next</title></head><body>next</body></html>",
                            "text/html");
        });
        // Looked up at each request, so a page may be set or replaced while the server runs; an
        // unset path gets 404.
        server_.Get("/page/.*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            const auto it = pages_.find(req.path);
            if (it == pages_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "text/html; charset=utf-8");
        });
        // A connection the engine keeps open would hold the site's end for the default 5 s.
        server_.set_keep_alive_timeout(1);
        // Bound before the thread starts, so url() has the real port as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackSite() {
        // Must precede the join: listening ends only on stop(), and join() would otherwise wait
        // forever.
        server_.stop();
        thread_.join();
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }

    // Serves `html` at `path` ("/page/...").
    void setPage(const std::string& path, const std::string& html) {
        std::lock_guard lock(mutex_);
        // A path outside "/page/" is stored, but no route looks it up here.
        pages_[path] = html;
    }

    // The Referer of the last request for `path` ("" for none), if one came.
    std::optional<std::string> refererOf(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = referers_.find(path);
        if (it == referers_.end()) return std::nullopt;
        return it->second;
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> referers_;
    std::map<std::string, std::string> pages_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace hosttest
