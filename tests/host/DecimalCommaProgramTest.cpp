// The real program started under a locale whose numbers take a decimal comma (German), as a new
// passenger whose desktop speaks German starts it: what it sends the map search and the server
// still writes its numbers with a point.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <regex>

#include "tests/host/HostTestSupport.h"
#include "tests/support/DecimalCommaLocale.h"
#include "tools/fake_backend/FakeBackend.h"

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(DecimalCommaProgramTest, FindsThePickUpAndPollsTheCarsThereWithDecimalPoints) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.start());

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LANG"), QString::fromUtf8(test::DecimalCommaLocale::kName));
    environment.insert(QStringLiteral("LC_ALL"),
                       QString::fromUtf8(test::DecimalCommaLocale::kName));
    environment.insert(QStringLiteral("TAXI_SERVER_BASE"),
                       QString::fromStdString(backend.baseUrl()));
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromUtf8(name), qEnvironmentVariable(name));
    // The locale is there to be used (the test fails rather than passing unseen without it).
    { const test::DecimalCommaLocale installed; }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QStringLiteral(TAXI_BUILD_DIR) + QStringLiteral("/host/taxi-passenger"),
                  {QStringLiteral("--screenshot=") + home.filePath(QStringLiteral("home.png")),
                   QStringLiteral("--screenshot-after=300")});
    ASSERT_TRUE(program.waitForStarted());

    // The pick-up is looked up where the passenger is, and the cars polled around the place found.
    const std::regex latLon(R"(-?[0-9]+\.[0-9]+,-?[0-9]+\.[0-9]+)");
    const std::regex degrees(R"(-?[0-9]+\.[0-9]+)");
    std::vector<std::string> lookedUp, polled;
    const bool seen = hosttest::waitFor([&] {
        lookedUp.clear();
        polled.clear();
        for (const fake::FakeRequest& r : backend.requests()) {
            if (endsWith(r.path, "/regeo")) lookedUp.push_back(r.field("location"));
            if (endsWith(r.path, "/getdrivers")) polled.push_back(r.field("fPLat"));
        }
        return !polled.empty() && polled.back() != "0.000000";
    });
    program.terminate();
    if (!program.waitForFinished(hosttest::kWaitCeilingMs)) program.kill();

    ASSERT_FALSE(lookedUp.empty()) << "the pick-up was never looked up";
    for (const std::string& location : lookedUp)
        EXPECT_TRUE(std::regex_match(location, latLon)) << location;
    EXPECT_TRUE(seen) << "the cars were never polled at the place found: fPLat="
                      << (polled.empty() ? "(no poll)" : polled.back());
    for (const std::string& latitude : polled)
        EXPECT_TRUE(std::regex_match(latitude, degrees)) << latitude;
}

}  // namespace
