// The sandbox system sound: the host plays it where there is an audio output; headless, the
// completion comes after the sound's own length on the run loop's clock.
#include <gtest/gtest.h>

#include "platform/base/RunLoop.h"
#include "platform/sdk/SystemSoundPlayer.h"

namespace {

const std::string kChime = std::string(TAXI_SOURCE_DIR) + "/resources/order72830.mp3";

class SystemSoundTest : public ::testing::Test {
  protected:
    // The tests reach the loop through RunLoop::main(), so a new one on its own virtual clock goes
    // in before each test and no timer carries over.
    void SetUp() override {
        clock = std::make_shared<base::VirtualClock>();
        base::RunLoop::setMain(std::make_shared<base::RunLoop>(clock));
    }
    void TearDown() override {
        // The output is static and outlives the player. The one set below captures a test's locals
        // by reference, so it has to go before another test plays a sound.
        sdk::SystemSoundPlayer::setAudioOutput(nullptr);
        base::RunLoop::setMain(nullptr);
    }
    std::shared_ptr<base::VirtualClock> clock;
};

TEST_F(SystemSoundTest, TheChimeLastsHalfASecond) {
    EXPECT_DOUBLE_EQ(sdk::SystemSoundPlayer::durationOfFile(kChime, -1), 0.5);
    // A file that is no sound gives back the second argument, here -1.
    EXPECT_DOUBLE_EQ(sdk::SystemSoundPlayer::durationOfFile(TAXI_SOURCE_DIR "/CMakeLists.txt", -1),
                     -1);
}

TEST_F(SystemSoundTest, HeadlessCompletionComesAfterTheSoundsLength) {
    sdk::SystemSoundPlayer player;
    EXPECT_EQ(player.createSystemSound("/no/such/order72830.mp3"), 0u);
    const auto sound = player.createSystemSound(kChime);
    ASSERT_NE(sound, 0u);
    int finished = 0;
    player.addCompletion(sound, [&] { ++finished; });
    player.play(sound);
    // 0.49 s stops just short of the 0.5 s chime; 0.02 s more makes 0.51 s and passes it. The
    // further 5 s show that one play completes once.
    base::RunLoop::main().advance(0.49);
    EXPECT_EQ(finished, 0);
    base::RunLoop::main().advance(0.02);
    EXPECT_EQ(finished, 1);
    base::RunLoop::main().advance(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(SystemSoundTest, TheHostPlaysWhenItHasAnAudioOutput) {
    std::vector<std::string> played;
    std::function<void()> finish;
    bool hasOutput = true;
    sdk::SystemSoundPlayer::setAudioOutput(
        [&](const std::string& path, std::function<void()> done) {
            if (!hasOutput) return false;
            played.push_back(path);
            finish = std::move(done);
            return true;
        });
    sdk::SystemSoundPlayer player;
    const auto sound = player.createSystemSound(kChime);
    int finished = 0;
    player.addCompletion(sound, [&] { ++finished; });
    player.play(sound);
    ASSERT_EQ(played, std::vector<std::string>{kChime});
    base::RunLoop::main().advance(5);
    EXPECT_EQ(finished, 0);  // the host decides when it ended
    finish();
    EXPECT_EQ(finished, 1);

    // The output captured this flag by reference, so its next call returns false; the completion
    // added before still serves, taking the count from 1 to 2.
    hasOutput = false;  // an output that went away: back to waiting the length
    player.play(sound);
    base::RunLoop::main().advance(0.5);
    EXPECT_EQ(finished, 2);
}

}  // namespace
