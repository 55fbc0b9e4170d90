/*
 * Logs a table of warnings through Qt's own logger and checks which ones QtWarnings keeps. Each
 * row carries its own verdict, so the expected list is built from the rows that were logged. The
 * kept list is read before stop() is called.
 */
#include "tests/host/QtWarnings.h"

#include <gtest/gtest.h>

#include <QMessageLogger>
#include <string>
#include <vector>

namespace {

using hosttest::QtWarnings;

// The policy itself: warnings about the app's objects are caught, outside noise passes.
TEST(QtWarningsOfTheRoad, CatchWhatIsAboutTheAppsObjectsAndLetOutsideNoisePass) {
    struct Case {
        const char* category;
        const char* text;
        bool own;
    };
    const Case cases[] = {
        {"default", "QPainter::begin: Paint device returned engine == 0, type: 3", true},
        {"default", "QObject::connect: No such signal host::HostWindow::gone()", true},
        {"default", "Release of profile requested but WebEnginePage still not deleted.", true},
        {"qt.widgets.painting", "QWidget::repaint: Recursive repaint detected", true},
        {"js", "Uncaught ReferenceError: pay is not defined", false},
        {"qt.webenginecontext", "GL Type: disabled", false},
        {"qt.multimedia.ffmpeg", "no audio device", false},
        {"qt.qpa.plugin", "This plugin does not support propagateSizeHints()", false},
        {"default", "No suitable graphics backend found", false},
        {"default", "PulseAudioService: pa_context_connect() failed", false},
    };
    QtWarnings::start();
    for (const auto& c : cases) {
        // With no file, line or function given, only the category and the text are there to judge
        // by.
        QMessageLogger logger(nullptr, 0, nullptr, c.category);
        logger.warning("%s", c.text);
    }
    const auto own = QtWarnings::ownWarnings();
    QtWarnings::stop();
    std::vector<std::string> expected;
    for (const auto& c : cases)
        if (c.own) expected.push_back(std::string(c.category) + ": " + c.text);
    // Order and number count too: the four rows marked true must come back in table order as
    // "category: text".
    EXPECT_EQ(own, expected);
}

}  // namespace
