#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/base/AppFolders.h"
#include "platform/base/Log.h"

namespace ui {

namespace {
struct Cache {
    std::mutex mutex;
    std::map<std::string, ImagePtr> images;
    std::set<std::string> reportedMissing;
    std::string directory;
};
Cache& cache() {
    static Cache c;
    return c;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Downloaded images (launch advertisement, home banners) are a few MB at most, yet a PNG header
// can declare any size, and a well-compressed body unpacks to gigabytes. A phone screen at 3x is
// under 1300 x 2800 pixels (3.6 million), so 8192 pixels a side and 4096 x 4096 (16.7 million
// pixels, 64 MB as RGBA) in all leave room for any banner or full-screen picture while keeping
// one decode bounded.
constexpr long long kMaxPixelSide = 8192;
constexpr long long kMaxPixels = 4096LL * 4096;

// Reads the header only, so an oversized image is refused before anything is unpacked.
bool hasAcceptableSize(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n))
        return false;
    return w > 0 && h > 0 && w <= kMaxPixelSide && h <= kMaxPixelSide &&
           static_cast<long long>(w) * h <= kMaxPixels;
}
}  // namespace

Image::Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale)
    : pixelWidth_(std::max(0, pixelWidth)), pixelHeight_(std::max(0, pixelHeight)), scale_(scale) {
    auto kept = std::make_shared<std::vector<std::uint8_t>>(std::move(rgba));
    kept->resize(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4, 0);
    rgba_ = Pixels(kept, kept->data());
}

Image::Image(int pixelWidth, int pixelHeight, Pixels rgba, double scale)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), scale_(scale), rgba_(std::move(rgba)) {}

std::string Image::resourceDirectory() {
    std::lock_guard lock(cache().mutex);
    if (!cache().directory.empty()) return cache().directory;
    if (const char* env = std::getenv("TAXI_RESOURCES_DIR"); env && *env) return env;
    return (base::AppFolders::sharedData() / "resources").string();
}

void Image::setResourceDirectory(const std::string& dir) {
    std::lock_guard lock(cache().mutex);
    cache().directory = dir;
    cache().images.clear();
}

void Image::clearCache() {
    std::lock_guard lock(cache().mutex);
    cache().images.clear();
}

ImagePtr Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    {
        std::lock_guard lock(cache().mutex);
        if (auto it = cache().images.find(name); it != cache().images.end()) return it->second;
    }
    const std::string dir = resourceDirectory() + "/";
    std::string stem = name;
    std::string ext = ".png";
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot + 5 >= name.size()) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    ImagePtr image;
    if (auto bytes = readFile(dir + stem + "@2x" + ext)) image = decode(*bytes, 2);
    if (!image)
        if (auto bytes = readFile(dir + stem + ext)) image = decode(*bytes, 1);
    if (!image) {
        // Said once a name: a missing or broken resource points at a broken install.
        std::lock_guard lock(cache().mutex);
        if (cache().reportedMissing.insert(name).second)
            base::log("Image: no image named \"", name, "\" in ", dir);
        return nullptr;
    }
    auto named = std::make_shared<Image>(*image);
    named->name_ = name;
    std::lock_guard lock(cache().mutex);
    cache().images[name] = named;
    return named;
}

std::vector<ImagePtr> Image::framesOfNamedGif(const std::string& name) {
    std::string file = endsWith(name, ".gif") ? name : name + ".gif";
    auto bytes = readFile(resourceDirectory() + "/" + file);
    if (!bytes) return {};
    return decodeGifFrames(*bytes);
}

ImagePtr Image::filled(const Color& color) {
    const std::uint32_t v = color.toRGBA8();
    std::vector<std::uint8_t> px{static_cast<std::uint8_t>(v >> 24),
                                 static_cast<std::uint8_t>(v >> 16),
                                 static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    return std::make_shared<Image>(1, 1, std::move(px));
}

ImagePtr Image::decode(const std::vector<std::uint8_t>& bytes, double scale) {
    if (bytes.empty() || !hasAcceptableSize(bytes)) return nullptr;
    int w = 0, h = 0, n = 0;
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) return nullptr;
    // The decoder's own buffer is kept, not copied.
    return std::shared_ptr<Image>(new Image(w, h, Pixels(data, stbi_image_free), scale));
}

std::vector<ImagePtr> Image::decodeGifFrames(const std::vector<std::uint8_t>& bytes) {
    std::vector<ImagePtr> frames;
    if (bytes.empty() || !hasAcceptableSize(bytes)) return frames;
    int* delays = nullptr;
    int w = 0, h = 0, count = 0, n = 0;
    stbi_uc* data = stbi_load_gif_from_memory(bytes.data(), static_cast<int>(bytes.size()), &delays,
                                              &w, &h, &count, &n, 4);
    stbi_image_free(delays);
    if (!data) return frames;
    // Each frame is its part of the decoder's one buffer, which goes with the last of them.
    const Pixels all(data, stbi_image_free);
    const std::size_t frameBytes = static_cast<std::size_t>(w) * h * 4;
    for (int i = 0; i < count; ++i)
        frames.push_back(
            std::shared_ptr<Image>(new Image(w, h, Pixels(all, data + frameBytes * i), 1)));
    return frames;
}

Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return Color::clear();
    const std::size_t i = (static_cast<std::size_t>(y) * pixelWidth_ + x) * 4;
    return {rgba_[i] / 255.0, rgba_[i + 1] / 255.0, rgba_[i + 2] / 255.0, rgba_[i + 3] / 255.0};
}

ImagePtr Image::resizableWithCapInsets(const EdgeInsets& insets) const {
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = insets;
    return copy;
}

ImagePtr Image::stretchableWithCaps(double leftCapWidth, double topCapHeight) const {
    const Size s = size();
    const double unit = 1 / scale();
    EdgeInsets insets;
    if (leftCapWidth > 0) {
        insets.left = leftCapWidth;
        insets.right = std::max(0.0, s.width - leftCapWidth - unit);
    }
    if (topCapHeight > 0) {
        insets.top = topCapHeight;
        insets.bottom = std::max(0.0, s.height - topCapHeight - unit);
    }
    return resizableWithCapInsets(insets);
}

ImagePtr Image::withRenderingMode(RenderingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = mode;
    return copy;
}

std::vector<std::uint8_t> Image::encodePNG() const {
    std::vector<std::uint8_t> out;
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
            auto* d = static_cast<std::uint8_t*>(data);
            o->insert(o->end(), d, d + size);
        },
        &out, pixelWidth_, pixelHeight_, 4, rgba_.get(), pixelWidth_ * 4);
    return out;
}

bool Image::writePNG(const std::string& path) const {
    const auto bytes = encodePNG();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace ui
