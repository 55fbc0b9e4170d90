/*
 * Loads the sound module when first needed, keeps one output from it and plays one sound at a
 * time. The finished callback belongs to the current or waiting sound and is posted to the main
 * run loop, whether the sound ended or was replaced. While held, only the latest request is kept,
 * and release() sends it through play() again.
 */
#include "host/SoundPlayer.h"

#include <QFileInfo>
#include <utility>

#include "host/HostModule.h"
#include "host/SoundModuleApi.h"
#include "host/SoundOutput.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

namespace host {

SoundPlayer::SoundPlayer(std::string modulePath, QObject* parent)
    : QObject(parent), modulePath_(std::move(modulePath)) {}

SoundPlayer::~SoundPlayer() = default;

std::string SoundPlayer::defaultModulePath() {
    return HostModule::pathOf("taxi-sound.so");
}

bool SoundPlayer::hasAudioOutput() {
    const SoundModuleApi* api = module();
    return api && api->hasAudioOutput();
}

bool SoundPlayer::play(const QString& path, std::function<void()> finished) {
    if (!QFileInfo::exists(path)) {
        base::log("sound: no file ", path.toStdString());
        return false;
    }
    if (held_) {
        // The request that waited before is told it is over; the module is not touched yet.
        finish();
        finished_ = std::move(finished);
        waiting_ = path;
        return true;
    }
    if (!output_) {
        const SoundModuleApi* api = module();
        if (!api) return false;
        output_ = api->createOutput();
        if (!output_) {
            if (!toldNoOutput_)
                base::log("sound: this machine has no audio output; sounds are not played");
            toldNoOutput_ = true;
            return false;
        }
    }
    // Must come before the new callback is stored, or the new sound would be reported finished at
    // once.
    finish();
    finished_ = std::move(finished);
    output_->play(QFileInfo(path).absoluteFilePath(), [this] { finish(); });
    return true;
}

void SoundPlayer::release() {
    held_ = false;
    if (waiting_.isEmpty()) return;
    const QString path = std::exchange(waiting_, {});
    // Taken out before play(), whose finish() would otherwise post it as the end of an earlier
    // sound. It is passed as a copy, so it is still here if play() fails.
    auto done = std::exchange(finished_, {});
    // Whoever asked was told it plays: it hears the end either way.
    if (!play(path, done) && done) base::RunLoop::main().post(std::move(done));
}

const SoundModuleApi* SoundPlayer::module() {
    if (!module_ && !moduleFailed_) {
        module_ = HostModule::start<SoundModuleApi>(modulePath_, "taxi_sound_module_start",
                                                    "sound: sounds are not played");
        // A failed load is remembered and not tried again.
        moduleFailed_ = !module_;
    }
    return module_;
}

void SoundPlayer::finish() {
    // Emptied first, so each callback is posted once; a second call does nothing.
    if (auto done = std::exchange(finished_, {})) base::RunLoop::main().post(std::move(done));
}

}  // namespace host
