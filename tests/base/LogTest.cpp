#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace {

struct LogTest : ::testing::Test {
    std::vector<std::string> lines;
    void SetUp() override {
        base::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        base::Log::setClock(nullptr);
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

// Every line has a bound, whatever wrote it (the driver's record, a list of banners).
TEST_F(LogTest, ALongLineIsRedactedWholeThenCutAtACharacter) {
    base::Log::addSecret("s3cr3t-login-token");
    const std::string line = std::string(base::Log::kMaxLineBytes - 5, 'a') +
                             "s3cr3t-login-token 出租车" + std::string(10000, 'b');
    base::log("", line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("s3cr3t"), std::string::npos);
    EXPECT_EQ(lines[0].find("bbb"), std::string::npos);
    EXPECT_NE(lines[0].find("(" + std::to_string(line.size() - 15) + " bytes in all)"),
              std::string::npos)
        << "the redacted line's size";
    const auto kept = lines[0].substr(0, lines[0].find("…"));
    // The cut falls inside "出", which goes whole.
    EXPECT_TRUE(kept.ends_with("a*** ")) << kept.substr(kept.size() - 20);

    // Escapes that make a line longer are bounded too, and none is cut in half.
    lines.clear();
    base::log(std::string(100000, '\x01'));
    ASSERT_EQ(lines.size(), 1u);
    const auto cut = lines[0].find("…");
    ASSERT_NE(cut, std::string::npos);
    EXPECT_LE(cut, base::Log::kMaxLineBytes);
    EXPECT_TRUE(lines[0].ends_with("(100000 bytes in all)")) << lines[0].substr(cut);
    EXPECT_EQ(cut % 4, 0u) << "\\x01 goes whole or not at all";
}

// Text from outside (a return address's error text, a push, an answer) cannot forge a line or
// write raw bytes: one event is one line of valid UTF-8, with what was not shown as escapes.
TEST_F(LogTest, ControlCharactersAndInvalidUtf8AreEscapedSoOneEventIsOneLine) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"retstr = x\nresponse: http://127.0.0.1/fake status 200\n",
         "retstr = x\\nresponse: http://127.0.0.1/fake status 200\\n"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x1b[2Jclear\x7f", "\\x1b[2Jclear\\x7f"},
        {"raw \xff\xfe bytes", "raw \\xff\\xfe bytes"},
        {"cut \xe5\x87 short, cut at the end \xe5", "cut \\xe5\\x87 short, cut at the end \\xe5"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80, too high \xf4\x90\x80\x80",
         "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80, too high \\xf4\\x90\\x80\\x80"},
        {"next line \xc2\x85, line separator \xe2\x80\xa8, paragraph \xe2\x80\xa9",
         "next line \\u0085, line separator \\u2028, paragraph \\u2029"},
        {"出租车 \xf0\x9f\x9a\x95 \"quoted\" back\\slash \xef\xbf\xbd",
         "出租车 \xf0\x9f\x9a\x95 \"quoted\" back\\slash \xef\xbf\xbd"},
        {"token=abc\ndef", "token=***\\ndef"},
    };
    for (const auto& c : cases) {
        lines.clear();
        base::log("", c.in);
        ASSERT_EQ(lines.size(), 1u) << c.in;
        EXPECT_EQ(lines[0], c.out) << c.in;
    }
}

// The driver's position asked every few seconds, the same push again: a long line that comes
// again is written whole once, then as a short note of how often it came.
TEST_F(LogTest, AnAnswerRepeatedAtEveryTickIsLoggedWholeOnce) {
    const std::string answer = R"({"flag":1,"data":")" + std::string(3800000, 'x') + R"("})";
    const std::string other = R"({"flag":1,"data":")" + std::string(3800000, 'y') + R"("})";
    constexpr int kTicks = 12;
    for (int tick = 0; tick < kTicks; ++tick) {
        base::log("request:http://h/driver/position");
        base::log("driver position: ", answer);
    }
    base::log("driver position: ", other);
    ASSERT_EQ(lines.size(), 2u * kTicks + 1);
    std::size_t bytes = 0;
    for (int tick = 0; tick < kTicks; ++tick) {
        EXPECT_EQ(lines[2 * tick], "request:http://h/driver/position");
        const auto& line = lines[2 * tick + 1];
        EXPECT_TRUE(line.starts_with("driver position: {\"flag\":1")) << line;
        if (tick == 0) continue;
        EXPECT_LT(line.size(), 200u) << line;
        const auto size = std::to_string(answer.size() + 17);
        EXPECT_NE(line.find(size + " bytes again, " + std::to_string(tick + 1) + " times"),
                  std::string::npos)
            << line;
        bytes += line.size();
    }
    EXPECT_GT(lines[1].size(), base::Log::kMaxLineBytes - 10);
    EXPECT_GT(lines.back().size(), base::Log::kMaxLineBytes - 10) << "another answer goes whole";
    EXPECT_NE(lines.back().find("yyy"), std::string::npos);
    EXPECT_LT(bytes, 200u * kTicks);
}

// Twenty thousand pushes in one poll: a burst writes at most so many lines and bytes, then says
// how many it left out once the log takes lines again.
TEST_F(LogTest, ABurstIsBoundedAndSaysHowManyLinesItLeftOut) {
    struct Case {
        const char* what;
        std::size_t bytes;  // of each line
    };
    const Case cases[] = {{"short lines", 40}, {"long lines", 5000}};
    for (const auto& c : cases) {
        auto clock = std::make_shared<base::VirtualClock>(100.0);
        base::Log::setClock(clock);
        lines.clear();
        constexpr int kLines = 20000;
        for (int i = 0; i < kLines; ++i) base::log(i, " ", std::string(c.bytes, 'm'));
        const auto count = [&](std::size_t from, std::size_t& written, std::size_t& bytes,
                               long& leftOut) {
            for (auto i = from; i < lines.size(); ++i) {
                const auto& line = lines[i];
                if (line.starts_with("log: ")) {
                    const auto at = line.find(" lines left out");
                    if (at != std::string::npos) leftOut += std::stol(line.substr(5, at - 5));
                    continue;
                }
                ++written;
                bytes += line.size();
            }
        };
        std::size_t written = 0, bytes = 0;
        long leftOut = 0;
        count(0, written, bytes, leftOut);
        EXPECT_LE(written, static_cast<std::size_t>(base::Log::kBurstLines)) << c.what;
        EXPECT_LE(bytes, base::Log::kBurstBytes + base::Log::kMaxLineBytes + 100) << c.what;
        EXPECT_GT(written, 0u) << c.what;

        // A second later a burst's worth is back, and the first line says what was left out.
        clock->set(101.0);
        const auto before = lines.size();
        base::log("after the burst");
        std::size_t writtenAfter = 0, bytesAfter = 0;
        count(before, writtenAfter, bytesAfter, leftOut);
        EXPECT_EQ(lines.back(), "after the burst") << c.what;
        EXPECT_EQ(written + leftOut, static_cast<std::size_t>(kLines)) << c.what;
    }
}

// A hostile server sending different long pushes for a minute: the log writes no more than its
// budget allows, its own notes of what it left out included, and they are few. A refused
// payment answer made in the middle of it is in the log all the same.
TEST_F(LogTest, AFloodForAMinuteKeepsToTheBudgetNotesIncludedAndARefusalIsWritten) {
    auto clock = std::make_shared<base::VirtualClock>(100.0);
    base::Log::setClock(clock);
    const std::string refusal =
        "Alipay result address ignored: not the answer to the payment under way";
    // Ten pushes of 4 KB every 50 ms: six times the bytes the budget fills again.
    constexpr int kSteps = 1200, kPushesAStep = 10;
    constexpr double kStep = 0.05, kSeconds = kSteps * kStep;
    int pushes = 0;
    for (int step = 0; step < kSteps; ++step) {
        clock->set(100.0 + step * kStep);
        for (int i = 0; i < kPushesAStep; ++i)
            base::log("push: ", pushes++, " ", std::string(4000, 'p'));
        if (step == kSteps / 2)
            base::logImportant(base::Log::Important::PaymentAnswer,
                               refusal);  // the budget is spent just now
    }
    // A note "log: N lines left out, …" says how many.
    const auto leftOutIn = [](const std::string& note) {
        const auto at = note.find(" lines left out");
        return at == std::string::npos ? 0 : std::stol(note.substr(5, at - 5));
    };
    std::size_t bytes = 0, notes = 0, written = 0;
    long leftOut = 0;
    for (const auto& line : lines) {
        if (line == refusal) continue;
        bytes += line.size();
        if (line.starts_with("log: ")) {
            ++notes;
            leftOut += leftOutIn(line);
        } else {
            ++written;
        }
    }
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), refusal) != lines.end())
        << "the refusal was left out";
    // A line is never cut for the budget: the last one may go past it by its own size.
    EXPECT_LE(bytes, base::Log::kBurstBytes + kSeconds * base::Log::kBytesPerSecond +
                         base::Log::kMaxLineBytes + 100);
    EXPECT_LE(notes + written, base::Log::kBurstLines + kSeconds * base::Log::kLinesPerSecond);
    EXPECT_GE(notes, 1u);
    EXPECT_LE(notes, kSeconds / base::Log::kNoteInterval + 1);

    // Once the flood is over, the next line is preceded by a note of the rest.
    clock->set(100.0 + kSeconds + base::Log::kNoteInterval);
    base::log("after the flood");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "after the flood");
    ASSERT_TRUE(lines[lines.size() - 2].starts_with("log: ")) << lines[lines.size() - 2];
    leftOut += leftOutIn(lines[lines.size() - 2]);
    EXPECT_EQ(static_cast<long>(written) + leftOut, pushes);
}

