#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "host/HostTextMeasurer.h"
#include "host/Screenshot.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"
#include "tests/host/ScreenDefects.h"

namespace hosttest {

// A screen test that paints what it shows as the window paints it: the host's real fonts
// measure the text for the test's length, and picture() renders a view at scale 2 into
// pictures/app/ (for looking at, and for checks of the picture itself):
//
//   class TripPicturesTest : public hosttest::PicturesTest<test::ScreenTest> {};
template <class Fixture>
class PicturesTest : public Fixture {
  protected:
    static constexpr double kPictureScale = 2;

    void SetUp() override {
        Fixture::SetUp();
        ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
    }
    void TearDown() override {
        Fixture::TearDown();
        ui::TextMeasurer::setCurrent(nullptr);
    }

    // Renders `view`, writes pictures/app/<name>.png and gives the picture.
    QImage picture(ui::View& view, const std::string& name) {
        const QImage image = host::Screenshot::render(view, kPictureScale);
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_TRUE(
            host::Screenshot::save(image, std::string(TAXI_PICTURES_DIR) + "/app/" + name + ".png"))
            << name;
        // No text of the screen is cut short.
        EXPECT_EQ(ScreenDefects::cutTexts(view), std::vector<std::string>{}) << name;
        return image;
    }

    // The number of distinct colours in a coarse sample: a blank or single-colour picture
    // has 1.
    static std::size_t coloursIn(const QImage& image) {
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); y += 8)
            for (int x = 0; x < image.width(); x += 8) seen.insert(image.pixel(x, y));
        return seen.size();
    }
};

}  // namespace hosttest
