#include <gtest/gtest.h>

#include "platform/ui/Image.h"

namespace {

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
    EXPECT_EQ(decoded->pixels(), px);
}

TEST(ImageTest, MissingOrBrokenImagesGiveNothing) {
    EXPECT_EQ(ui::Image::named("no-such-image"), nullptr);
    EXPECT_EQ(ui::Image::decode({1, 2, 3}), nullptr);
    EXPECT_TRUE(ui::Image::framesOfNamedGif("no-such-animation").empty());
}

}  // namespace
