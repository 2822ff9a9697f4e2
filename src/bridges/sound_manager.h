#pragma once

// The game's sounds by the ids of its sound table (1 to 22).
enum class Sound : int {
    HitSimpleBubble = 1,
    StarUp,
    HitStoneBubble,
    LevelCleared,
    LevelFailed,
    RescueAlien,
    RowEliminator,
    Bomb,
    BubblePop,
    CageBlast,
    Exchange,
    HiddenBubble,
    LazyBubbleHit,
    Portal,
    Shoot,
    SpecialObject,
    Button,
    Star1,
    Star2,
    Star3,
    Ready,
    Go,
};

// The one place the game plays sounds through: sound ids to files, the two player switches
// (effects, music) saved in the store, and the audio engine's effect and music calls.
class SoundManager {
  public:
    SoundManager() = default;

    // The game's one sound manager. The title screen names it MainPage::soundManager; code below
    // the screens (board, effects, play) reaches it here.
    static SoundManager& shared();

    void PreloadAllSoundEffets();
    // Plays the sound of `id` once, when effects are on; an unknown id plays nothing.
    void playSound(int id);
    void playSound(Sound sound) { playSound(static_cast<int>(sound)); }
    bool isPlayingSounds() const { return playSounds; }
    void setPlaySound(bool on);
    // The music switch: saved, then the music starts looping or stops.
    void playBgmusic(bool on);
    void pauseBgMusic();
    void resumeBgMusic();
    bool isBgMusicPlaying() const { return bgMusicPlaying; }
    // Sets the switches from the store without writing them back (the title screen does this).
    void loadSwitches(bool sounds, bool music);

    // The file of a sound id, or nullptr for an id that has none.
    static const char* soundFile(int id);
    static const char* soundFile(Sound sound) { return soundFile(static_cast<int>(sound)); }
    static constexpr const char* kMusicFile = "GameSounds/bgmusic.mp3";

  private:
    bool playSounds = true;
    bool bgMusicPlaying = true;
};
