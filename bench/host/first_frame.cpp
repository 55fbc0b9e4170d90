// Time from the start of the app's process to its first painted frame, offscreen and without a
// web page. Runs the real program a few times and prints each time and the median.
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    const QString program = QStringLiteral(TAXI_HOST_PROGRAM);
    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAXI_HOST_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        bool painted = false;
        while (!painted && process.waitForReadyRead(10000))
            painted = process.readAllStandardOutput().contains("first frame");
        const double ms = clock.nsecsElapsed() / 1e6;
        process.waitForFinished(10000);
        if (!painted) {
            std::printf("run %d: no first frame\n", run);
            return 1;
        }
        times.push_back(ms);
        std::printf("run %d: first frame after %.1f ms\n", run, ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("first frame: median %.1f ms, best %.1f ms (goal: under 300 ms)\n",
                times[times.size() / 2], times.front());
    return 0;
}
