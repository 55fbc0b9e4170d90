#include "host/ImageCache.h"

#include <QPainter>

namespace host {

ImageCache::Entry& ImageCache::entry(const ui::ImagePtr& image) {
    if (++sinceSweep_ > 256) dropGone();
    auto it = entries_.find(image.get());
    // An address reused by a new image after the old one went: the weak pointer tells.
    if (it != entries_.end() && it->second.source.lock() != image) {
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry e;
        e.source = image;
        const auto& pixels = image->pixels();
        if (image->pixelWidth() > 0 && image->pixelHeight() > 0 &&
            pixels.size() >=
                static_cast<std::size_t>(image->pixelWidth()) * image->pixelHeight() * 4) {
            // Read only: the app's images never change, and this one goes before its pixels
            // do (an entry whose image went is never drawn, and dropped).
            e.plain = QImage(pixels.data(), image->pixelWidth(), image->pixelHeight(),
                             image->pixelWidth() * 4, QImage::Format_RGBA8888);
        }
        it = entries_.emplace(image.get(), std::move(e)).first;
        return it->second;
    }
    convert(it->second);
    return it->second;
}

void ImageCache::convert(Entry& e) {
    if (e.plain.format() == QImage::Format_RGBA8888)
        e.plain = e.plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage& ImageCache::image(const ui::ImagePtr& image) {
    return entry(image).plain;
}

const QImage& ImageCache::tinted(const ui::ImagePtr& image, const QColor& tint) {
    Entry& e = entry(image);
    convert(e);
    auto found = e.tints.find(tint.rgba());
    if (found != e.tints.end()) return found->second;
    QImage result = e.plain;
    if (!result.isNull()) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), tint);
    }
    return e.tints.emplace(tint.rgba(), std::move(result)).first->second;
}

void ImageCache::dropGone() {
    sinceSweep_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.source.expired() ? entries_.erase(it) : std::next(it);
}

}  // namespace host
