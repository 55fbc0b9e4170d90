// Making the application object takes the process's locale from the desktop, the C library's
// numbers with it (a decimal comma under German); the host's start gives the numbers back to "C"
// and leaves the texts the desktop's. The object is made once a process, before any test: this
// test starts its own program again under a German desktop and checks there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/host/HostTestSupport.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

constexpr const char* kUnderGermanDesktop = "TAXI_TEST_UNDER_GERMAN_DESKTOP";

TEST(HostStartLocaleTest, UnderADecimalCommaDesktopTheCLibraryStillWritesAPoint) {
    if (qEnvironmentVariableIsSet(kUnderGermanDesktop)) {
        char written[16];
        std::snprintf(written, sizeof written, "%.1f", 0.5);
        EXPECT_STREQ(written, "0.5");
        EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), test::DecimalCommaLocale::kName)
            << "texts keep the desktop's locale";
        return;
    }
    // The locale is there to be used (the test fails rather than passing unseen without it).
    { const test::DecimalCommaLocale installed; }

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"),
                       QString::fromUtf8(test::DecimalCommaLocale::kName));
    environment.insert(QString::fromUtf8(kUnderGermanDesktop), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))});
    ASSERT_TRUE(program.waitForFinished(hosttest::kWaitCeilingMs));
    const QByteArray output = program.readAll();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
