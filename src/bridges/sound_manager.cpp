/*
 * Maps sound ids to files and passes them to the audio engine, subject to two switches for effects
 * and music. The setters save a switch as they change it, whereas loadSwitches takes over values
 * already saved and touches neither the store nor the audio. The file table is indexed by id, so
 * its order has to follow the Sound enum exactly.
 */
#include "bridges/sound_manager.h"

#include <iterator>

#include "engine/audio/audio_engine.h"
#include "engine/platform/user_default.h"

namespace {

// Index = sound id.
const char* const kSoundFiles[] = {
    nullptr,
    "GameSounds/hitsimplebubble.ogg",
    "GameSounds/starup.wav",
    "GameSounds/hitsstonebubble.ogg",
    "GameSounds/levelcleared.mp3",
    "GameSounds/levelfailed.mp3",
    "GameSounds/rescuealiensound.ogg",
    "GameSounds/roweliminator.ogg",
    "GameSounds/bomb.ogg",
    "GameSounds/bubblepop2.ogg",
    "GameSounds/cageblast.wav",
    "GameSounds/exchange.ogg",
    "GameSounds/hiddenbubble.ogg",
    "GameSounds/LazyBubbleHit.ogg",
    "GameSounds/portalsound.ogg",
    "GameSounds/shoot2.ogg",
    "GameSounds/specialobject.ogg",
    "GameSounds/sound_btn.mp3",
    "GameSounds/star_1.mp3",
    "GameSounds/star_2.mp3",
    "GameSounds/star_3.mp3",
    "GameSounds/ready.ogg",
    "GameSounds/go.ogg",
};

}  // namespace

SoundManager& SoundManager::shared() {
    // Built on the first call and kept until the program ends, so callers of shared() see the same
    // switches.
    static SoundManager instance;
    return instance;
}

const char* SoundManager::soundFile(int id) {
    // The table has 23 entries with a null at index 0, so ids 1 to 22 have files; 0, negative ids
    // and 23 upwards give nullptr.
    if (id <= 0 || id >= static_cast<int>(std::size(kSoundFiles))) return nullptr;
    return kSoundFiles[id];
}

// The loop walks the enum by number from HitSimpleBubble to Go, so a sound added after Go would
// not be preloaded until the end of the loop is moved.
void SoundManager::PreloadAllSoundEffets() {
    auto& audio = eng::AudioEngine::getInstance();
    audio.preloadEffect(kMusicFile);
    // Every sound but the button's.
    for (int id = static_cast<int>(Sound::HitSimpleBubble); id <= static_cast<int>(Sound::Go); ++id)
        if (id != static_cast<int>(Sound::Button)) audio.preloadEffect(soundFile(id));
}

void SoundManager::playSound(int id) {
    // Effects switched off stop here, before the table is consulted; the music does not depend on
    // this switch.
    if (!playSounds) return;
    const char* file = soundFile(id);
    if (!file) return;
    eng::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::setPlaySound(bool on) {
    // The switch affects later playSound calls; an effect that is already sounding is not stopped
    // here.
    playSounds = on;
    eng::UserDefault::getInstance()->setBoolForKey("Sounds", on);
}

void SoundManager::playBgmusic(bool on) {
    bgMusicPlaying = on;
    eng::UserDefault::getInstance()->setBoolForKey("BgMusic", on);
    auto& audio = eng::AudioEngine::getInstance();
    if (on) {
        audio.playBackgroundMusic(kMusicFile, true);
    } else {
        audio.stopBackgroundMusic(false);
    }
}

void SoundManager::pauseBgMusic() {
    // Pausing leaves the music switch and its saved value alone, so isBgMusicPlaying() can still
    // answer true while the music is paused.
    eng::AudioEngine::getInstance().pauseBackgroundMusic();
}

void SoundManager::resumeBgMusic() {
    eng::AudioEngine::getInstance().resumeBackgroundMusic();
}

void SoundManager::loadSwitches(bool sounds, bool music) {
    // Music is neither started nor stopped here; a caller that wants it to play has to ask for it
    // separately.
    playSounds = sounds;
    bgMusicPlaying = music;
}
