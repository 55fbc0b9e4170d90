/*
 * Draws a tree of views into a QPainter or a QImage, from each view's presentation state. A pass
 * starts in paint, and paintView then recurses: it places a view in its parent's coordinates,
 * multiplies the opacity, and draws shadow, body and border, with the subviews as the last part of
 * the body. A partial redraw goes through renderRegion, which sets region_ and subtrees_ for one
 * box at a time so that paintView can pass over what lies outside. Laid-out text and the extents
 * of drawings are kept between passes, stamped with frame_, and dropped by paint once they go
 * unused.
 */
#include "host/ViewPainter.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <optional>

#include "host/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"

namespace host {

namespace {

// Channels are held to 0..1, so a red of 1.2 is drawn as 1. fromRgbF gives an invalid colour for
// an alpha outside that range.
QColor toQColor(const ui::Color& c) {
    return QColor::fromRgbF(static_cast<float>(std::clamp(c.red, 0.0, 1.0)),
                            static_cast<float>(std::clamp(c.green, 0.0, 1.0)),
                            static_cast<float>(std::clamp(c.blue, 0.0, 1.0)),
                            static_cast<float>(std::clamp(c.alpha, 0.0, 1.0)));
}

QRectF toQRect(const ui::Rect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// Elements are replayed in their own order, since LineTo and Close work from the point that the
// elements before them left.
QPainterPath toQPath(const ui::Path& path) {
    QPainterPath out;
    // With winding fill, two overlapping rectangles of the same direction fill as one area; the
    // default odd-even rule of QPainterPath would leave a hole where they overlap.
    out.setFillRule(Qt::WindingFill);
    for (const auto& e : path.elements) {
        switch (e.kind) {
            case ui::Path::Kind::MoveTo:
                out.moveTo(e.point.x, e.point.y);
                break;
            case ui::Path::Kind::LineTo:
                out.lineTo(e.point.x, e.point.y);
                break;
            case ui::Path::Kind::Close:
                out.closeSubpath();
                break;
            case ui::Path::Kind::Rect:
                out.addRect(toQRect(e.rect));
                break;
            case ui::Path::Kind::Ellipse:
                out.addEllipse(toQRect(e.rect));
                break;
        }
    }
    return out;
}

QPainterPath boxShape(const QRectF& bounds, double radius) {
    QPainterPath path;
    if (radius > 0) {
        // The radius stops at half the shorter side: a box of 100 by 20 with a radius of 50 gets
        // 10, which makes round ends.
        const double r = std::min(radius, std::min(bounds.width(), bounds.height()) / 2);
        path.addRoundedRect(bounds, r, r);
    } else {
        path.addRect(bounds);
    }
    return path;
}

Qt::Alignment alignmentOf(ui::TextAlignment a) {
    switch (a) {
        case ui::TextAlignment::Center:
            return Qt::AlignHCenter;
        case ui::TextAlignment::Right:
            return Qt::AlignRight;
        // Whatever is neither centred nor right-aligned is drawn from the left.
        default:
            return Qt::AlignLeft;
    }
}

// Fills `rect` (the painter's points) with `color` as whole pixels when it lands on whole
// pixels, and says whether it did. Smoothing changes nothing on such a box, while a smoothed fill
// is rasterized scanline by scanline over the whole box, however little of it the clip lets
// through: a screen's or a map's background cost every line of the window at every frame of an
// animation elsewhere on it. As pixels, only the clipped part is touched.
bool fillWholePixels(QPainter& painter, const QRectF& rect, const QColor& color) {
    const QTransform& device = painter.deviceTransform();
    // The transform types are ordered, so this lets through plain moves and scales. Under a turn
    // or a shear the box is no longer an upright rectangle of pixels, and the caller has to fill
    // it as a smoothed path.
    if (device.type() > QTransform::TxScale) return false;
    const QRectF mapped = device.mapRect(rect).normalized();
    // QRect's corners are inclusive, hence the -1: edges at 10.0 and 20.0 give pixels 10 to 19.
    // The comparisons below add the 1 back.
    const QRect pixels(
        QPoint(int(std::lround(mapped.left())), int(std::lround(mapped.top()))),
        QPoint(int(std::lround(mapped.right())) - 1, int(std::lround(mapped.bottom())) - 1));
    constexpr double kOnPixel = 1e-6;
    // At a scale of 1.5 a left edge at 1 maps to 1.5 and rounds to 2, half a pixel off, so the box
    // is refused. The tolerance only absorbs floating-point error.
    if (std::abs(mapped.left() - pixels.left()) > kOnPixel ||
        std::abs(mapped.top() - pixels.top()) > kOnPixel ||
        std::abs(mapped.right() - (pixels.right() + 1)) > kOnPixel ||
        std::abs(mapped.bottom() - (pixels.bottom() + 1)) > kOnPixel)
        return false;
    // An empty box counts as filled, so that the caller does not go on to the slower fill for
    // nothing.
    if (pixels.isEmpty()) return true;
    const QTransform world = painter.worldTransform();
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    // The box is already in device pixels, so the transform is taken off while it is filled. The
    // clip stays as it was set, and the transform and the smoothing hint are put back afterwards
    // because the caller goes on drawing with them.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(pixels, color);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setWorldTransform(world);
    return true;
}

// A path that is one rectangle, as a rectangle.
std::optional<QRectF> soleRect(const ui::Path& path) {
    // The path has to be one Rect element; a rectangle drawn with four lines is not recognised and
    // takes the general path fill.
    if (path.elements.size() != 1 || path.elements.front().kind != ui::Path::Kind::Rect)
        return std::nullopt;
    return toQRect(path.elements.front().rect);
}

// Where an image of `size` goes in `bounds` for a content mode.
QRectF placeImage(const QSizeF& size, const QRectF& bounds, ui::ContentMode mode) {
    using M = ui::ContentMode;
    // The size is in points, like the bounds. The modes that do not stretch keep it as it is, so
    // the result may reach outside the bounds; cutting it off is left to the painter's clip.
    const double w = size.width(), h = size.height();
    switch (mode) {
        case M::ScaleToFill:
        case M::Redraw:
            return bounds;
        case M::ScaleAspectFit:
        case M::ScaleAspectFill: {
            // An image without width or height has no proportions, and the divisions below would
            // be by zero.
            if (w <= 0 || h <= 0) return bounds;
            const double sx = bounds.width() / w, sy = bounds.height() / h;
            // An image of 100 by 50 in a box of 200 by 200 gives sx 2 and sy 4. Fit takes 2 and
            // yields 200 by 100, starting at y 50; fill takes 4 and yields 400 by 200, starting at
            // x -100.
            const double s = mode == M::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const QSizeF fitted(w * s, h * s);
            return {bounds.center().x() - fitted.width() / 2,
                    bounds.center().y() - fitted.height() / 2, fitted.width(), fitted.height()};
        }
        case M::Center:
            return {bounds.center().x() - w / 2, bounds.center().y() - h / 2, w, h};
        case M::Top:
            return {bounds.center().x() - w / 2, bounds.top(), w, h};
        case M::Bottom:
            return {bounds.center().x() - w / 2, bounds.bottom() - h, w, h};
        case M::Left:
            return {bounds.left(), bounds.center().y() - h / 2, w, h};
        case M::Right:
            return {bounds.right() - w, bounds.center().y() - h / 2, w, h};
    }
    return bounds;
}

// An image stretched by its cap insets: corners kept, edges and middle stretched.
void drawNinePatch(QPainter& painter, const QImage& image, const QRectF& target,
                   const ui::EdgeInsets& caps, double scale) {
    // Source cuts are in image pixels, so the caps, given in points, are multiplied by the image's
    // scale; target cuts are in points. An image 60 pixels wide at scale 2 with caps of 10 on both
    // sides is cut at 0, 20, 40 and 60.
    const double sx[4] = {0, caps.left * scale, image.width() - caps.right * scale,
                          double(image.width())};
    const double sy[4] = {0, caps.top * scale, image.height() - caps.bottom * scale,
                          double(image.height())};
    // Caps wider than the target shrink together, as the phone draws them.
    const double fitX = std::min(1.0, target.width() / std::max(1e-9, caps.left + caps.right));
    // Caps of 10 and 10 in a target 15 high give 0.75, so both come out 7.5 high and no middle is
    // left. The small floor avoids a division by zero when there are no caps.
    const double fitY = std::min(1.0, target.height() / std::max(1e-9, caps.top + caps.bottom));
    double tx[4] = {target.left(), target.left() + caps.left * fitX,
                    target.right() - caps.right * fitX, target.right()};
    double ty[4] = {target.top(), target.top() + caps.top * fitY,
                    target.bottom() - caps.bottom * fitY, target.bottom()};
    // The pieces meet on whole pixels: two pieces meeting inside a pixel each cover only part of
    // it, and what lies below shows through as a thin line (at the scales between whole ones).
    const QTransform& device = painter.deviceTransform();
    // Rounding to pixels makes sense only while edges stay parallel to the pixel grid, and a zero
    // scale could not be divided out again.
    if (device.type() <= QTransform::TxScale && device.m11() != 0 && device.m22() != 0) {
        const auto snap = [](double& at, double scale, double offset) {
            // The edge is taken to device pixels, rounded, and taken back: 10.5 at scale 1.5 with
            // no offset is 15.75, becomes 16, and returns as about 10.667. Neighbouring pieces
            // read the same entry of tx or ty, so they move together.
            at = (std::round(at * scale + offset) - offset) / scale;
        };
        for (double& x : tx) snap(x, device.m11(), device.dx());
        for (double& y : ty) snap(y, device.m22(), device.dy());
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const QRectF src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRectF dst(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            // A cap of zero leaves an empty row or column, and caps that fill the target leave no
            // middle; such pieces are skipped.
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0)
                continue;
            painter.drawImage(dst, image, src);
        }
}

}  // namespace

// Merges boxes that lie close together into their common bounding box, so the result may cover
// pixels that no input box did. Since boxes that touch or overlap are merged as well, the boxes
// returned are disjoint, and renderRegion does not paint a pixel twice.
std::vector<QRect> ViewPainter::joinNear(std::vector<QRect> boxes) {
    constexpr int kNear = 8;
    constexpr std::size_t kMostBoxes = 64;
    std::erase_if(boxes, [](const QRect& box) { return box.isEmpty(); });
    // The search below compares pairs and starts over after a join, so its cost climbs steeply
    // with the count; past the limit one box around everything is used.
    if (boxes.size() > kMostBoxes) {
        QRect all;
        for (const QRect& box : boxes) all |= box;
        return {all};
    }
    // A join ends both inner loops and the search starts again, because the grown box may now
    // reach one that was compared before. Every join removes a box, so this comes to an end. Boxes
    // covering columns 0 to 9 and 17 to 26 join, while a second box starting at 18 would stay
    // apart.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < boxes.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !joined; ++j)
                if (boxes[i].adjusted(-kNear, -kNear, kNear, kNear).intersects(boxes[j])) {
                    boxes[i] |= boxes[j];
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
    return boxes;
}

// The view's own corner goes to the painter's origin, whatever its frame's position. frame_ goes
// up before painting so that cache entries used in this pass carry its number. It counts passes,
// not pictures: renderRegion with five boxes adds five.
void ViewPainter::paint(QPainter& painter, ui::View& view) {
    ++frame_;
    paintView(painter, view, true);
    // Text and drawings of views that were not painted for a while (gone, or hidden) are let go.
    if (frame_ % 64 == 0) {
        // The sweep runs on every 64th pass, so an entry outlives the limit a little: one last
        // used in pass 10 is 54 old at pass 64 and stays, then goes at pass 128.
        std::erase_if(texts_, [&](const auto& e) { return frame_ - e.second.usedInFrame > 64; });
        std::erase_if(drawingExtents_,
                      [&](const auto& e) { return frame_ - e.second.usedInFrame > 64; });
    }
}

// Returns the kept layout for a view and slot, and makes it again when an input differs. The
// reference holds until the same slot is asked for with other inputs or the entry is swept out, so
// use it at once. The base colour is not among the inputs, as it is given when drawing; colours in
// the runs are.
const TextLayout& ViewPainter::layoutFor(const ui::View& view, int slot, const std::string& text,
                                         double size, bool bold, double width, int lines,
                                         std::vector<TextLayout::Run> runs, bool ellipsis) {
    // A view may show more than one text (a field's text and its placeholder): `slot` tells them
    // apart.
    CachedText& cached = texts_[reinterpret_cast<const char*>(&view) + slot];
    // Stamped on a hit as well, otherwise a text that stays the same would be swept out while
    // still on screen.
    cached.usedInFrame = frame_;
    // A layout made on a thread that has ended draws with closed font faces: it is made again.
    if (!cached.layout || cached.layout->threadEnded() || cached.text != text ||
        cached.size != size || cached.bold != bold || cached.width != width ||
        cached.lines != lines || cached.ellipsis != ellipsis || cached.runs != runs) {
        cached.layout = std::make_unique<TextLayout>(QString::fromStdString(text), size, bold,
                                                     width, lines, runs, ellipsis);
        cached.text = text;
        cached.size = size;
        cached.bold = bold;
        cached.width = width;
        cached.lines = lines;
        cached.ellipsis = ellipsis;
        // Moved last, after the runs were compared and handed to the new layout.
        cached.runs = std::move(runs);
    }
    return *cached.layout;
}

// Unlike paint, this puts the view at its frame's position in the painter's coordinates. It
// neither advances frame_ nor sweeps the caches.
void ViewPainter::paintInPlace(QPainter& painter, ui::View& view) {
    paintView(painter, view, false);
}

QImage ViewPainter::render(ui::View& view, double scale, const QColor& background) {
    QImage image;
    renderInto(image, view, scale, background);
    return image;
}

// Repaints part of a picture that already holds an earlier frame, and returns the pixels it
// painted. That can be more than was asked: near boxes are joined, and an image of the wrong size
// or format is drawn anew as a whole. An empty result means that the image was left alone.
QRegion ViewPainter::renderRegion(QImage& image, ui::View& view, double scale,
                                  const QRegion& region, const std::vector<Subtree>* subtrees,
                                  const QColor& background) {
    const QSize pixels = pictureSize(view, scale);
    if (image.size() != pixels || !isPaintableFormat(image.format())) {
        renderInto(image, view, scale, background);
        return QRegion(image.rect());
    }
    const QRegion clip = region.intersected(image.rect());
    if (clip.isEmpty()) return clip;
    prepareTarget(image);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    QRegion painted;
    // A pass a box: a box clip takes the painter's quick paths, and a small one is filled on
    // this thread instead of being split among Qt's worker threads.
    for (const QRect& box : joinNear({clip.begin(), clip.end()})) {
        const QRegion boxRegion(box);
        // The box and the background fill are in pixels, so the scale of the previous pass is
        // taken off first and put on again after them. setClipRect replaces the clip of the
        // previous box instead of narrowing it.
        painter.resetTransform();
        painter.setClipRect(box);
        painter.fillRect(box, background);
        painter.scale(scale, scale);
        // region_ points to a local of this pass, so it is set for each box and must be null again
        // once the loop is over; a later full paint would otherwise test against a region that is
        // gone.
        region_ = &boxRegion;
        // Set again for each box because paintView moves through the list as it goes and gives it
        // up when the tree does not match.
        subtrees_ = subtrees && !subtrees->empty() ? subtrees : nullptr;
        nextSubtree_ = 0;
        paint(painter, view);
        painted += box;
    }
    region_ = nullptr;
    subtrees_ = nullptr;
    painter.end();
    return painted;
}

// Draws the whole view. An image that already has the right size and format keeps its buffer, so a
// caller that passes the same one for each frame saves the allocation.
void ViewPainter::renderInto(QImage& image, ui::View& view, double scale,
                             const QColor& background) {
    const QSize pixels = pictureSize(view, scale);
    if (image.size() != pixels || !isPaintableFormat(image.format()))
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    prepareTarget(image);
    // The fill replaces every old pixel, alpha included, so nothing of an earlier frame remains in
    // a reused image.
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paint(painter, view);
    painter.end();
}

// The one place where points become a picture's size, so that renderRegion's comparison agrees
// with what renderInto made. 100.5 points at scale 1.5 give 151 pixels; a view without extent gets
// 1, since an image of size zero could not be painted on.
QSize ViewPainter::pictureSize(const ui::View& view, double scale) {
    const ui::Rect frame = view.presentationFrame();
    return {std::max(1, int(std::lround(frame.width() * scale))),
            std::max(1, int(std::lround(frame.height() * scale)))};
}

// Has to run before a painter is opened on the image. At 72 dots an inch, rounded to 2835 a metre,
// a font's point is one pixel before scaling, as TextLayout measures it; another density would
// draw text at another size than measured. A pixel ratio other than 1 would scale the drawing a
// second time.
void ViewPainter::prepareTarget(QImage& image) {
    const int dotsPerMeter = qRound(72 / 0.0254);
    // The values are set only where they differ, as changing them can make an image that shares
    // its data take a copy.
    if (image.dotsPerMeterX() != dotsPerMeter) image.setDotsPerMeterX(dotsPerMeter);
    if (image.dotsPerMeterY() != dotsPerMeter) image.setDotsPerMeterY(dotsPerMeter);
    if (image.devicePixelRatio() != 1) image.setDevicePixelRatio(1);
}

bool ViewPainter::isPaintableFormat(QImage::Format format) {
    // Opaque frames: Qt's window buffer is often the one without alpha.
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
}

// Maps a view's own coordinates to its parent's, or to its own frame's corner when atFrameOrigin
// is set.
QTransform ViewPainter::placement(const ui::View& view, bool atFrameOrigin) {
    const ui::Rect frame = view.presentationFrame();
    QTransform placed;
    if (!atFrameOrigin) placed.translate(frame.x(), frame.y());
    const ui::AffineTransform t = view.presentationTransform();
    if (!t.isIdentity()) {
        // A view turns and scales around its centre.
        const QPointF centre(frame.width() / 2, frame.height() / 2);
        placed.translate(centre.x(), centre.y());
        // In a QTransform product the left factor acts first, so a point is moved to the centre,
        // transformed, moved back and then moved to the frame. With a frame of 100 by 50 at (10,
        // 20) and a scale of 2, the corner (0, 0) lands on (-40, -5) and the centre on (60, 45).
        placed = QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty) * placed;
        placed.translate(-centre.x(), -centre.y());
    }
    return placed;
}

// The box, in the view's coordinates, that holds what the view draws itself, without its subviews.
// paintView skips the drawing when this box misses the region, so a box that is too small leaves
// old pixels on screen, while one too large only costs time. Whatever is drawn further out has to
// be added here as well.
QRectF ViewPainter::ownExtent(ui::View& view) {
    const ui::Rect frame = view.presentationFrame();
    const QRectF bounds(0, 0, frame.width(), frame.height());
    QRectF extent = bounds;
    const ui::Layer& layer = view.layer();
    if (layer.shadowOpacity > 0) {
        const QRectF source = layer.shadowPath ? toQPath(*layer.shadowPath).boundingRect() : bounds;
        // The widest outline in paintShadow reaches shadowRadius beyond the source; the extra
        // point leaves room for smoothed edges.
        const double spread = layer.shadowRadius + 1;
        extent |= source.translated(layer.shadowOffset.width, layer.shadowOffset.height)
                      .adjusted(-spread, -spread, spread, spread);
    }
    if (dynamic_cast<ui::NavigationBar*>(&view)) {
        // The bar's colour runs up under the status bar.
        const double up = std::clamp(frame.y(), 0.0, 20.0);
        // Must match the strip that paintBackground fills: a bar at y 44 reaches 20 up, one at y 8
        // reaches 8 up.
        extent |= bounds.adjusted(0, -up, 0, 0);
    }
    // Content drawn inside a clipping box stays in it; a shadow lies outside anyway.
    const bool clipped = view.clipsToBounds();
    if (auto* label = dynamic_cast<ui::Label*>(&view); label && !clipped) {
        if (!label->text().empty()) {
            const TextLayout& layout = labelLayout(*label, bounds);
            // The whole excess is added on both sides, since the alignment decides which side it
            // runs over. The height is halved because the block is centred: text 36 high in a box
            // of 20 stands out by 8 above and 8 below.
            const double wider = std::max(0.0, layout.width() - bounds.width());
            const double taller = std::max(0.0, layout.height() - bounds.height()) / 2;
            // Glyphs may reach a little past their line.
            const double overhang = label->font().size * 0.3;
            extent |= bounds.adjusted(-wider - overhang, -taller - overhang, wider + overhang,
                                      taller + overhang);
        }
    } else if (auto* imageView = dynamic_cast<ui::ImageView*>(&view); imageView && !clipped) {
        // Fill and the modes that keep an image's size can place it well past the bounds.
        if (auto image = imageView->displayedImage())
            extent |= placeImage(QSizeF(image->size().width, image->size().height), bounds,
                                 imageView->contentMode());
    }
    if (view.drawsItself() && !clipped) extent |= displayListExtent(view);
    return extent;
}

// The box around everything a view's display list draws, kept while the view's change stamp and
// the number of operations stay the same. A stamp of 0 is not accepted as a match, so such a view
// is measured each time.
QRectF ViewPainter::displayListExtent(ui::View& view) {
    const ui::DisplayList& ops = view.displayList();
    CachedExtent& cached = drawingExtents_[&view];
    cached.usedInFrame = frame_;
    if (cached.stamp == view.changeStamp() && cached.ops == ops.size() && cached.stamp != 0)
        return cached.box;
    QRectF box;
    for (const ui::DrawOp& op : ops) {
        switch (op.kind) {
            case ui::DrawOp::Kind::Fill:
                // The box of the control points contains the path and is cheaper to work out than
                // the exact bounds.
                box |= toQPath(op.path).controlPointRect();
                break;
            case ui::DrawOp::Kind::Stroke: {
                const double half = op.lineWidth / 2 + 1;  // a mitred corner reaches further
                box |= toQPath(op.path).controlPointRect().adjusted(-half, -half, half, half);
                break;
            }
            case ui::DrawOp::Kind::Clear:
            case ui::DrawOp::Kind::Image:
                box |= toQRect(op.rect);
                break;
            // Saving, restoring and clipping draw nothing. Clips are not taken into account, so
            // the box may be larger than what becomes visible.
            default:
                break;
        }
    }
    cached.stamp = view.changeStamp();
    cached.ops = ops.size();
    cached.box = box;
    return box;
}

// Hidden and fully transparent views return with their whole subtree, before the list of subtrees
// is looked at, because the list leaves them out too.
void ViewPainter::paintView(QPainter& painter, ui::View& view, bool atFrameOrigin) {
    if (view.isHidden()) return;
    const double alpha = view.presentationAlpha();
    if (alpha <= 0.001) return;
    if (subtrees_) {
        // The list gives the views in the order they are painted here, visible ones only.
        const std::vector<Subtree>& list = *subtrees_;
        if (nextSubtree_ < list.size() && list[nextSubtree_].view == &view) {
            const Subtree& subtree = list[nextSubtree_];
            // region_ is set whenever subtrees_ is. If the box misses the region, the view and all
            // below it are passed over, and the position jumps to the entry after the subtree:
            // from entry 3 with an end of 9, the next view compared is entry 9.
            if (!region_->intersects(subtree.box)) {
                nextSubtree_ = subtree.end;
                return;
            }
            ++nextSubtree_;
        } else {
            // This lasts for the rest of the pass. Only the quick skipping is lost, as the region
            // test on each view's own extent below still applies.
            subtrees_ = nullptr;  // another tree than the one listed: every view is looked at
        }
    }
    const ui::Rect frame = view.presentationFrame();
    const QRectF bounds(0, 0, frame.width(), frame.height());

    painter.save();
    painter.setTransform(placement(view, atFrameOrigin), true);
    // setOpacity replaces the painter's value, so the parent's is multiplied in: a
    // half-transparent view inside another one is drawn at 0.25.
    painter.setOpacity(painter.opacity() * std::min(1.0, alpha));
    // Outside the region being repainted, a view's own drawing is passed over; its subviews
    // may still reach into the region.
    const bool ownDrawing =
        !region_ ||
        region_->intersects(painter.deviceTransform().mapRect(ownExtent(view)).toAlignedRect());
    const QPainterPath shape = boxShape(bounds, view.layer().cornerRadius);
    if (ownDrawing) {
        ++viewsPainted_;
        // The shadow comes before paintBody sets its clip, which would cut it off, as it lies
        // mostly outside the bounds.
        paintShadow(painter, view, shape);
    }
    paintBody(painter, view, bounds, shape, ownDrawing);
    // Drawn once paintBody has restored the painter, so neither the view's clip nor its scroll
    // offset applies.
    if (ownDrawing) paintBorder(painter, view, bounds);
    painter.restore();
}

// Draws from bottom to top: background, the content of the known kinds of view, the external
// picture, the display list, then the subviews.
void ViewPainter::paintBody(QPainter& painter, ui::View& view, const QRectF& bounds,
                            const QPainterPath& shape, bool ownDrawing) {
    painter.save();
    if (ownDrawing) paintBackground(painter, view, bounds, shape);
    // The clip comes after the background, so that a navigation bar's strip above its bounds is
    // kept. It is set even when the view's own drawing is skipped, because the subviews need it.
    if (view.clipsToBounds()) painter.setClipPath(shape, Qt::IntersectClip);

    if (!ownDrawing) {
        // Only the subviews.
    } else if (auto* label = dynamic_cast<ui::Label*>(&view)) {
        paintLabel(painter, *label, bounds);
    } else if (auto* imageView = dynamic_cast<ui::ImageView*>(&view)) {
        paintImageView(painter, *imageView, bounds);
    } else if (auto* dots = dynamic_cast<ui::PageControl*>(&view)) {
        paintPageControl(painter, *dots);
    } else if (auto* field = dynamic_cast<ui::TextField*>(&view)) {
        paintTextField(painter, *field, bounds);
    } else if (auto* button = dynamic_cast<ui::Button*>(&view)) {
        if (auto background = button->currentBackgroundImage())
            paintImage(painter, background, bounds, ui::ContentMode::ScaleToFill, view);
    }
    // external_ may be unset, or give no picture or an empty one for a view. A picture is
    // stretched over the bounds, above the built-in content and beneath the subviews.
    if (external_ && ownDrawing)
        if (const QImage* content = external_(view); content && !content->isNull())
            painter.drawImage(bounds, *content);
    if (view.drawsItself() && ownDrawing) paintDisplayList(painter, view, bounds);

    // Subviews sit in the bounds' coordinates: the bounds' origin is the scroll offset.
    const ui::Rect viewBounds = view.bounds();
    // With the bounds scrolled to y 100, a subview whose frame starts at y 120 appears at 20. The
    // view's own content above is drawn before this shift.
    painter.translate(-viewBounds.x(), -viewBounds.y());
    // A copy: painting never changes the tree, but a subview's list may be remade while drawn.
    const auto subviews = view.subviews();
    // Later subviews cover earlier ones, and this order must match the list that renderRegion is
    // given.
    for (const auto& subview : subviews) paintView(painter, *subview, false);
    painter.restore();
}

void ViewPainter::paintShadow(QPainter& painter, const ui::View& view, const QPainterPath& shape) {
    const ui::Layer& layer = view.layer();
    if (layer.shadowOpacity <= 0) return;
    const QPainterPath source = layer.shadowPath ? toQPath(*layer.shadowPath) : shape;
    QColor color = toQColor(layer.shadowColor);
    // Opacities above 1 count as 1.
    const double baseAlpha = color.alphaF() * std::min(1.0, layer.shadowOpacity);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.translate(layer.shadowOffset.width, layer.shadowOffset.height);
    // A soft edge from a few widening outlines, light enough to need no blur pass.
    const int steps = std::max(1, int(std::ceil(layer.shadowRadius)));
    // The widest outline goes first. A radius of 3 gives 3 steps with stroke widths 6, 4 and 2,
    // which reach 3, 2 and 1 beyond the shape, and the shape itself is filled at the end.
    for (int i = steps; i >= 1; --i) {
        QPainterPathStroker stroker;
        stroker.setWidth(2.0 * i * layer.shadowRadius / steps);
        stroker.setJoinStyle(Qt::RoundJoin);
        // A stroke alone is a band along the edge; joined with the source it covers the inside
        // too, so the layers add up there and thin out towards the rim.
        const QPainterPath ring = stroker.createStroke(source).united(source);
        // The alpha is shared among the outlines and the final fill. With 0.4 and 3 steps, four
        // layers of 0.1 lie over each other inside the shape and come to about 0.34, a little
        // under the full value.
        color.setAlphaF(static_cast<float>(baseAlpha / (steps + 1)));
        painter.fillPath(ring, color);
    }
    color.setAlphaF(static_cast<float>(baseAlpha / (steps + 1)));
    painter.fillPath(source, color);
    painter.restore();
}

void ViewPainter::paintBackground(QPainter& painter, ui::View& view, const QRectF& bounds,
                                  const QPainterPath& shape) {
    std::optional<ui::Color> background = view.presentationBackgroundColor();
    if (auto* bar = dynamic_cast<ui::NavigationBar*>(&view)) {
        // The bar's colour runs up under the status bar, as on the phone.
        const ui::Color tint =
            bar->barTintColor().value_or(ui::Color::gray(0.97, bar->isTranslucent() ? 0.96 : 1.0));
        const double up = std::clamp(view.presentationFrame().y(), 0.0, 20.0);
        painter.fillRect(
            QRectF(bounds.left(), bounds.top() - up, bounds.width(), bounds.height() + up),
            toQColor(tint));
        // A hairline of half a point along the bottom edge, inside the bounds.
        painter.fillRect(QRectF(bounds.left(), bounds.bottom() - 0.5, bounds.width(), 0.5),
                         QColor(0, 0, 0, 76));
    }
    // A navigation bar comes through here as well, so a background colour set on it is laid over
    // its tint.
    if (!background || background->isClear()) return;
    const QColor color = toQColor(*background);
    // Rounded corners need the smoothed path. A square box off the pixel grid, or turned, is
    // refused by fillWholePixels and falls through to the path too.
    if (view.layer().cornerRadius <= 0 && fillWholePixels(painter, bounds, color)) return;
    painter.fillPath(shape, color);
}

void ViewPainter::paintLabel(QPainter& painter, const ui::Label& label, const QRectF& bounds) {
    if (label.text().empty()) return;
    labelLayout(label, bounds)
        .draw(painter, bounds, alignmentOf(label.textAlignment()), toQColor(label.textColor()));
}

// Collects everything that decides a label's layout. labelLayout and cutsText both start from it,
// so the question whether text is cut gets the answer that painting shows.
ViewPainter::LabelText ViewPainter::labelText(const ui::Label& label, double width) {
    LabelText out;
    out.text = QString::fromStdString(label.text());
    out.size = label.font().size;
    out.bold = label.font().isBold();
    out.width = width;
    out.lines = label.numberOfLines();
    // The three truncating modes look alike, since TextLayout puts its mark at the end of the last
    // line; in the other modes text that does not fit is clipped.
    out.ellipsis = label.lineBreakMode() == ui::LineBreakMode::TruncateTail ||
                   label.lineBreakMode() == ui::LineBreakMode::TruncateMiddle ||
                   label.lineBreakMode() == ui::LineBreakMode::TruncateHead;
    for (const auto& run : label.runs()) {
        TextLayout::Run r;
        r.start = static_cast<int>(run.location);
        r.length = static_cast<int>(run.length);
        // What a run leaves unset stays empty here, so the label's own colour, size and weight
        // hold for it.
        if (run.color) r.color = toQColor(*run.color);
        if (run.font) {
            r.size = run.font->size;
            r.bold = run.font->isBold();
        }
        out.runs.push_back(r);
    }
    return out;
}

// Shrinking applies to labels of exactly one line; with more lines or no limit the text wraps at
// its full size.
bool ViewPainter::shrinks(const ui::Label& label, const LabelText& t) {
    return label.adjustsFontSizeToFitWidth() && t.lines == 1 && !t.text.isEmpty();
}

// A label that shrinks to fit goes down to half its size. Advances do not scale evenly with the
// size (a fractional size comes out a little wider than the proportion says), so the size worked
// out from the natural width is checked, and brought down until the text fits whole.
double ViewPainter::fittedSize(const LabelText& t) {
    // The natural width: one line with no limit, so nothing is wrapped or cut.
    const auto widthAt = [&](double size) {
        return TextLayout(t.text, size, t.bold, TextLayout::kUnbounded, 1, t.runs).width();
    };
    const auto fitsAt = [&](double size) {
        return !TextLayout(t.text, size, t.bold, t.width, 1, t.runs, t.ellipsis).isCut();
    };
    const double natural = widthAt(t.size);
    // Text without width has nothing to fit, and the natural width is divided by below.
    if (natural <= 0 || fitsAt(t.size)) return t.size;
    const double smallest = t.size * 0.5;
    // At size 20 with a natural width of 100 and room for 90, the first guess is 18. The floor
    // here is 10.
    double size = std::max(smallest, t.size * t.width / natural);
    // A try lowers the size by at least one hundredth of the full size, so 50 tries are enough to
    // cross from full to half size. At the floor the loop stops even if the text still does not
    // fit, and the layout then cuts it.
    for (int tries = 0; tries < 50 && size > smallest && !fitsAt(size); ++tries)
        size = std::max(smallest, std::min(size * t.width / std::max(t.width, widthAt(size)),
                                           size - 0.01 * t.size));
    return size;
}

// For a label, slot 1 of the text cache holds the fitted size with the inputs it was worked out
// from, and slot 0 holds the layout that is drawn. Finding the size takes several trial layouts,
// which is why it is kept.
const TextLayout& ViewPainter::labelLayout(const ui::Label& label, const QRectF& bounds) {
    LabelText t = labelText(label, bounds.width());
    if (shrinks(label, t)) {
        // Worked out again only when the text or its box changes, not at every frame.
        CachedText& fit = texts_[reinterpret_cast<const char*>(&label) + 1];
        fit.usedInFrame = frame_;
        if (!fit.fittedSize || fit.text != label.text() || fit.size != t.size ||
            fit.bold != t.bold || fit.width != t.width || fit.ellipsis != t.ellipsis ||
            fit.runs != t.runs) {
            fit.text = label.text();
            fit.size = t.size;
            fit.bold = t.bold;
            fit.width = t.width;
            fit.ellipsis = t.ellipsis;
            fit.runs = t.runs;
            fit.fittedSize = fittedSize(t);
        }
        // The layout below is asked for at the shrunk size, so its entry is compared by that size
        // and not by the label's own.
        t.size = *fit.fittedSize;
    }
    return layoutFor(label, 0, label.text(), t.size, t.bold, t.width, t.lines, std::move(t.runs),
                     t.ellipsis);
}

// Lays the text out afresh and leaves the cache alone, so asking about another width does not
// throw out the layout kept for painting.
bool ViewPainter::cutsText(const ui::Label& label, double width) {
    if (label.text().empty()) return false;
    LabelText t = labelText(label, width);
    if (shrinks(label, t)) t.size = fittedSize(t);
    return TextLayout(t.text, t.size, t.bold, t.width, t.lines, t.runs, t.ellipsis).isCut();
}

void ViewPainter::paintTextField(QPainter& painter, const ui::TextField& field,
                                 const QRectF& bounds) {
    using Border = ui::TextField::BorderStyle;
    painter.save();
    switch (field.borderStyle()) {
        case Border::RoundedRect:
            painter.setPen(QPen(QColor(0, 0, 0, 51), 0.5));
            painter.setBrush(Qt::white);
            // A pen is centred on its path, so the path is moved in by half the pen's width, 0.25
            // here and 0.5 for the 1 point borders below, to keep the line inside the bounds.
            painter.drawRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
            break;
        case Border::Line:
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        case Border::Bezel:
            painter.setPen(QPen(QColor(128, 128, 128), 1));
            painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        case Border::None:
            break;
    }
    painter.restore();

    const QRectF area = toQRect(field.textRect());
    // The field's real text decides whether the placeholder shows, while the text drawn is the
    // displayed one.
    const bool placeholder = field.text().empty();
    const std::string text = placeholder ? field.placeholder() : field.displayedText();
    const ui::Font& font = field.font();
    const QColor color = toQColor(placeholder ? field.placeholderColor() : field.textColor());
    Qt::Alignment alignment = alignmentOf(field.textAlignment());
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    double caretX = area.left();
    if (!text.empty()) {
        // The text and the placeholder have slots of their own, so switching between them does not
        // remake a layout. The width is unbounded: a long text stays on one line and is cut by the
        // painter's clip.
        const TextLayout& layout = layoutFor(field, placeholder ? 1 : 0, text, font.size,
                                             font.isBold(), TextLayout::kUnbounded, 1, {}, false);
        // While typing, a text longer than the field shows its end, where the caret is.
        if (field.isEditing() && !placeholder && layout.width() > area.width())
            alignment = Qt::AlignRight;
        layout.draw(painter, area, alignment, color);
        if (!placeholder) {
            // The caret stands at the end of the text: in an area from 0 to 100, a centred text 40
            // wide puts it at 50 + 20 = 70.
            if (alignment & Qt::AlignRight)
                caretX = area.right();
            else if (alignment & Qt::AlignHCenter)
                caretX = area.center().x() + layout.width() / 2;
            else
                caretX = area.left() + layout.width();
        }
    } else if (alignment & Qt::AlignHCenter) {
        caretX = area.center().x();
    } else if (alignment & Qt::AlignRight) {
        caretX = area.right();
    }
    if (field.isEditing()) {
        const double h = TextLayout::lineHeight(font.size);
        const double top = area.center().y() - h / 2;
        // The caret is 2 wide and is held that far from the right edge; at the edge itself, where
        // right-aligned or overlong text puts it, the clip would hide it.
        painter.fillRect(QRectF(std::min(caretX, area.right() - 2), top, 2, h),
                         toQColor(field.tintColor()));
    }
    painter.restore();
}

void ViewPainter::paintPageControl(QPainter& painter, const ui::PageControl& control) {
    if (!control.showsDots()) return;
    const auto dots = control.dotRects();
    painter.save();
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // If the current page has no dot, all dots get the ordinary tint.
        const bool current = static_cast<int>(i) == control.currentPage();
        painter.setBrush(toQColor(current ? control.currentPageIndicatorTintColor()
                                          : control.pageIndicatorTintColor()));
        painter.drawEllipse(toQRect(dots[i]));
    }
    painter.restore();
}

void ViewPainter::paintImageView(QPainter& painter, ui::ImageView& imageView,
                                 const QRectF& bounds) {
    if (auto image = imageView.displayedImage())
        paintImage(painter, image, bounds, imageView.contentMode(), imageView);
}

// Draws an image in points, whatever its pixel size. The caller makes sure that the image is not
// null. A template image is recoloured with the tint of tintSource, which for a display list is
// the view that owns the list.
void ViewPainter::paintImage(QPainter& painter, const ui::ImagePtr& image, const QRectF& bounds,
                             ui::ContentMode mode, const ui::View& tintSource) {
    const QImage& pixels = image->isTemplate()
                               ? images_.tinted(image, toQColor(tintSource.tintColor()))
                               : images_.image(image);
    if (pixels.isNull()) return;
    const ui::Size size = image->size();
    const ui::EdgeInsets caps = image->capInsets();
    const bool stretched = mode == ui::ContentMode::ScaleToFill || mode == ui::ContentMode::Redraw;
    // Cap insets matter only when an image is stretched to the bounds; the other modes draw it in
    // one piece.
    if (stretched && caps != ui::EdgeInsets{}) {
        drawNinePatch(painter, pixels, bounds, caps, image->scale());
        return;
    }
    painter.drawImage(placeImage(QSizeF(size.width, size.height), bounds, mode), pixels);
}

void ViewPainter::paintDisplayList(QPainter& painter, ui::View& view, const QRectF& bounds) {
    const ui::DisplayList& ops = view.displayList();
    if (ops.empty()) return;
    // The extra layer costs an image the size of the view at every paint, so a list without a
    // Clear draws straight on the given painter.
    const bool clears = std::any_of(ops.begin(), ops.end(), [](const ui::DrawOp& op) {
        return op.kind == ui::DrawOp::Kind::Clear;
    });
    // Clearing makes the view's own pixels transparent, so a list that clears is drawn on a layer
    // of its own and laid over what is below.
    QImage layer;
    QPainter layerPainter;
    QPainter* target = &painter;
    if (clears) {
        // The length of a horizontal unit after the transform, so that a turned view still gets a
        // sharp layer: at scale 2 turned by 30 degrees, m11 is 1.73 and m12 is 1, which gives 2.
        const double scale =
            painter.deviceTransform().m11() != 0
                ? std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12())
                : 1;
        layer = QImage(std::max(1, int(std::ceil(bounds.width() * scale))),
                       std::max(1, int(std::ceil(bounds.height() * scale))),
                       QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        layerPainter.begin(&layer);
        // A new painter starts without these hints, and the drawing would be less smooth than on
        // the main painter. Its opacity starts at 1, so the view's opacity counts once, when the
        // layer is laid down.
        layerPainter.setRenderHints(painter.renderHints());
        layerPainter.scale(scale, scale);
        target = &layerPainter;
    }
    QPainter& p = *target;
    // Counts the list's own saves that are still open.
    int depth = 0;
    p.save();
    for (const ui::DrawOp& op : ops) {
        switch (op.kind) {
            case ui::DrawOp::Kind::Save:
                p.save();
                ++depth;
                break;
            case ui::DrawOp::Kind::Restore:
                // A Restore without a matching Save is ignored, as it would otherwise take back
                // the state saved just before the loop and, after that, the state that paintView
                // relies on.
                if (depth > 0) {
                    p.restore();
                    --depth;
                }
                break;
            case ui::DrawOp::Kind::Clip:
                p.setClipPath(toQPath(op.path), Qt::IntersectClip);
                break;
            case ui::DrawOp::Kind::Fill:
                // The quick fill works for a single rectangle on whole pixels; everything else is
                // filled as a smoothed path.
                if (const auto rect = soleRect(op.path);
                    !rect || !fillWholePixels(p, *rect, toQColor(op.color)))
                    p.fillPath(toQPath(op.path), toQColor(op.color));
                break;
            case ui::DrawOp::Kind::Stroke: {
                QPen pen(toQColor(op.color), op.lineWidth);
                pen.setJoinStyle(Qt::MiterJoin);
                pen.setCapStyle(Qt::FlatCap);  // a stroke stops at its end point
                p.strokePath(toQPath(op.path), pen);
                break;
            }
            case ui::DrawOp::Kind::Clear: {
                // Saved around the operation so that the clearing mode does not carry over to the
                // operations after it. A clip set by the list still limits what is cleared.
                p.save();
                p.setCompositionMode(QPainter::CompositionMode_Clear);
                p.fillRect(toQRect(op.rect), Qt::transparent);
                p.restore();
                break;
            }
            case ui::DrawOp::Kind::Image:
                if (op.image)
                    paintImage(p, op.image, toQRect(op.rect), ui::ContentMode::ScaleToFill, view);
                break;
        }
    }
    while (depth-- > 0) p.restore();
    // Matches the save before the loop, once the saves that the list left open have been undone.
    p.restore();
    if (clears) {
        // The painter has to let go of the layer before the layer is drawn as an image.
        layerPainter.end();
        painter.drawImage(bounds, layer);
    }
}

void ViewPainter::paintBorder(QPainter& painter, const ui::View& view, const QRectF& bounds) {
    const ui::Layer& layer = view.layer();
    if (layer.borderWidth <= 0 || layer.borderColor.isClear()) return;
    // The border lies inside the bounds, above the subviews.
    const double w = layer.borderWidth;
    // The stroke runs along the middle of the border, so the path is moved in by half its width
    // and its radius is reduced as much: with a corner radius of 10 and a width of 4 the path gets
    // 8, and the outer edge comes out at 10 like the background. The radius stops at 0 for borders
    // thicker than the corner.
    const QRectF inner = bounds.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    painter.save();
    painter.setPen(QPen(toQColor(layer.borderColor), w));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(boxShape(inner, std::max(0.0, layer.cornerRadius - w / 2)));
    painter.restore();
}

}  // namespace host
