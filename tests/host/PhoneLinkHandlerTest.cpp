/*
 * Checks how a telephone link becomes a call: first the number taken from the link's text, then
 * the path from the shared application's openURL through a yes/no question to the opener given to
 * the handler. That opener is a lambda that records each URL, so the test sees what would reach
 * the system. The second test's steps build on one another, since the recorded list is carried
 * through to the end.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "host/PhoneLinkHandler.h"
#include "platform/base/Log.h"
#include "platform/ui/Application.h"

namespace {

TEST(PhoneLinkHandlerTest, OnlyAPhoneNumberIsTakenFromATelephoneLink) {
    struct Case {
        const char* url;
        const char* number;
    };
    for (const Case& c : std::vector<Case>{{"tel://13900000000", "13900000000"},
                                           {"tel:+86-10-8888", "+86-10-8888"},
                                           {"tel://", ""},
                                           {"tel://139 0000", ""},
                                           {"tel://139;x=1", ""},
                                           {"tel://123456789012345678901", ""},
                                           {"https://example.com", ""}}) {
        EXPECT_EQ(host::PhoneLinkHandler::numberOf(c.url).toStdString(), c.number) << c.url;
    }
}

TEST(PhoneLinkHandlerTest, TheNumberGoesToTheSystemOnlyAfterAYes) {
    QWidget parent;
    std::vector<QString> opened;
    host::PhoneLinkHandler handler(&parent, [&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    handler.install();
    auto& app = ui::Application::sharedApplication();

    // True here means the link was taken up, not dialled: the question is still open.
    EXPECT_TRUE(app.openURL("tel://13900000000"));
    ASSERT_TRUE(handler.question());
    EXPECT_TRUE(handler.question()->text().contains(QStringLiteral("13900000000")));
    EXPECT_TRUE(opened.empty());
    handler.question()->button(QMessageBox::No)->click();
    EXPECT_TRUE(opened.empty());

    app.openURL("tel://13900000000");
    ASSERT_TRUE(handler.question());
    handler.question()->button(QMessageBox::Yes)->click();
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("tel:13900000000")});

    EXPECT_FALSE(app.openURL("tel://13900000000;rm"));
    std::vector<std::string> logged;
    base::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_TRUE(app.openURL("https://example.com/app"));  // written to the log only
    base::Log::setSink({});
    // Still the one call from the Yes above.
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("https://example.com/app"), std::string::npos);
    // The application is shared and outlives the local handler, so its link handler is cleared
    // before this scope ends.
    app.setOpenURLHandler({});
    app.reset();
}

}  // namespace
