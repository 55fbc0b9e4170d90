/*
 * Checks, from tables of inputs and expected scales, how the default scale follows from the free
 * screen area and how a given text or an environment text replaces it. No window is opened; the
 * scale functions are called directly.
 */
#include "host/WindowScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::WindowScale;

TEST(WindowScaleTest, TheDefaultIsTheLargestScaleAtWhichTheFramedWindowFits) {
    struct Case {
        QSize available;
        double scale;
    };
    const Case cases[] = {
        {{1920, 1040}, 1.48},  // a 1080-line screen less a panel: 2 would be 1334 lines
        {{1366, 728}, 1.01},
        {{2560, 1400}, 2.02},
        {{3840, 2100}, 3.07},
        {{7680, 4300}, WindowScale::kLargest},
        {{400, 2000}, 1.02},  // a narrow portrait screen: the width decides
        {{640, 300}, WindowScale::kSmallest},
        {{}, WindowScale::kPhone},  // no screen to fit (offscreen)
    };
    for (const Case& c : cases) {
        const double scale = WindowScale::fitting(c.available);
        EXPECT_DOUBLE_EQ(scale, c.scale) << c.available.width() << "x" << c.available.height();
        // An empty area has nothing to fit, and the smallest scale is a floor that need not fit,
        // so neither is measured.
        if (c.available.isEmpty() || scale == WindowScale::kSmallest) continue;
        const QMargins frame = WindowScale::kFrame;
        EXPECT_LE(std::lround(667 * scale) + frame.top() + frame.bottom(), c.available.height());
        EXPECT_LE(std::lround(375 * scale) + frame.left() + frame.right(), c.available.width());
    }
}

TEST(WindowScaleTest, TheOptionWinsOverTheEnvironmentAndABadTextIsSkipped) {
    const QSize screen(1920, 1040);
    struct Case {
        const char* given;
        const char* environment;
        double scale;
    };
    // The scale 1.48 is what this screen gives by default, so it marks the rows where both texts
    // were passed over. The bounds 0.5 and 4 are themselves accepted.
    const Case cases[] = {
        {"1.5", "3", 1.5}, {"", "3", 3},    {"", "", 1.48},       {"abc", "2.5", 2.5},
        {"9", "", 1.48},   {"0.2", "1", 1}, {"nan", "inf", 1.48}, {"2x", "-1", 1.48},
        {"0.5", "", 0.5},  {"4", "", 4},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WindowScale::chosen(QString::fromUtf8(c.given),
                                             QString::fromUtf8(c.environment), screen),
                         c.scale)
            << "given \"" << c.given << "\", environment \"" << c.environment << "\"";
}

}  // namespace
