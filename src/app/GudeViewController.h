#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/Timer.h"
#include "src/screens/BaseViewController.h"

namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

class BaseNavViewController;

// The launch advertisement, the window's root for the whole run. It shows the advertisement
// image stored at the previous start (else the package's launch image), asks for the current
// advertisement, and moves on to the home screen (a navigation controller presented over it)
// when the advertisement's time is up, on "跳过", or at once when no image is stored. A tap on
// the image opens the advertisement's link instead. It presents one of the two, once.
class GudeViewController : public BaseViewController {
  public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Shows the answer's advertisement and starts its display time; only when the image
    // address, the time and the link are all there.
    void createView(const base::Json& img, const base::Json& pt, const base::Json& link);
    // Moves on to the home screen (skip button, display time, no stored image).
    void clickbt();
    // Opens the advertisement's link.
    void tapView();
    void netRequest();

    // Whether an image was stored when the screen loaded (what a download stored since does
    // not count: it is for the next start).
    bool LocalHaveImage() const;
    // The stored advertisement image, or none.
    static std::shared_ptr<const ui::Image> GetImageFromLocal();

    std::shared_ptr<ui::ImageView> iv;
    std::shared_ptr<ui::Button> btnTiaoGuo;
    std::optional<std::string> url;
    base::Timer timer;
    std::shared_ptr<BaseNavViewController> nav;

  private:
    // Presents `root` in a new navigation controller, unless something was presented already.
    void presentOnce(const std::shared_ptr<ui::ViewController>& root);
    void downloadImage(const std::string& address);
    static std::shared_ptr<const ui::Image> storedImage();

    std::shared_ptr<const ui::Image> localImage_;  // read once, when the screen loads
    bool movedOn_ = false;
};
