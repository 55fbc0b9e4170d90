#include "host/SoundPlayer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

namespace {

// A tenth of a second of silence as a WAV file.
QByteArray silentWav() {
    const quint32 samples = 800, rate = 8000;
    QByteArray wav;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](quint16 v) { wav.append(char(v & 0xff)).append(char(v >> 8)); };
    wav.append("RIFF");
    u32(36 + samples);
    wav.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
    wav.append("data");
    u32(samples);
    wav.append(QByteArray(samples, char(128)));
    return wav;
}

// The silent sound as a file in `dir`; empty when it cannot be written.
QString silentWavIn(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("order.wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(silentWav()) < 0) return {};
    return path;
}

// A machine without an audio output (as CI's), a sound file and the log's lines.
class SoundPlayerWithoutOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (host::SoundPlayer::hasAudioOutput()) GTEST_SKIP() << "this machine has an audio output";
        path = silentWavIn(dir);
        ASSERT_FALSE(path.isEmpty());
        base::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { base::Log::setSink({}); }

    QTemporaryDir dir;
    QString path;
    std::vector<std::string> lines;
};

TEST_F(SoundPlayerWithoutOutputTest, ItSaysSoOnceAndPlaysNothing) {
    host::SoundPlayer player;
    EXPECT_FALSE(player.play(path));
    EXPECT_FALSE(player.play(path));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio output"), std::string::npos);
}

TEST_F(SoundPlayerWithoutOutputTest, ASoundAskedForWhileHeldIsPlayedOnRelease) {
    host::SoundPlayer player;
    player.hold();
    bool finished = false;
    // Taken, and the audio output is not touched yet.
    EXPECT_TRUE(player.play(path, [&] { finished = true; }));
    EXPECT_TRUE(lines.empty());
    // A missing file is refused at once, held or not.
    EXPECT_FALSE(player.play(QStringLiteral("/nonexistent/order.wav")));
    lines.clear();
    player.release();
    // Played now: on this machine that finds no output, and the caller still hears the end.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio output"), std::string::npos);
    base::RunLoop::main().runPending();
    EXPECT_TRUE(finished);
}

TEST(SoundPlayerTest, MissingFileIsNotPlayed) {
    host::SoundPlayer player;
    base::Log::setSink([](const std::string&) {});
    EXPECT_FALSE(player.play(QStringLiteral("/nonexistent/order.wav")));
    base::Log::setSink({});
}

}  // namespace
