#pragma once

#include "bridges/sound_manager.h"
#include "engine/input/event_keyboard.h"
#include "engine/scene/layer.h"

namespace eng {
class Button;
class Event;
class Node;
class Ref;
class Scene;
struct Vec2;
}  // namespace eng
class AppVisibleGameFrame;
class CustomButton;

// The title screen: play (to level selection), the music and sound switches, the maker's privacy
// page, the maker's other games and this game's store page, and the back key's exit popup. It is
// made anew on every arrival.
class MainPage : public eng::Layer {
  public:
    // The game's one sound manager (the instance lives in bridges/).
    static inline SoundManager& soundManager = SoundManager::shared();

    // A new scene holding a new title screen.
    static eng::Scene* createScene();
    static MainPage* create();

    bool init() override;
    void onEnter() override;

    // The play button: only the first press acts.
    void goToLevelPage(eng::Ref* sender);
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event);

    int tapCount = 0;

    static constexpr const char* kPlayName = "playBtn";
    static constexpr const char* kMusicName = "musicBtn";
    static constexpr const char* kSoundName = "soundBtn";
    // The scale of the icon on the music and sound switches (here and on the pause popup).
    static constexpr float kSwitchIconScale = 1.1f;
    static constexpr const char* kExitName = "exitScreen";

  protected:
    MainPage() = default;

  private:
    // The steps of init: the title, play and privacy; the row of switches and links; the back key.
    void addTitleAndPlay(eng::Node* root, const AppVisibleGameFrame& frame);
    void addButtonRow(eng::Node* root, const eng::Vec2& centre);
    void listenForBackKey();
};

// The music and sound switch buttons of the title and pause screens: each press plays the click
// and flips its switch, whose state the button's picture shows.
void toggleMusic(CustomButton* button);
void toggleSounds(CustomButton* button);
// The picture a switch button shows for the switch as it is now.
const char* musicIcon();
const char* soundIcon();