// A hostile server's pushes for an hour, 200 different ones of 4 KB at every poll, while every
// kind of important line floods too, ten long ones a second: once the bursts are spent, the log
// writes no more than its sustained rates allow, all kinds together, a few tens of megabytes in
// all.
TEST_F(LogTest, AnHourOfFloodStaysUnderTheSustainedCeiling) {
    using Important = base::Log::Important;
    auto clock = std::make_shared<base::VirtualClock>(100.0);
    base::Log::setClock(clock);
    std::size_t bytes = 0;
    base::Log::setSink([&](const std::string& line) { bytes += line.size() + 1; });
    constexpr int kSeconds = 3600, kPoll = 2, kPushesAPoll = 200, kImportantASecond = 10;
    const std::string push(4000, 'p'), address(4000, 'a');
    int pushes = 0;
    for (int second = 0; second < kSeconds; ++second) {
        for (int i = 0; i < kImportantASecond; ++i) {
            clock->set(100.0 + second + static_cast<double>(i) / kImportantASecond);
            if (i == 0 && second % kPoll == 0)
                for (int n = 0; n < kPushesAPoll; ++n) base::log("push: ", pushes++, " ", push);
            for (const auto kind : {Important::PaymentAnswer, Important::Store,
                                    Important::PageAddress, Important::Channel})
                base::logImportant(kind, "refused ", second, " ", i, " ", address);
        }
    }
    const double ceiling = base::Log::kBurstBytes +
                           base::Log::kImportantKinds * base::Log::kReserveBytes +
                           16.0 * 1024 * kSeconds + base::Log::kMaxLineBytes + 100;
    EXPECT_LE(bytes, ceiling) << bytes / (1024 * 1024) << " MB written";
    EXPECT_GT(bytes, base::Log::kBurstBytes) << "the log still writes during a flood";
}

