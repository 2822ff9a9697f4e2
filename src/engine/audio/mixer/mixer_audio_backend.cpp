#include "engine/audio/mixer/mixer_audio_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/log.h"

namespace eng {
namespace {

constexpr int kChannels = 32;
bool g_failureLogged = false;

// ALSA's library writes its own lines to stderr when it finds no sound card ("ALSA lib
// confmisc.c:855: cannot find card '0'", and more), before SDL gives up on it and we say once
// that the game stays silent. Its error handler is taken over so that those lines go to the
// debug log instead (MQ_LOG=debug shows them). SDL loads the same library later and finds the
// handler in place; without ALSA installed there is nothing to quiet.
#ifndef __EMSCRIPTEN__  // the browser's audio has no ALSA underneath
extern "C" void alsaToDebugLog(const char* file, int line, const char* function, int err,
                               const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log::debug(std::string("audio: ALSA ") + (function ? function : "?") + " (" +
               (file ? file : "?") + ":" + std::to_string(line) + "): " + text +
               (err ? " (error " + std::to_string(err) + ")" : ""));
}

#endif

void quietAlsa() {
#ifndef __EMSCRIPTEN__
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // kept open: SDL uses the same library
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&alsaToDebugLog);
#endif
}

}  // namespace

std::unique_ptr<AudioBackend> MixerAudioBackend::open() {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (!g_failureLogged)
            log::warning(std::string("audio: no audio system (") + SDL_GetError() +
                         "); the game stays silent");
        g_failureLogged = true;
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (!g_failureLogged)
            log::warning(std::string("audio: no audio device (") + Mix_GetError() +
                         "); the game stays silent");
        g_failureLogged = true;
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    log::info(std::string("audio: mixer open on '") + (driver ? driver : "?") + "'");
    return std::unique_ptr<AudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::MixerAudioBackend() : channelIds_(kChannels, 0) {}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) log::warning("audio: cannot decode '" + path + "': " + Mix_GetError());
    // A file that fails is remembered too, so it is reported once.
    chunks_[path] = chunk;
    return chunk;
}

void MixerAudioBackend::preloadEffect(const std::string& path) {
    chunkFor(path);
}

int MixerAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                  float gain) {
    (void)pitch;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        log::debug("audio: no free channel for '" + path + "'");
        return 0;
    }
    Mix_Volume(channel, int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = Uint8(std::lround(255 * std::min(1.0f, 1.0f - p)));
    auto right = Uint8(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    int id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    channelIds_[std::size_t(channel)] = id;
    return id;
}

void MixerAudioBackend::stopEffect(int id) {
    if (id <= 0) return;
    for (int c = 0; c < kChannels; ++c) {
        if (channelIds_[std::size_t(c)] == id) {
            // A channel that has started a newer effect since carries that one's id.
            Mix_HaltChannel(c);
            channelIds_[std::size_t(c)] = 0;
        }
    }
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    if (path != musicPath_ || !music_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        musicPath_ = path;
        if (!music_) {
            log::warning("audio: cannot decode music '" + path + "': " + Mix_GetError());
            musicPath_.clear();
            return;
        }
    }
    // Loops: -1 for ever, 1 for once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        log::warning("audio: cannot play music '" + path + "': " + Mix_GetError());
}

void MixerAudioBackend::pauseMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

void MixerAudioBackend::stopMusic(bool release) {
    Mix_HaltMusic();
    if (release && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

bool MixerAudioBackend::isMusicPlaying() const {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

}  // namespace eng
