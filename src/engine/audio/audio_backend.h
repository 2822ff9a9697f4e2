#pragma once

#include <string>

namespace eng {

// What actually makes sound: the mixer backend (audio/mixer/) on a desktop, silence
// (audio/silent/) without a device. Paths are
// full paths of files in the asset tree.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for stopEffect, or 0 when nothing plays.
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan,
                           float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Stops the music; the decoded data stays loaded unless `release`.
    virtual void stopMusic(bool release) = 0;
    virtual bool isMusicPlaying() const = 0;
};

}  // namespace eng
