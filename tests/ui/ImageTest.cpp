/*
 * Builds PNG files in memory and decodes them through `ui::Image`, checking the pixels, the sizes
 * and what is refused. Two builders supply the files: one has libpng write small patterned
 * pictures of many kinds, the other puts together a bare header, chunk by chunk, that declares a
 * size without any pixels. Patterned files are decoded a second time by stb, and its RGBA bytes
 * are the expected result. The other tests cover a filled image, a round trip through the encoder,
 * and names or bytes that give no image.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace {

// The CRC-32 that PNG uses, worked out bit by bit without a table: it starts from all ones and is
// inverted at the end, so empty input gives 0. `0u - (crc & 1u)` is all ones when the lowest bit
// is set and zero otherwise, so the polynomial is mixed in only for a set bit.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the highest byte first: 20000 is 0x4E20 and goes out as 00 00 4E
// 20.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, without the type or the checksum; for IEND it is 0.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    const std::size_t start = out.size();
    // Exactly four characters are copied, without the terminator, so `type` must have at least
    // four.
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
    // Depth 8, colour type 6 (RGBA), then the default compression and filter methods and no
    // interlacing. With the two sizes this makes the 13 bytes an IHDR chunk must have.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    appendChunk(png, "IHDR", ihdr);
    appendChunk(png, "IEND", {});
    return png;
}

// A PNG of any colour type, depth and interlacing, its samples a pattern, written by libpng.
// With `keyed`, a transparent colour (a tRNS chunk): one of the pattern's own values, or for a
// palette an alpha a colour.
struct PngKind {
    const char* name;
    int colour;
    // Bits per sample, or per index for a palette, not per pixel: RGBA at 16 takes 64 bits a
    // pixel.
    int depth;
    bool interlaced;
    bool keyed;
};

// libpng calls this repeatedly as it produces output, so each piece is added at the end of the
// vector registered with `png_set_write_fn`.
void appendWritten(png_structp png, png_bytep data, std::size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

std::vector<std::uint8_t> writePng(const PngKind& kind, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it has to be set before the calls
    // below that can fail.
    if (setjmp(png_jmpbuf(png))) std::abort();  // a fault of the test's own writing
    auto* out = new std::vector<std::uint8_t>;
    png_set_write_fn(png, out, appendWritten, nullptr);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colour,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Grey and palette pictures both have one value a pixel, a sample or an index.
    const int channels = kind.colour == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : kind.colour == PNG_COLOR_TYPE_RGB        ? 3
                         : kind.colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    // Rounded up to whole bytes: 13 pixels of 1-bit grey are 13 bits and take 2 bytes, while 13 of
    // 16-bit RGBA take 104.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * kind.depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    // The cast keeps the low byte, so values wrap: byte 5 of row 1 is 185 + 101 = 286, stored as
    // 30.
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            rows[y][i] = static_cast<png_byte>(i * 37 + y * 101);
    png_color palette[16];
    png_byte alphas[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9),
                      static_cast<png_byte>(i * 5)};
        // Alphas run from 0 to 255 in steps of 17, so index 0 is fully transparent and index 15
        // opaque.
        alphas[i] = static_cast<png_byte>(i * 17);
    }
    png_color_16 key{};
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
        // The palette has 4 entries at 2 bits and 16 at both 4 and 8 bits. Only 8-bit indices
        // could go past its end, hence the mask below.
        png_set_PLTE(png, info, palette, 1 << std::min(kind.depth, 4));
        // Every index a row of this pattern holds stays within the palette.
        for (auto& row : rows)
            for (auto& b : row)
                if (kind.depth == 8) b &= 0x0F;
        if (kind.keyed) png_set_tRNS(png, info, alphas, 1 << std::min(kind.depth, 4), nullptr);
    } else if (kind.keyed) {
        // The first pixel's own value is the transparent one.
        const auto sample = [&](int index) -> png_uint_16 {
            // 16-bit samples are stored high byte first: in row 0 the second sample is made of
            // bytes 74 and 111, which is 74 * 256 + 111 = 19055.
            if (kind.depth == 16)
                return png_uint_16(rows[0][index * 2] << 8 | rows[0][index * 2 + 1]);
            if (kind.depth == 8) return rows[0][index];
            // Below 8 bits the first pixel sits in the top bits of the byte. `index` plays no
            // part, as PNG allows these depths only for grey and palette pictures, with one value
            // a pixel.
            return png_uint_16(rows[0][0] >> (8 - kind.depth));
        };
        // Both the grey and the RGB fields are filled; libpng writes the ones that match the
        // colour type.
        key.gray = sample(0);
        key.red = sample(0), key.green = sample(1), key.blue = sample(2);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // Takes the whole picture at once and, for an interlaced one, makes the Adam7 passes itself,
    // so the rows are always given in full.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The bytes are moved out before the vector is deleted, and after the libpng structures that
    // held its address are destroyed.
    std::vector<std::uint8_t> bytes = std::move(*out);
    delete out;
    return bytes;
}

// What stb makes of the file: the pixels every picture had before PNG files went to libpng.
std::vector<std::uint8_t> stbPixels(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, which gives all kinds the same layout to
    // compare.
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) return {};
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return pixels;
}

TEST(ImageTest, EveryKindOfPngDecodesToTheSamePixelsAsBefore) {
    const std::vector<PngKind> kinds{
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey, 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey, 4 bits, a transparent grey", PNG_COLOR_TYPE_GRAY, 4, false, true},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette, 4 bits, with alphas", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"RGBA, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"RGB, 16 bits, a transparent colour", PNG_COLOR_TYPE_RGB, 16, false, true},
        {"grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
        {"palette, 2 bits, interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, true},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // At a width of 13, rows of 1, 2 or 4 bits end partway through a byte: 13 indices of 4
        // bits are 6.5 bytes.
        const auto bytes = writePng(kind, 13, 7);
        const auto image = ui::Image::decode(bytes, 2);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 13);
        EXPECT_EQ(image->pixelHeight(), 7);
        EXPECT_EQ(image->scale(), 2);
        const auto expected = stbPixels(bytes);
        // stb's failure comes back as an empty vector, so this stops the test before it compares
        // against nothing.
        ASSERT_EQ(expected.size(), 13u * 7 * 4);
        EXPECT_EQ(std::vector<std::uint8_t>(image->pixels().begin(), image->pixels().end()),
                  expected);
    }
}

// stb never checked the checksums: a file with a damaged one still shows.
TEST(ImageTest, APngWithABadChecksumStillDecodes) {
    auto bytes = writePng({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, 5, 4);
    const auto expected = stbPixels(bytes);
    // Skips the 8-byte signature, the chunk's length and type (8) and its data (13) to reach
    // offset 29, the first checksum byte. XOR with a nonzero value is certain to change it.
    bytes[8 + 8 + 13] ^= 0x5A;  // the header chunk's checksum
    const auto image = ui::Image::decode(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(std::vector<std::uint8_t>(image->pixels().begin(), image->pixels().end()), expected);
}

TEST(ImageTest, FilledImageIsOnePixelOfTheColour) {
    auto img = ui::Image::filled(ui::Color::rgb(1, 0, 0, 0.5));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->size(), (ui::Size{1, 1}));
    const ui::Color c = img->pixelAt(0, 0);
    EXPECT_EQ(c.red, 1);
    // Half of 255 is 127.5, which no byte can hold, so one step of 1/255 is allowed.
    EXPECT_NEAR(c.alpha, 0.5, 1.0 / 255);
}

TEST(ImageTest, PngRoundTripKeepsPixels) {
    std::vector<std::uint8_t> px(3 * 2 * 4);
    // The values run from 0 to 230 without wrapping, and no pixel is opaque: the alphas go from 30
    // to 230, and the colours under them must come back exactly.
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

// The cases separate two limits. 8000 x 2100 keeps both sides under 8192 but comes to 16.8 million
// pixels, so the total refuses it; 8193 x 1 has few pixels, so the side does. 100000 x 100000 is
// 10 billion, a product that does not fit in 32 bits.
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
