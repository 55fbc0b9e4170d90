#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

// An immutable bitmap (RGBA, 8 bits a channel, not premultiplied) with the drawing hints a
// painter needs: cap insets for stretching, template rendering (tinted with the view's tint
// colour) and, for an animated image, its frames. Sizes are in points at the image's scale.
// Copies share the pixels (a full-screen picture is 4 MB): only the hints are their own.
class Image {
  public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale = 1);

    // A named image from the resource folder: "back.png", "back" (".png" is added) or
    // "loading.gif"; a "@2x" file is preferred and read at scale 2. Null when missing or
    // unreadable. Loaded images are cached by name.
    static std::shared_ptr<const Image> named(const std::string& name);
    // The frames of an animated GIF resource, in file order; empty when missing or unreadable.
    static std::vector<std::shared_ptr<const Image>> framesOfNamedGif(const std::string& name);
    // A 1 x 1 image of one colour.
    static std::shared_ptr<const Image> filled(const Color& color);
    // Decodes PNG, JPEG or (first frame of a) GIF bytes; null when unreadable.
    static std::shared_ptr<const Image> decode(const std::vector<std::uint8_t>& bytes,
                                               double scale = 1);
    static std::vector<std::shared_ptr<const Image>> decodeGifFrames(
        const std::vector<std::uint8_t>& bytes);

    // The folder of named images and sounds: the one set here, else $TAXI_RESOURCES_DIR, else
    // resources/ in the program's shared data folder.
    static std::string resourceDirectory();
    static void setResourceDirectory(const std::string& dir);
    static void clearCache();

    Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    std::span<const std::uint8_t> pixels() const {
        return {rgba_.get(), static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4};
    }
    Color pixelAt(int x, int y) const;
    const std::string& name() const { return name_; }

    EdgeInsets capInsets() const { return capInsets_; }
    RenderingMode renderingMode() const { return renderingMode_; }
    bool isTemplate() const { return renderingMode_ == RenderingMode::AlwaysTemplate; }

    // Copies with other drawing hints (images are shared, so hints never change in place).
    std::shared_ptr<const Image> resizableWithCapInsets(const EdgeInsets& insets) const;
    // The older way of stretching: only the column `leftCapWidth` points in and the row
    // `topCapHeight` points down stretch, the rest keeps its size; a cap of 0 stretches that
    // whole direction.
    std::shared_ptr<const Image> stretchableWithCaps(double leftCapWidth,
                                                     double topCapHeight) const;
    std::shared_ptr<const Image> withRenderingMode(RenderingMode mode) const;

    // PNG file bytes of the bitmap.
    std::vector<std::uint8_t> encodePNG() const;
    bool writePNG(const std::string& path) const;

  private:
    using Pixels = std::shared_ptr<const std::uint8_t[]>;
    Image(int pixelWidth, int pixelHeight, Pixels rgba, double scale);

    int pixelWidth_;
    int pixelHeight_;
    double scale_;
    Pixels rgba_;  // pixelWidth_ * pixelHeight_ * 4 bytes
    EdgeInsets capInsets_;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
    std::string name_;
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace ui
