#pragma once

#include <QObject>
#include <QString>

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
    // False when there is nothing to play on or the file does not exist.
    bool play(const QString& path);

  private:
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    bool toldNoOutput_ = false;
};

}  // namespace host
