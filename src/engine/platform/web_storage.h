#pragma once

namespace eng {

// In the browser the game's files live in memory, over a folder kept in the page's IndexedDB
// (the page loads it before the game starts). Pushes what was written to IndexedDB; one push at
// a time, a push asked for while one runs follows it. Does nothing on the desktop.
void persistWrittenFiles();

}  // namespace eng
