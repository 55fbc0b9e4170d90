#pragma once

#include <QColor>
#include <QImage>
#include <map>
#include <memory>
#include <utility>

#include "platform/ui/Image.h"

namespace host {

// Qt's views of the app's images, kept while the app still holds the image. An image is drawn
// the first time straight from the app's pixels, with no copy (at start-up the launch picture,
// 4 MB, is drawn once before the next screen comes); drawn again, it gets a copy in the
// painter's own format, which Qt draws fastest. Template images get a copy per tint.
class ImageCache {
  public:
    const QImage& image(const ui::ImagePtr& image);
    // The image's shape filled with `tint`, for template images.
    const QImage& tinted(const ui::ImagePtr& image, const QColor& tint);
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        std::weak_ptr<const ui::Image> source;
        QImage plain;  // over the app's pixels until it is drawn a second time, then a copy
        std::map<QRgb, QImage> tints;
    };
    Entry& entry(const ui::ImagePtr& image);
    // The painter's own format for `e`, once its image is drawn again (or tinted).
    static void convert(Entry& e);
    void dropGone();

    std::map<const ui::Image*, Entry> entries_;
    int sinceSweep_ = 0;
};

}  // namespace host
