#include "host/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

namespace host {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::hasAudioOutput() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool SoundPlayer::play(const QString& path, std::function<void()> finished) {
    if (!QFileInfo::exists(path)) {
        base::log("sound: no file ", path.toStdString());
        return false;
    }
    if (held_) {
        finish();
        finished_ = std::move(finished);
        waiting_ = path;
        return true;
    }
    if (!player_) {
        if (!hasAudioOutput()) {
            if (!toldNoOutput_)
                base::log("sound: this machine has no audio output; sounds are not played");
            toldNoOutput_ = true;
            return false;
        }
        output_ = new QAudioOutput(this);
        player_ = new QMediaPlayer(this);
        player_->setAudioOutput(output_);
        connect(player_, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                        finish();
                });
        connect(player_, &QMediaPlayer::errorOccurred, this, [this] { finish(); });
    }
    finish();
    finished_ = std::move(finished);
    player_->stop();
    player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    player_->play();
    return true;
}

void SoundPlayer::release() {
    held_ = false;
    if (waiting_.isEmpty()) return;
    const QString path = std::exchange(waiting_, {});
    auto done = std::exchange(finished_, {});
    // Whoever asked was told it plays: it hears the end either way.
    if (!play(path, done) && done) base::RunLoop::main().post(std::move(done));
}

void SoundPlayer::finish() {
    if (auto done = std::exchange(finished_, {})) base::RunLoop::main().post(std::move(done));
}

}  // namespace host
