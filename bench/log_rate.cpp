// What normal use writes to the log, on the virtual clock that the app and the log's allowance
// both run on: bytes and lines a second on the home screen (signed in, watching the cars), over
// a whole ride (from the call to the rating, paid from the balance) and over the first road (the
// first start, the sign-in, a ride and two restarts), with the busiest second of each. Each part
// starts a second after the log's burst was spent, so what it writes lives on the sustained
// rates alone (Log::kBytesPerSecond, Log::kLinesPerSecond), which should be a few times the
// rates printed here; the lines of the app's own that they left out are counted (none is the
// goal).
//   build/bench/bench_log_rate [home seconds]
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/base/Log.h"
#include "tests/support/RoadTest.h"

namespace {

double homeSeconds = 300;
constexpr std::string_view kFiller = "filler ";

class LogRateBench : public test::RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        base::Log::setSink([this](const std::string& line) { count(line); });
        base::Log::setClock(clock);
    }
    void TearDown() override {
        base::Log::setClock(nullptr);
        RoadTest::TearDown();
    }

    // Spends the burst with lines of its own, as a flood that ended a second ago, then counts
    // afresh.
    void start() {
        const std::string filler(4000, 'f');
        const auto fillers = base::Log::kBurstBytes / filler.size() + 10;
        for (std::size_t i = 0; i < fillers; ++i) base::log(kFiller, i, " ", filler);
        fillersLeftOut_ += static_cast<long>(fillers - fillersWritten_);
        fillersWritten_ = 0;
        pass(1);
        at_ = clock->now();
        bytes_ = lines_ = 0;
        bySecond_.clear();
    }
    void report(const char* what) {
        const double seconds = clock->now() - at_;
        std::size_t busiest = 0;
        for (const auto& [second, bytes] : bySecond_) busiest = std::max(busiest, bytes);
        std::printf(
            "%-13s %6.0f s: %8zu bytes, %6zu lines; %7.1f bytes/s, %5.2f lines/s; busiest second "
            "%zu bytes\n",
            what, seconds, bytes_, lines_, static_cast<double>(bytes_) / seconds,
            static_cast<double>(lines_) / seconds, busiest);
    }
    // The app's lines left out so far: the notes' count less the fillers'.
    long leftOut() {
        // A note due is written before the next line the allowance holds.
        advance(base::Log::kNoteInterval);
        base::log("the end");
        return notedLeftOut_ - fillersLeftOut_;
    }

  private:
    void count(const std::string& line) {
        if (line.starts_with(kFiller)) {
            ++fillersWritten_;
            return;
        }
        if (line.starts_with("log: ")) {
            if (const auto at = line.find(" lines left out"); at != std::string::npos) {
                notedLeftOut_ += std::stol(line.substr(5, at - 5));
                return;
            }
        }
        bytes_ += line.size() + 1;  // and its newline
        ++lines_;
        bySecond_[static_cast<long>(clock->now())] += line.size() + 1;
        if (std::getenv("LOG_RATE_SHOW")) std::printf("%.0f %.150s\n", clock->now(), line.c_str());
    }

    double at_ = 0;
    std::size_t bytes_ = 0, lines_ = 0;
    std::map<long, std::size_t> bySecond_;
    std::size_t fillersWritten_ = 0;
    long fillersLeftOut_ = 0, notedLeftOut_ = 0;
};

TEST_F(LogRateBench, TheHomeScreenAndAWholeRide) {
    start();
    walkToTheFirstRating({Car::Taxi, false, Pay::Balance});
    ASSERT_FALSE(HasFailure());
    report("first road");
    startAgainAfterPaying();
    watchTheCars();

    start();
    pass(homeSeconds);
    report("home screen");

    for (const auto car : {Car::Taxi, Car::VIP}) {
        skipPushService();
        start();
        auto waiting = call(car);
        auto driver = waitForTheDriver(waiting, car == Car::VIP);
        auto page = rideAndFinish(driver, car);
        pay(page, {car, car == Car::VIP, Pay::Balance});
        rateAndGoHome();
        report(car == Car::Taxi ? "taxi ride" : "VIP-car ride");
    }
    std::printf("the app's lines left out by the log's sustained rates: %ld\n", leftOut());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) homeSeconds = std::max(10, std::atoi(argv[1]));
    return RUN_ALL_TESTS();
}
