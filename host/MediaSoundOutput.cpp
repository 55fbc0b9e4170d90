#include "host/MediaSoundOutput.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <utility>

namespace host {

MediaSoundOutput::MediaSoundOutput()
    : output_(new QAudioOutput(this)), player_(new QMediaPlayer(this)) {
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                    end();
            });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] { end(); });
}

// Qt drops the player's connections before it deletes the player: no end is reported then.
MediaSoundOutput::~MediaSoundOutput() = default;

bool MediaSoundOutput::hasAudioOutput() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

void MediaSoundOutput::play(const QString& path, std::function<void()> ended) {
    // The sound before is cut off: what its stop reports is not this sound's end.
    ended_ = nullptr;
    player_->stop();
    ended_ = std::move(ended);
    player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    player_->play();
}

void MediaSoundOutput::end() {
    if (auto ended = std::exchange(ended_, nullptr)) ended();
}

}  // namespace host
