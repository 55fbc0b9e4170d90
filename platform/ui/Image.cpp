#include "platform/ui/Image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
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
// PNG files are read with libpng, a row at a time straight into the picture's buffer: stb
// unpacks the whole stream into a buffer of its own first, and a full-screen picture then costs
// two buffers to fill (at start-up, the launch picture). The pixels are what stb gives: 8-bit
// RGBA, no gamma or colour-profile correction, checksums not enforced.
struct PngInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void readPngInput(png_structp png, png_bytep out, std::size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > input->size - input->at) png_error(png, "truncated");
    std::memcpy(out, input->data + input->at, length);
    input->at += length;
}

[[noreturn]] void quitPngRead(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

bool isPng(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

// The decoded pixels (to be let go with std::free), or null when libpng refuses the file. Only
// plain C values live across the decoder's error jump.
std::uint8_t* decodePngRows(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quitPngRead, ignorePngWarning);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    PngInput input{bytes.data(), bytes.size(), 0};
    std::uint8_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        std::free(rows);
        std::free(pixels);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return nullptr;
    }
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_user_limits(png, kMaxPixelSide, kMaxPixelSide);
    png_set_read_fn(png, &input, readPngInput);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (keyed) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !keyed) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    if (w == 0 || h == 0 || static_cast<long long>(w) * h > kMaxPixels ||
        png_get_rowbytes(png, info) != stride)
        png_error(png, "unexpected size");
    pixels = static_cast<std::uint8_t*>(std::malloc(stride * h));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!pixels || !rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + stride * y;
    png_read_image(png, rows);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return pixels;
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
    if (isPng(bytes))
        if (std::uint8_t* rows = decodePngRows(bytes, w, h))
            return std::shared_ptr<Image>(new Image(w, h, Pixels(rows, std::free), scale));
    // What libpng refused, stb may still read (as it did every picture before).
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
