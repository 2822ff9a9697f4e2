#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// Sound over SDL2_mixer: effects decoded once into memory and mixed on free channels, one
// music stream (Ogg Vorbis, MP3, WAV) looping or played once. Pitch is not supported by the
// mixer and is ignored; pan and gain are applied per channel.
class MixerAudioBackend : public AudioBackend {
  public:
    // The mixer on the default audio device; nullptr when no device opens (the caller keeps
    // silence). The first failure of the run is logged once.
    static std::unique_ptr<AudioBackend> open();
    ~MixerAudioBackend() override;

    void preloadEffect(const std::string& path) override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool release) override;
    bool isMusicPlaying() const override;

  private:
    MixerAudioBackend();
    Mix_Chunk* chunkFor(const std::string& path);

    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelIds_;  // the play id last started on each channel
    int nextId_ = 1;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
};

}  // namespace eng
