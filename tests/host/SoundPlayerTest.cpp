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

// A sound file and the log's lines.
class SoundPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = silentWavIn(dir);
        ASSERT_FALSE(path.isEmpty());
        base::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { base::Log::setSink({}); }

    QTemporaryDir dir;
    QString path;
    std::vector<std::string> lines;
};

// On a machine without an audio output (as CI's).
class SoundPlayerWithoutOutputTest : public SoundPlayerTest {
  protected:
    void SetUp() override {
        if (host::SoundPlayer().hasAudioOutput())
            GTEST_SKIP() << "this machine has an audio output";
        SoundPlayerTest::SetUp();
    }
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

// The sound module missing from the install, or not a library: said once, nothing played, and
// whoever waits for a held sound still hears its end.
TEST_F(SoundPlayerTest, WithoutItsModuleItSaysSoOnceAndPlaysNothing) {
    const QString missing = dir.filePath(QStringLiteral("missing/taxi-sound.so"));
    const QString broken = dir.filePath(QStringLiteral("taxi-sound.so"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("not a library") > 0);
    file.close();
    for (const QString& module : {missing, broken}) {
        SCOPED_TRACE(module.toStdString());
        lines.clear();
        host::SoundPlayer player(module.toStdString());
        player.hold();
        bool finished = false;
        EXPECT_TRUE(player.play(path, [&] { finished = true; }));
        player.release();
        EXPECT_FALSE(player.play(path));
        EXPECT_FALSE(player.hasAudioOutput());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("sound: sounds are not played: " + module.toStdString(), 0), 0u)
            << lines[0];
        base::RunLoop::main().runPending();
        EXPECT_TRUE(finished);
    }
}

TEST_F(SoundPlayerTest, MissingFileIsNotPlayed) {
    host::SoundPlayer player;
    EXPECT_FALSE(player.play(QStringLiteral("/nonexistent/order.wav")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "sound: no file /nonexistent/order.wav");
}

}  // namespace
