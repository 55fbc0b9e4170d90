#pragma once

#include <functional>

class QString;

namespace host {

// A player of sound files on the machine's audio output, made by the sound module.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;

    // Plays the file at `path`, cutting off the sound before. `ended` runs on Qt's thread when
    // this sound ends or turns out unplayable, not when it is cut off.
    virtual void play(const QString& path, std::function<void()> ended) = 0;
};

}  // namespace host
