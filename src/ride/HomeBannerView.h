#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// The home screen's banner overlay: a dimmed cover with a close button, the banners' images as
// pages side by side and a page indicator under them. A tapped banner hides the overlay and
// hands its link on through `onOpenLink`.
class HomeBannerView : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr int kBannerTagBase = 232423;
    // A banner beyond these would never be paged to.
    static constexpr std::size_t kMaxBanners = 10;

    explicit HomeBannerView(ui::Rect frame);
    // The cover over `frame`, with the close button and its line growing in.
    static std::shared_ptr<HomeBannerView> create(ui::Rect frame);

    // Takes the banners of an advertising answer ("data": [{"img", "link"}]) and shows them.
    void getBannerSuccess(const base::Json& answer);
    // Shows the cover again with a page per image (the overlay's parent brings it to the front).
    void initBannerScrollView(const std::vector<std::string>& imageUrls);
    // Shows the cover again with the banners it has.
    void showAgain();
    void hide();

    void noButtonClick() { hide(); }
    void tapBannerIv(ui::GestureRecognizer& gesture);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    std::function<void(const std::string& link)> onOpenLink;

    std::shared_ptr<ui::Button> noBtn;
    std::shared_ptr<ui::ScrollView> bannerScrollView;
    std::shared_ptr<ui::PageControl> bannerPage;
    std::vector<std::string> bannerImgUrl;
    std::vector<std::string> bannerImgLink;

  private:
    void initViews();
};
