/*
 * Pauses and resumes the shared music for popups, doing nothing while the switch is off.
 */
#include "screens/popup_music.h"

#include "screens/main_page.h"

void pauseMusicForPopup() {
    if (MainPage::soundManager.isBgMusicPlaying()) MainPage::soundManager.pauseBgMusic();
}

void resumeMusicAfterPopup() {
    if (MainPage::soundManager.isBgMusicPlaying()) MainPage::soundManager.resumeBgMusic();
}