// One kind of important line that comes a hundred times a second, while pushes spend the
// budget, spends only its own share of the reserve: a refused payment answer or a store that
// could not be written made then is in the log all the same.
TEST_F(LogTest, AnImportantKindThatFloodsStarvesNoOtherKind) {
    using Important = base::Log::Important;
    struct Case {
        Important flooding;
        const char* floodLine;
        Important other;
        const char* otherLine;
    };
    const Case cases[] = {
        {Important::PageAddress, "web page: address refused: ", Important::PaymentAnswer,
         "Alipay result address ignored: not the answer to the payment under way"},
        {Important::PageAddress, "web page: address refused: ", Important::Store,
         "UserDefaults: could not write /data/defaults.json"},
        {Important::Channel, "InstanceChannel: an address longer than 8192 bytes; refused ",
         Important::PaymentAnswer, "WeChat Pay result 0 ignored: no WeChat payment of ours"},
        {Important::Channel, "InstanceChannel: an address longer than 8192 bytes; refused ",
         Important::Store, "secure store: could not keep token"},
    };
    for (const auto& c : cases) {
        auto clock = std::make_shared<base::VirtualClock>(100.0);
        base::Log::setClock(clock);
        lines.clear();
        const std::string push(4000, 'p');
        int pushes = 0;
        constexpr int kSeconds = 30, kRefusalsASecond = 100;
        for (int step = 0; step < kSeconds * kRefusalsASecond; ++step) {
            clock->set(100.0 + static_cast<double>(step) / kRefusalsASecond);
            for (int i = 0; i < 10; ++i) base::log("push: ", pushes++, " ", push);
            base::logImportant(c.flooding, c.floodLine, step);
        }
        base::logImportant(c.other, c.otherLine);
        EXPECT_TRUE(!lines.empty() && lines.back() == c.otherLine)
            << c.floodLine << "… starved " << c.otherLine;
        const auto floods = std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.starts_with(c.floodLine);
        });
        EXPECT_LT(floods, kSeconds * kRefusalsASecond) << "the flood of refusals is bounded too";
    }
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
