#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian(out, crc32(out.data() + start, out.size() - start));
}

// A well-formed PNG signature and header (8-bit RGBA) declaring the given size, with no pixels:
// what a hostile server can send in a few dozen bytes.
std::vector<std::uint8_t> pngHeaderDeclaring(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    appendBigEndian(ihdr, width);
    appendBigEndian(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    appendChunk(png, "IHDR", ihdr);
    appendChunk(png, "IEND", {});
    return png;
}

TEST(ImageTest, FilledImageIsOnePixelOfTheColour) {
    auto img = ui::Image::filled(ui::Color::rgb(1, 0, 0, 0.5));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->size(), (ui::Size{1, 1}));
    const ui::Color c = img->pixelAt(0, 0);
    EXPECT_EQ(c.red, 1);
    EXPECT_NEAR(c.alpha, 0.5, 1.0 / 255);
}

TEST(ImageTest, PngRoundTripKeepsPixels) {
    std::vector<std::uint8_t> px(3 * 2 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 10);
    ui::Image img(3, 2, px);
    auto decoded = ui::Image::decode(img.encodePNG());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 3);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->pixels().begin(), decoded->pixels().end()), px);
}

TEST(ImageTest, MissingOrBrokenImagesGiveNothing) {
    EXPECT_EQ(ui::Image::named("no-such-image"), nullptr);
    EXPECT_EQ(ui::Image::decode({1, 2, 3}), nullptr);
    EXPECT_TRUE(ui::Image::framesOfNamedGif("no-such-animation").empty());
}

TEST(ImageTest, OversizedImagesAreRefusedFromTheHeader) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"header declaring 100000 x 100000", pngHeaderDeclaring(100000, 100000), false},
        // Within the decoder's own ceiling, so only our limit stops it.
        {"header declaring 20000 x 20000", pngHeaderDeclaring(20000, 20000), false},
        {"header over the pixel budget", pngHeaderDeclaring(8000, 2100), false},
        {"real image one pixel too wide", ui::Image(8193, 1, {}).encodePNG(), false},
        {"real image at the widest accepted", ui::Image(8192, 1, {}).encodePNG(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::Image::decode(c.bytes) != nullptr, c.accepted);
    }
}

}  // namespace
