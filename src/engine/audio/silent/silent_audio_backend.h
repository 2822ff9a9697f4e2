#pragma once

#include "engine/audio/audio_backend.h"

namespace eng {

// The backend with no device: remembers the music state so the game sees consistent answers,
// plays nothing.
class SilentAudioBackend : public AudioBackend {
  public:
    void preloadEffect(const std::string&) override {}
    int playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    void playMusic(const std::string&, bool) override { state_ = State::Playing; }
    void pauseMusic() override {
        if (state_ == State::Playing) state_ = State::Paused;
    }
    void resumeMusic() override {
        if (state_ == State::Paused) state_ = State::Playing;
    }
    void stopMusic(bool) override { state_ = State::Stopped; }
    bool isMusicPlaying() const override { return state_ == State::Playing; }

  private:
    enum class State { Stopped, Playing, Paused };
    State state_ = State::Stopped;
};

}  // namespace eng
