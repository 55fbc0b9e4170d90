#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace host {

struct SoundModuleApi;
class SoundOutput;

// Plays a short sound file (the order sound). Qt Multimedia and the audio libraries under it
// come with the sound module (taxi-sound.so, beside the web module), loaded with the first sound
// played: start-up does not load them. Without the module, or on a machine without an audio
// output, the log says so once and sounds are skipped.
class SoundPlayer : public QObject {
    Q_OBJECT
  public:
    explicit SoundPlayer(std::string modulePath = defaultModulePath(), QObject* parent = nullptr);
    ~SoundPlayer() override;

    static std::string defaultModulePath();
    // Loads the module to ask; false without it.
    bool hasAudioOutput();
    // False when there is nothing to play on or the file does not exist. `finished` runs on the
    // main run loop when the sound ends (or is cut off by the next one).
    bool play(const QString& path, std::function<void()> finished = {});

    // While held, a sound asked for waits and the last one is played on release: loading the
    // module and setting up the audio output take a while, and the window's first frame comes
    // first.
    void hold() { held_ = true; }
    void release();

  private:
    const SoundModuleApi* module();
    void finish();

    const std::string modulePath_;
    const SoundModuleApi* module_ = nullptr;
    bool moduleFailed_ = false;

    bool held_ = false;
    QString waiting_;

    std::unique_ptr<SoundOutput> output_;
    bool toldNoOutput_ = false;
    std::function<void()> finished_;
};

}  // namespace host
