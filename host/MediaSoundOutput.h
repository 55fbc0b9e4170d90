#pragma once

#include <QObject>
#include <functional>

#include "host/SoundOutput.h"

class QMediaPlayer;
class QAudioOutput;

namespace host {

// Qt Multimedia's media player behind the app's sounds (built into the sound module only).
class MediaSoundOutput final : public QObject, public SoundOutput {
    Q_OBJECT
  public:
    MediaSoundOutput();
    ~MediaSoundOutput() override;

    static bool hasAudioOutput();
    void play(const QString& path, std::function<void()> ended) override;

  private:
    void end();

    QAudioOutput* output_ = nullptr;
    QMediaPlayer* player_ = nullptr;
    std::function<void()> ended_;
};

}  // namespace host
