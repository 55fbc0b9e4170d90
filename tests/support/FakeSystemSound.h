#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/SystemSound.h"

// System sound double: records the sounds made and played; a test finishes the plays.
class FakeSystemSound final : public sdk::SystemSound {
  public:
    SoundID createSystemSound(const std::string& path) override {
        created.push_back(path);
        return SoundID(created.size());
    }
    void addCompletion(SoundID sound, std::function<void()> completion) override {
        completions[sound] = std::move(completion);
    }
    void play(SoundID sound) override { played.push_back(sound); }
    void dispose(SoundID sound) override { completions.erase(sound); }

    // Ends every play so far, running the completions.
    void finishPlays() {
        auto plays = std::move(played);
        played.clear();
        for (SoundID sound : plays)
            if (auto it = completions.find(sound); it != completions.end() && it->second)
                it->second();
    }

    std::vector<std::string> created;
    std::vector<SoundID> played;
    std::map<SoundID, std::function<void()>> completions;
};
