#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/ImageCache.h"
#include "host/TextLayout.h"
#include "platform/ui/View.h"

class QPainter;

namespace ui {
class Label;
class ImageView;
class Button;
class NavigationBar;
class PageControl;
class TextField;
}  // namespace ui

namespace host {

// Paints a view tree as the phone would show it: backgrounds, rounded corners, borders and
// shadows, transforms and alpha (their in-between values while animations run), clipping,
// scroll offsets, text, images in their content modes (stretched by their cap insets, template
// images in the tint colour) and the display lists of views that draw themselves. The same
// painter serves the window and pictures, so a picture is what the window shows.
//
// The painter works in points: the caller scales the QPainter to the device.
class ViewPainter {
  public:
    // Content that lives outside the tree (a real web page): drawn in the view's bounds when
    // given, e.g. a snapshot of the page while an alert covers it.
    using ExternalContent = std::function<const QImage*(ui::View& view)>;

    void setExternalContent(ExternalContent provider) { external_ = std::move(provider); }

    // Paints `view` with its subviews, its frame's origin at the painter's origin.
    void paint(QPainter& painter, ui::View& view);
    // Paints `view` at its frame's place in the painter's coordinates (as a subview is drawn).
    void paintInPlace(QPainter& painter, ui::View& view);

    // Where a view draws with its subviews (pixels of the picture), listed in painting order
    // (visible views only): `end` is the place in the list after its last subview.
    struct Subtree {
        const ui::View* view = nullptr;
        QRect box;
        std::size_t end = 0;
    };

    // Paints again only the views whose own drawing meets `region` (pixels of `image`), clipped
    // to it: `image` keeps the rest of the last frame. A window repaints what changed this way.
    // With `subtrees` (of the tree as it is now), views whose whole subtree lies outside are
    // passed over without a look. Gives the pixels painted: all of them when `image` had to be
    // made anew.
    QRegion renderRegion(QImage& image, ui::View& view, double scale, const QRegion& region,
                         const std::vector<Subtree>* subtrees = nullptr,
                         const QColor& background = Qt::white);

    // How a view sits in its superview's content (in points): moved to its frame's place unless
    // `atFrameOrigin`, turned and scaled around its centre by its transform as shown now.
    static QTransform placement(const ui::View& view, bool atFrameOrigin);
    // What the view's own drawing (not its subviews') may cover, in its own points: its bounds,
    // its shadow, and an image, text or drawing that spills over them.
    QRectF ownExtent(ui::View& view);

    // The boxes with those that touch or nearly touch joined into one: fewer, larger passes.
    static std::vector<QRect> joinNear(std::vector<QRect> boxes);

    // How many views had their own drawing painted so far (views outside a repainted region
    // are passed over and not counted).
    std::uint64_t viewsPainted() const { return viewsPainted_; }

    // The size in pixels of a picture of `view` at `scale` pixels a point.
    static QSize pictureSize(const ui::View& view, double scale);
    // Readies an image for painting: fonts are sized for 72 dots an inch (a point is a pixel
    // before the scale), and the painter works in the image's pixels.
    static void prepareTarget(QImage& image);
    // Whether frames can be painted into an image of this format as they are.
    static bool isPaintableFormat(QImage::Format format);

    // A picture of `view` and its subviews at `scale` pixels a point, on `background`.
    QImage render(ui::View& view, double scale, const QColor& background = Qt::white);
    // The same into `image`, which is kept when its size fits: a window painting frame after
    // frame reuses one picture instead of making (and faulting in) a new one each time.
    void renderInto(QImage& image, ui::View& view, double scale,
                    const QColor& background = Qt::white);

    ImageCache& images() { return images_; }

    // Whether the label's text, painted in a box `width` points wide, loses a part (cut to its
    // lines with "…", or clipped), after any shrinking to fit.
    static bool cutsText(const ui::Label& label, double width);

  private:
    void paintView(QPainter& painter, ui::View& view, bool atFrameOrigin);
    void paintBody(QPainter& painter, ui::View& view, const QRectF& bounds,
                   const QPainterPath& shape, bool ownDrawing);
    void paintShadow(QPainter& painter, const ui::View& view, const QPainterPath& shape);
    void paintBackground(QPainter& painter, ui::View& view, const QRectF& bounds,
                         const QPainterPath& shape);
    void paintLabel(QPainter& painter, const ui::Label& label, const QRectF& bounds);
    // How a label's text is laid out in a box of `width`, at its own size.
    struct LabelText {
        QString text;
        double size = 0;
        bool bold = false;
        double width = 0;
        int lines = 1;
        std::vector<TextLayout::Run> runs;
        bool ellipsis = true;
    };
    static LabelText labelText(const ui::Label& label, double width);
    // Whether the label shrinks its text to fit its box.
    static bool shrinks(const ui::Label& label, const LabelText& t);
    // The size at which a label that shrinks to fit shows its whole text (half its own at least).
    static double fittedSize(const LabelText& t);
    const TextLayout& labelLayout(const ui::Label& label, const QRectF& bounds);
    QRectF displayListExtent(ui::View& view);
    void paintTextField(QPainter& painter, const ui::TextField& field, const QRectF& bounds);
    void paintPageControl(QPainter& painter, const ui::PageControl& control);
    void paintImageView(QPainter& painter, ui::ImageView& imageView, const QRectF& bounds);
    void paintImage(QPainter& painter, const ui::ImagePtr& image, const QRectF& bounds,
                    ui::ContentMode mode, const ui::View& tintSource);
    void paintDisplayList(QPainter& painter, ui::View& view, const QRectF& bounds);
    void paintBorder(QPainter& painter, const ui::View& view, const QRectF& bounds);

    // The text of a view as laid out for its last paint: shaping text is the dearest part of a
    // frame, and most text does not change between frames.
    struct CachedText {
        std::string text;
        double size = 0;
        bool bold = false;
        double width = 0;
        int lines = 0;
        bool ellipsis = true;
        std::vector<TextLayout::Run> runs;
        std::unique_ptr<TextLayout> layout;
        std::uint64_t usedInFrame = 0;
        // For a label that shrinks to fit: the size worked out for the text and box above.
        std::optional<double> fittedSize;
    };
    const TextLayout& layoutFor(const ui::View& view, int slot, const std::string& text,
                                double size, bool bold, double width, int lines,
                                std::vector<TextLayout::Run> runs, bool ellipsis);

    ImageCache images_;
    ExternalContent external_;
    std::unordered_map<const void*, CachedText> texts_;
    std::uint64_t frame_ = 0;
    // The box of each drawing view's display list, kept while the view's stamp stays.
    struct CachedExtent {
        std::uint64_t stamp = 0;
        std::size_t ops = 0;
        QRectF box;
        std::uint64_t usedInFrame = 0;
    };
    std::unordered_map<const ui::View*, CachedExtent> drawingExtents_;
    const QRegion* region_ = nullptr;  // while renderRegion paints
    // While renderRegion paints with the tree's subtrees: the next view's place in them (none
    // once the tree painted differs from the list).
    const std::vector<Subtree>* subtrees_ = nullptr;
    std::size_t nextSubtree_ = 0;
    std::uint64_t viewsPainted_ = 0;
};

}  // namespace host
