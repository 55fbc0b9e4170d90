#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMediaPlayer;
class QAudioOutput;

namespace host {

// Plays a short sound file (the order sound). The media player is made only when the machine
// has an audio output: Qt 6.4's back-ends crash without one. With none, the log says so once and
// sounds are skipped.
class SoundPlayer : public QObject {
    Q_OBJECT
  public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    static bool hasAudioOutput();
    // False when there is nothing to play on or the file does not exist. `finished` runs on the
    // main run loop when the sound ends (or is cut off by the next one).
    bool play(const QString& path, std::function<void()> finished = {});

    // While held, a sound asked for waits and the last one is played on release: setting up
    // the audio output takes a while, and the window's first frame comes first.
    void hold() { held_ = true; }
    void release();

  private:
    void finish();

    bool held_ = false;
    QString waiting_;

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    bool toldNoOutput_ = false;
    std::function<void()> finished_;
};

}  // namespace host
