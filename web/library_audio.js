// SDL hands the page's AudioContext to this when it makes it. Emscripten's own version resumes
// it once, on the first touchstart, mousedown or keydown, which a browser does not count as the
// player's answer for a touch (and says so in the console); the page's script (pre.js) resumes it
// on every touchend, pointerup, click or key until it runs instead.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext: function (ctx) {},
});
