#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/base/Log.h"

namespace {

struct LogTest : ::testing::Test {
    std::vector<std::string> lines;
    void SetUp() override {
        base::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        base::Log::setSink(nullptr);
        base::Log::clearSecrets();
    }
};

TEST_F(LogTest, SecretKeysAndSignInSuffixAreBlanked) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {R"({"flag":1,"token":"tok-abc-123","uid":5})", R"({"flag":1,"token":***,"uid":5})"},
        {R"({"valcode": 4711, "phone":"138"})", R"({"valcode": ***, "phone":"138"})"},
        {R"({"YanZheng":"9876"})", R"({"YanZheng":***})"},
        {"phone=138&token=0a1b2c&uid=3", "phone=138&token=***&uid=3"},
        {"valcode=1234", "valcode=***"},
        {R"(body "{\"token\":\"deep\"}")", R"(body "{\"token\":***}")"},
        {"http://h/xxx/web/notice/phone/13800000000/pwd/4711/ckstr/0123abcd",
         "http://h/xxx/web/notice/phone/***/pwd/***/ckstr/***"},
        {"tokenKey=shown uid=1 mytoken=shown", "tokenKey=shown uid=1 mytoken=shown"},
        {R"({"token":"","next":1})", R"({"token":***,"next":1})"},
        {"plain line", "plain line"},
    };
    for (const auto& c : cases) EXPECT_EQ(base::Log::redact(c.in), c.out) << c.in;
}

TEST_F(LogTest, RegisteredSecretsAreBlankedWhereverTheyAppear) {
    base::Log::addSecret("s3cr3t-login-token");
    base::Log::addSecret("12");  // too short to blank everywhere
    base::log("request with s3cr3t-login-token inside, count ", 12);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "request with *** inside, count 12");
}

// A registered secret is blanked even where it overlaps a key, a marker or the value after them.
TEST_F(LogTest, RegisteredSecretsOverlappingKeysOrValuesGoWhole) {
    struct Case {
        const char* secret;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"oken", "token=abc&uid=1", "t***=***&uid=1"},
        {"hone/13", "/phone/138/pwd/9", "/p***/pwd/***"},
        {"n=abc&u", "token=abc&uid=1", "toke***id=1"},
        {"abcd", R"({"token":"xabcdx"})", R"({"token":***})"},
    };
    for (const auto& c : cases) {
        base::Log::clearSecrets();
        base::Log::addSecret(c.secret);
        EXPECT_EQ(base::Log::redact(c.in), c.out) << c.in;
    }
}

TEST_F(LogTest, SecretFieldsAreBlankedByNameAtAnyDepth) {
    const base::Json answer = {
        {"flag", 1},
        {"token", "t0k"},
        {"data",
         {{"list", base::Json::array({{{"ValCode", 4711}}, {{"yanzheng", {1, 2}}}})},
          {"tokenKey", "shown"}}},
    };
    const base::Json blanked = {
        {"flag", 1},
        {"token", "***"},
        {"data",
         {{"list", base::Json::array({{{"ValCode", "***"}}, {{"yanzheng", "***"}}})},
          {"tokenKey", "shown"}}},
    };
    EXPECT_EQ(base::Log::blankSecretFields(answer), blanked);
    EXPECT_EQ(base::Log::blankSecretFields(base::Json::array({answer})),
              base::Json::array({blanked}));
}

TEST_F(LogTest, ALongLineIsRedactedWholeThenCutAtACharacter) {
    base::Log::addSecret("s3cr3t-login-token");
    const std::string line = std::string(base::Log::kMaxBoundedBytes - 5, 'a') +
                             "s3cr3t-login-token 出租车" + std::string(10000, 'b');
    base::Log::writeBounded(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("s3cr3t"), std::string::npos);
    EXPECT_EQ(lines[0].find("bbb"), std::string::npos);
    EXPECT_NE(lines[0].find("(" + std::to_string(line.size() - 15) + " bytes in all)"),
              std::string::npos)
        << "the redacted line's size";
    const auto kept = lines[0].substr(0, lines[0].find("…"));
    // The cut falls inside "出", which goes whole.
    EXPECT_TRUE(kept.ends_with("a*** ")) << kept.substr(kept.size() - 20);
}

TEST_F(LogTest, LinesFromManyThreadsReachTheSinkOneAtATime) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) base::log("thread ", t, " line ", i);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(lines.size(), 400u);
}

}  // namespace
