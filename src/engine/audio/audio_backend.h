#pragma once

#include <string>

namespace eng {

// What actually makes sound: the mixer backend on a desktop, silence without a device. Paths are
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
