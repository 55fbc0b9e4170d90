#pragma once

#include <QColor>
#include <QImage>
#include <map>
#include <memory>
#include <utility>

#include "platform/ui/Image.h"

namespace host {

// Qt copies of the app's images, made once per image (and per tint for template images), kept
// while the app still holds the image.
class ImageCache {
  public:
    const QImage& image(const ui::ImagePtr& image);
    // The image's shape filled with `tint`, for template images.
    const QImage& tinted(const ui::ImagePtr& image, const QColor& tint);
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        std::weak_ptr<const ui::Image> source;
        QImage plain;
        std::map<QRgb, QImage> tints;
    };
    Entry& entry(const ui::ImagePtr& image);
    void dropGone();

    std::map<const ui::Image*, Entry> entries_;
    int sinceSweep_ = 0;
};

}  // namespace host
