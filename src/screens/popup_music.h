#pragma once

// The music around a popup: paused when it opens if the music switch is on, resumed on every
// way of closing it if the switch is still on.
void pauseMusicForPopup();
void resumeMusicAfterPopup();
