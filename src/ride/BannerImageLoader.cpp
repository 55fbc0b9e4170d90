/*
 * Shows a picture from memory if its address is cached, and otherwise fetches, decodes, stores and
 * shows it. load returns before a fetched picture arrives; the reply handler does the rest. The
 * cache is shared by all views and keyed by the exact address text.
 */
#include "src/ride/BannerImageLoader.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/base/Bind.h"
#include "platform/base/Log.h"
#include "platform/net/HttpClient.h"

namespace {

// When 16 pictures are held, the one whose address sorts first makes room, not the oldest one.
constexpr std::size_t kMaxCached = 16;

std::map<std::string, ui::ImagePtr>& cache() {
    static std::map<std::string, ui::ImagePtr> images;
    return images;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

bool BannerImageLoader::isFetchable(const std::string& address) {
    return (startsWithNoCase(address, "http://") && address.size() > 7) ||
           (startsWithNoCase(address, "https://") && address.size() > 8);
}

void BannerImageLoader::load(const std::shared_ptr<ui::ImageView>& view,
                             const std::string& address) {
    if (!view) return;
    if (auto it = cache().find(address); it != cache().end()) {
        view->setImage(it->second);
        return;
    }
    if (!isFetchable(address)) {
        if (!address.empty()) base::log("banner image not fetched: ", address);
        return;
    }
    // The picture is kept for the next showing even when the view has gone meanwhile.
    auto show = base::bindWeak(view, &ui::ImageView::setImage);
    net::HttpClient::shared().send(net::HttpRequest::get(address, kTimeoutSeconds, kMaxBytes),
                                   [show, address](net::HttpResponse response) {
                                       if (!response.isOk()) {
                                           base::log("banner image failed: ", address);
                                           return;
                                       }
                                       auto image = ui::Image::decode(std::vector<std::uint8_t>(
                                           response.body.begin(), response.body.end()));
                                       // A body that can't be decoded is not cached, so the next
                                       // load of that address fetches it again.
                                       if (!image) return;
                                       if (cache().size() >= kMaxCached)
                                           cache().erase(cache().begin());
                                       cache()[address] = image;
                                       show(image);
                                   });
}

void BannerImageLoader::clearCache() {
    cache().clear();
}
