/*
 * Fills a dimmed cover with a paged strip of banner images and reports the link of a tapped one.
 * An answer becomes two lists matched by index, and each image's tag carries that index to the tap
 * handler. Hiding takes the strip away but keeps the lists, so the cover can be shown again
 * without a new answer.
 */
#include "src/ride/HomeBannerView.h"

#include "platform/base/Bind.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/ride/BannerImageLoader.h"

HomeBannerView::HomeBannerView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<HomeBannerView> HomeBannerView::create(ui::Rect frame) {
    auto view = std::make_shared<HomeBannerView>(frame);
    view->initViews();
    return view;
}

void HomeBannerView::initViews() {
    const double width = ui::Screen::width();
    setBackgroundColor(ui::Color::black().withAlpha(0.6));

    noBtn = ui::Button::create(ui::Button::Type::Custom, {width - 60, 20, 44, 44});
    noBtn->setImage(ui::Image::named("bannerno"));
    noBtn->setImageEdgeInsets({8, 8, 8, 8});
    noBtn->addTarget(ui::Control::Event::TouchUpInside, this, &HomeBannerView::noButtonClick);
    addSubview(noBtn);

    // The button ends at 20 + 44 = 64 and its image is inset by 8, so the line starts at 56, the
    // image's lower edge. Its height begins at 0 and the animation grows it to 20.
    auto line = ui::View::create({width - 39, noBtn->frame().maxY() - 8, 1, 0});
    line->setBackgroundColor(ui::Color::white());
    addSubview(line);
    ui::Animation::animate(0.7, [&] {
        line->setFrame({width - 39, noBtn->frame().maxY() - 8, 1, 20});
    });
}

void HomeBannerView::getBannerSuccess(const base::Json& answer) {
    bannerImgUrl.clear();
    bannerImgLink.clear();
    for (const auto& entry : safeArray(answer, "data")) {
        // Both lists grow together and stop together, which keeps an image and its link at the
        // same index.
        if (bannerImgUrl.size() == kMaxBanners) break;
        bannerImgUrl.push_back(safeString(entry, "img"));
        bannerImgLink.push_back(safeString(entry, "link"));
    }
    initBannerScrollView(bannerImgUrl);
}

void HomeBannerView::initBannerScrollView(const std::vector<std::string>& imageUrls) {
    if (auto overlayParent = superview()) overlayParent->bringSubviewToFront(*this);
    // The old strip and indicator go first, or each new call would stack another pair on the
    // cover.
    if (bannerScrollView) bannerScrollView->removeFromSuperview();
    if (bannerPage) bannerPage->removeFromSuperview();

    const double width = ui::Screen::width(), height = ui::Screen::height();
    const double top = noBtn->frame().maxY() + 12;
    // On a 375 by 667 screen the strip starts at 64 + 12 = 76 and is 335 wide and 667 - 150 = 517
    // high.
    bannerScrollView = ui::ScrollView::create({20, top, width - 40, height - width * 150 / 375});
    bannerScrollView->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(base::sharedFrom(this)));
    bannerScrollView->setScrollEnabled(true);
    bannerScrollView->setPagingEnabled(true);
    bannerScrollView->setUserInteractionEnabled(true);
    bannerScrollView->setShowsHorizontalScrollIndicator(false);
    addSubview(bannerScrollView);
    const ui::Size page = bannerScrollView->bounds().size;
    // One page width per image: three images on a 335 wide strip make 1005, with pages at 0, 335
    // and 670.
    bannerScrollView->setContentSize({page.width * imageUrls.size(), page.height});

    for (std::size_t i = 0; i < imageUrls.size(); ++i) {
        auto image = ui::ImageView::create({i * page.width, 0, page.width, page.height});
        image->setUserInteractionEnabled(true);
        image->layer().cornerRadius = 5;
        image->setClipsToBounds(true);
        // tapBannerIv subtracts the same base to get the index back.
        image->setTag(kBannerTagBase + static_cast<int>(i));
        BannerImageLoader::load(image, imageUrls[i]);
        image->addGestureRecognizer(
            ui::TapGestureRecognizer::create(base::bindWeak(this, &HomeBannerView::tapBannerIv)));
        bannerScrollView->addSubview(image);
    }

    const ui::Rect frame = bannerScrollView->frame();
    // The indicator lies inside the strip's lower edge and is added after it, so it is drawn over
    // the images.
    bannerPage = ui::PageControl::create({frame.minX(), frame.maxY() - 30, frame.width(), 20});
    bannerPage->setCurrentPageIndicatorTintColor(Theme::green());
    bannerPage->setNumberOfPages(static_cast<int>(imageUrls.size()));
    addSubview(bannerPage);
}

void HomeBannerView::showAgain() {
    setHidden(false);
    // hide() took the strip out of the cover, so it is rebuilt from the kept addresses and starts
    // at the first page.
    initBannerScrollView(bannerImgUrl);
}

void HomeBannerView::hide() {
    setHidden(true);
    if (bannerScrollView) bannerScrollView->removeFromSuperview();
}

void HomeBannerView::tapBannerIv(ui::GestureRecognizer& gesture) {
    // The cover closes even when no link matches the tap. bannerScrollView still holds the removed
    // strip, so the tapped image's tag can be read afterwards.
    hide();
    auto tapped = gesture.view();
    if (!tapped) return;
    const int index = tapped->tag() - kBannerTagBase;
    // The link list comes from the same answer, but its length is checked, not assumed.
    if (index < 0 || index >= static_cast<int>(bannerImgLink.size())) return;
    if (onOpenLink) onOpenLink(bannerImgLink[index]);
}

void HomeBannerView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != bannerScrollView.get() || !bannerPage) return;
    const double width = scrollView.bounds().width();
    if (width <= 0) return;
    // The cast drops the fraction: at a width of 335, offset 334 is still page 0 and 335 is page
    // 1.
    bannerPage->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width));
}
