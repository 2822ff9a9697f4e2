// The page's side of the game, run before it starts: where the assets are, the saved progress on
// IndexedDB, and the push of each write back to it.

Module['arguments'] = Module['arguments'] || ['--assets', '/assets'];
Module['preRun'] = Module['preRun'] || [];

// The store's folder (the desktop's $XDG_DATA_HOME/marrowquintel) lives on IndexedDB; it is read
// into memory before the game's first read.
Module['preRun'].push(function () {
  var dir = '/data/marrowquintel';
  ENV['XDG_DATA_HOME'] = '/data';
  FS.mkdir('/data');
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('mq-store');
  FS.syncfs(true, function (e) {
    if (e) err('store: the saved progress cannot be read from the browser (' + e + '); starting afresh');
    removeRunDependency('mq-store');
  });
});

// Called after every crash-safe write: one push at a time; a write during a push is pushed after.
var mqPushing = false;
var mqPushAgain = false;
Module['mqPersist'] = function () {
  if (mqPushing) {
    mqPushAgain = true;
    return;
  }
  mqPushing = true;
  FS.syncfs(false, function (e) {
    mqPushing = false;
    if (e) err('store: the saved progress cannot be kept in the browser (' + e + ')');
    if (mqPushAgain) {
      mqPushAgain = false;
      Module['mqPersist']();
    }
  });
};
// True while a write has not yet reached IndexedDB (for a page that wants to close safely).
Module['mqPersistPending'] = function () {
  return mqPushing || mqPushAgain;
};
