#include "host/SoundPlayer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/base/Log.h"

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

TEST(SoundPlayerTest, WithoutAnAudioOutputItSaysSoOnceAndPlaysNothing) {
    if (host::SoundPlayer::hasAudioOutput()) GTEST_SKIP() << "this machine has an audio output";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(silentWav());
    file.close();

    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    host::SoundPlayer player;
    EXPECT_FALSE(player.play(path));
    EXPECT_FALSE(player.play(path));
    base::Log::setSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio output"), std::string::npos);
}

TEST(SoundPlayerTest, MissingFileIsNotPlayed) {
    host::SoundPlayer player;
    base::Log::setSink([](const std::string&) {});
    EXPECT_FALSE(player.play(QStringLiteral("/nonexistent/order.wav")));
    base::Log::setSink({});
}

}  // namespace
