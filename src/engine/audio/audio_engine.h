#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace eng {

// The game's entry to sound: effects played once (or looping) and one looping background music.
// File names are asset names, resolved through the file search paths. Without a device the
// backend is silent and the engine says so once in the log.
class AudioEngine {
  public:
    static AudioEngine& getInstance();

    // Installs the backend (the window backend installs the mixer); nullptr restores silence.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    void preloadEffect(const std::string& file);
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id) { backend_->stopEffect(id); }
    void stopAllEffects() { backend_->stopAllEffects(); }

    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic() { backend_->pauseMusic(); }
    void resumeBackgroundMusic() { backend_->resumeMusic(); }
    void stopBackgroundMusic(bool releaseData = false) { backend_->stopMusic(releaseData); }
    bool isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

  private:
    AudioEngine();
    std::string resolve(const std::string& file) const;

    std::unique_ptr<AudioBackend> backend_;
    // Paths found so far, by asset root and name: an effect plays many times a level, and
    // looking it up on disk each time costs more than the frame it plays in.
    mutable std::unordered_map<std::string, std::string> found_;
};

}  // namespace eng
