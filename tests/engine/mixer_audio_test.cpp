// The mixer audio backend: silence (said once) without a device, and on SDL's file-writing
// driver the generated sounds decode and the music answers play, pause, resume and stop.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/mixer/mixer_audio_backend.h"
#include "support/harness.h"

namespace {

const std::string kSounds = std::string(MQ_TEST_ASSETS) + "/GameSounds/";

// Samples of the 16-bit output written so far that are clearly not silence.
std::size_t loudSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t loud = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto sample = std::int16_t(std::uint16_t(std::uint8_t(bytes[i])) |
                                   std::uint16_t(std::uint8_t(bytes[i + 1]) << 8));
        if (sample > 1000 || sample < -1000) ++loud;
    }
    return loud;
}

TEST(MixerAudio, NoDeviceLeavesSilenceAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    mqtest::LogCapture log;
    EXPECT_EQ(eng::MixerAudioBackend::open(), nullptr);
    EXPECT_TRUE(log.contains("stays silent", eng::LogLevel::Warning));
    std::size_t lines = log.lines().size();
    EXPECT_EQ(eng::MixerAudioBackend::open(), nullptr);
    EXPECT_EQ(log.lines().size(), lines);
    unsetenv("SDL_AUDIODRIVER");
}

// ALSA's library with no usable device (here: a configuration without one) writes lines of its
// own to stderr; they go to the debug log instead.
TEST(MixerAudio, AlsaKeepsItsOwnLinesOffStderr) {
    const std::string dir = ::testing::TempDir() + "mixer_alsa_" + std::to_string(getpid());
    const std::string config = dir + ".conf";
    std::ofstream(config) << "# no devices\n";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    const std::string captured = dir + ".err";
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* sink = std::fopen(captured.c_str(), "w");
    ASSERT_NE(sink, nullptr);
    dup2(fileno(sink), 2);
    mqtest::LogCapture log;
    std::unique_ptr<eng::AudioBackend> mixer = eng::MixerAudioBackend::open();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(sink);
    unsetenv("ALSA_CONFIG_PATH");
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(mixer, nullptr);
    std::ifstream in(captured);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    std::remove(config.c_str());
    std::remove(captured.c_str());
}

// The disk driver writes the mix to a file instead of a sound card.
TEST(MixerAudio, PlaysEffectsAndMusicOnTheFileDriver) {
    // One file per run, so that test runs side by side do not share it.
    std::string out =
        ::testing::TempDir() + "mixer_audio_test_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        std::unique_ptr<eng::AudioBackend> mixer = eng::MixerAudioBackend::open();
        ASSERT_NE(mixer, nullptr);
        // Every container the game's names use decodes.
        for (const char* file : {"bomb.ogg", "cageblast.wav", "star_1.mp3"}) {
            int id = mixer->playEffect(kSounds + file, false, 1, 0, 1);
            EXPECT_GT(id, 0) << file;
            mixer->stopEffect(id);
        }
        int looping = mixer->playEffect(kSounds + "go.ogg", true, 1, -0.5f, 0.5f);
        EXPECT_GT(looping, 0);
        mixer->stopAllEffects();
        {
            mqtest::LogCapture log;
            EXPECT_EQ(mixer->playEffect(kSounds + "none.ogg", false, 1, 0, 1), 0);
            EXPECT_TRUE(log.contains("cannot decode"));
        }

        mixer->playMusic(kSounds + "bgmusic.mp3", true);
        EXPECT_TRUE(mixer->isMusicPlaying());
        // The device's own thread mixes in real time: wait (a few seconds at the most) until the
        // music has reached the output.
        for (int i = 0; i < 250 && loudSamples(out) <= 1000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mixer->pauseMusic();
        EXPECT_FALSE(mixer->isMusicPlaying());
        mixer->resumeMusic();
        EXPECT_TRUE(mixer->isMusicPlaying());
        mixer->stopMusic(false);
        EXPECT_FALSE(mixer->isMusicPlaying());
        // Played again from the kept data, then released.
        mixer->playMusic(kSounds + "bgmusic.mp3", false);
        EXPECT_TRUE(mixer->isMusicPlaying());
        mixer->stopMusic(true);
        EXPECT_FALSE(mixer->isMusicPlaying());
        mixer->resumeMusic();  // nothing to resume
        EXPECT_FALSE(mixer->isMusicPlaying());
    }
    unsetenv("SDL_AUDIODRIVER");
    // The music reached the output: sound, not silence.
    EXPECT_GT(loudSamples(out), 1000u);
    std::remove(out.c_str());
}

}  // namespace
