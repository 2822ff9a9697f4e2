// The page's side of the game, run before it starts: where the assets are, one tab at a time,
// the saved progress on IndexedDB (or in memory where the browser keeps nothing), the sound's
// start and pause, and what the page shows when the game has ended.

Module['preRun'] = Module['preRun'] || [];

// ---------------------------------------------------------------------------- the game's frame

// The canvas's backing store is its size on the page times the screen's pixel ratio, so that
// art and text are drawn at the screen's own density; past about a 1080p screen's pixel count
// the ratio is held down (a 3x phone would cost nearly 3 million pixels a frame for little to
// see). SDL reads the ratio through devicePixelRatio.
var mqMaxPixels = 1920 * 1080;
var mqScreenRatio = (function () {
  var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  if (own && own.get) return function () { return own.get.call(window) || 1; };
  var fixed = window.devicePixelRatio || 1;
  return function () { return fixed; };
})();
function mqPixelRatio() {
  var css = Math.max(1, window.innerWidth * window.innerHeight);
  return Math.max(1, Math.min(mqScreenRatio(), Math.sqrt(mqMaxPixels / css)));
}
try {
  Object.defineProperty(window, 'devicePixelRatio', {get: mqPixelRatio, configurable: true});
} catch (e) {
  // Left as the browser has it: drawn at the full ratio.
}

// The game's frame has the window's own shape in its pixels: the design fills it without black
// borders, as on a phone. A phone that starts sideways gets the upright frame it will be turned
// to (the page asks for that); a wide desktop window shows the widest frame the board can use.
function mqFrameArgument() {
  var w = window.innerWidth || 540, h = window.innerHeight || 960;
  var phone = window.matchMedia && window.matchMedia('(pointer: coarse) and (hover: none)').matches;
  if (phone && w > h) {
    var t = w;
    w = h;
    h = t;
  }
  h = Math.min(h, 4 * w);  // the tallest frame the game takes
  var r = mqPixelRatio();
  var side = function (v) { return Math.max(64, Math.min(8192, Math.floor(v * r))); };
  Module['mqFrame'] = [side(w), side(h)];  // for testers: the frame the game was given
  return side(w) + 'x' + side(h);
}
Module['arguments'] = Module['arguments'] || ['--assets', '/assets', '--window', mqFrameArgument()];

// ------------------------------------------------------------------------ a level from the address

// index.html?level=N starts level N straight away, as the command line's --level does (for
// testers and the benchmark). Only a whole number of a shipped level is taken: anything else in
// the address is ignored and the page starts as usual. Nothing of the address but that number,
// written afresh, reaches the game.
function mqLevelAsked() {
  var text = null;
  try {
    text = new URLSearchParams(window.location.search).get('level');
  } catch (e) {
    return 0;
  }
  if (text === null) return 0;
  return /^[1-9][0-9]{0,3}$/.test(text) ? parseInt(text, 10) : -1;
}
var mqLevel = mqLevelAsked();
// The asset package is in place once the runtime is: only then is the level's file known (and
// the log, to say why a level asked for is not started).
Module['onRuntimeInitialized'] = (function (own) {
  return function () {
    if (mqLevel < 0) {
      err('page: ?level= takes a level number; starting as usual');
    } else if (mqLevel > 0) {
      if (FS.analyzePath('/assets/levelData/levelData' + mqLevel + '.json').exists) {
        Module['arguments'].push('--level', String(mqLevel));
      } else {
        err('page: there is no level ' + mqLevel + '; starting as usual');
      }
    }
    if (own) own();
  };
})(Module['onRuntimeInitialized']);

// What the page says on screen (index.html's hooks; quiet when a page has none).
function mqShow(hook, text) {
  if (typeof Module[hook] === 'function') Module[hook](text);
}

// ---------------------------------------------------------------------------- one tab at a time

// Two tabs of the game would each keep their own copy of the progress and the later write would
// erase the other's win. The first tab holds a lock for as long as it is open; another tab says
// so and starts by itself once the first one is closed.
var mqTabLock = 'marrowquintel-progress';
function mqWaitForOtherTabs(start) {
  var busy = 'Marrowquintel is already open in another tab or window. Close it there and the ' +
      'game starts here, with your progress.';
  var holdForever = function () { return new Promise(function () {}); };
  if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
    try {
      navigator.locks.request(mqTabLock, {ifAvailable: true}, function (lock) {
        if (lock) {
          start();
          return holdForever();
        }
        mqShow('mqShowBusy', busy);
        navigator.locks.request(mqTabLock, function () {
          mqShow('mqShowBusy', '');
          start();
          return holdForever();
        });
        return undefined;
      });
      return;
    } catch (e) {
      // Locks refused (an unusual browser setting): the message channel below, or none.
    }
  }
  if (typeof BroadcastChannel === 'undefined') {
    start();
    return;
  }
  // Without locks (a page served over plain http from another machine): a running tab answers
  // a new one's question.
  var channel = new BroadcastChannel(mqTabLock);
  var running = false, answered = false;
  channel.onmessage = function (e) {
    if (e.data === 'who' && running) channel.postMessage('here');
    if (e.data === 'here') answered = true;
  };
  var ask = function () {
    answered = false;
    channel.postMessage('who');
    setTimeout(function () {
      if (answered) {
        mqShow('mqShowBusy', busy);
        setTimeout(ask, 1000);
        return;
      }
      mqShow('mqShowBusy', '');
      running = true;
      start();
    }, 300);
  };
  ask();
}

// ------------------------------------------------------------------------------ saved progress

// The store's folder (the desktop's $XDG_DATA_HOME/marrowquintel) lives on IndexedDB; it is read
// into memory before the game's first read, once no other tab has the game open (what that tab
// saved is then there to read). Where IndexedDB is missing, refused or never
// answers, the game keeps its progress in memory for the session and the page says so once.
var mqStoreDir = '/data/marrowquintel';
var mqStoreKept = false;  // true once IndexedDB holds the folder
var mqStoreTold = false;

function mqStoreLost(why) {
  mqStoreKept = false;
  if (mqStoreTold) return;
  mqStoreTold = true;
  err('store: the browser keeps no saved progress here (' + why +
      '); progress lasts until the page is closed');
  mqShow('mqShowNotice', 'Your progress will not be kept: this browser does not let the game ' +
      'store it (a private window, or site data blocked). Play on: it lasts until you close ' +
      'the page.');
}

// Opens the store's database: done(null) when it can be used, done(reason) when it cannot.
// Asked at most once; an answer after the time limit is ignored.
function mqOpenStore(done) {
  var finished = false;
  var finish = function (why) {
    if (finished) return;
    finished = true;
    clearTimeout(timer);
    done(why);
  };
  var timer = setTimeout(function () { finish('IndexedDB did not answer'); }, 4000);
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) {
    // Reading the property itself throws where site data is blocked in some browsers.
  }
  if (!idb || typeof idb.open !== 'function') {
    finish('no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, mqStoreDir);
  } catch (e) {
    finish('IndexedDB cannot be mounted: ' + e);
    return;
  }
  try {
    // A refused open reaches this without an error at all (IDBFS loses it): no database is
    // a refusal too.
    IDBFS.getDB(mqStoreDir, function (e, db) {
      if (e || !db) {
        finish('IndexedDB refused' + (e ? ': ' + (e.message || e.name || e) : ''));
        return;
      }
      FS.syncfs(true, function (e2) {
        finish(e2 ? 'the saved progress cannot be read: ' + (e2.message || e2) : null);
      });
    });
  } catch (e) {
    finish('IndexedDB refused: ' + (e.message || e));
  }
}

Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = '/data';
  FS.mkdir('/data');
  FS.mkdir(mqStoreDir);
  addRunDependency('mq-store');
  mqWaitForOtherTabs(function () {
    mqOpenStore(function (why) {
      if (why) {
        mqStoreLost(why);
      } else {
        mqStoreKept = true;
      }
      removeRunDependency('mq-store');
    });
  });
});

// Called after every crash-safe write: one push at a time; a write during a push is pushed after.
var mqPushing = false;
var mqPushAgain = false;
Module['mqPersist'] = function () {
  if (!mqStoreKept) return;
  if (mqPushing) {
    mqPushAgain = true;
    return;
  }
  mqPushing = true;
  try {
    FS.syncfs(false, function (e) {
      mqPushing = false;
      if (e) {
        // Said once; later writes try again quietly (a full disk may have room again).
        if (!mqStoreTold) err('store: the saved progress cannot be kept in the browser (' + e + ')');
        mqStoreTold = true;
      }
      if (mqPushAgain) {
        mqPushAgain = false;
        Module['mqPersist']();
      }
    });
  } catch (e) {
    mqPushing = false;
    mqPushAgain = false;
    mqStoreLost('' + e);
  }
};
// True while a write has not yet reached IndexedDB (for a page that wants to close safely).
Module['mqPersistPending'] = function () {
  return mqPushing || mqPushAgain;
};
// Whether the progress outlives the page.
Module['mqProgressKept'] = function () {
  return mqStoreKept;
};

// ----------------------------------------------------------------------------------- the sound

// Browsers start a page's sound only in answer to the player. A touch counts at its end (not at
// touchstart), and the first try can come before the game has opened its sound, so every such
// event tries again while the sound is not running. A hidden page is silent; the sound comes
// back when it is seen again.
var mqEnded = false;
function mqAudioContext() {
  return Module['SDL2'] && Module['SDL2'].audioContext;
}
// `gesture`: called for an input event (else the page is seen again, and a page the player has
// answered once may sound again).
function mqResumeAudio(gesture) {
  var ctx = mqAudioContext();
  if (!ctx || mqEnded || document.hidden || ctx.state === 'running' || ctx.state === 'closed')
    return;
  // An event the browser does not count as the player's answer (Escape, a touch's start) would
  // only be refused, with a warning in the console.
  var ua = navigator.userActivation;
  if (ua && !(gesture ? ua.isActive : ua.hasBeenActive)) return;
  var p = ctx.resume();
  if (p && p.catch) p.catch(function () {});
}
['touchend', 'pointerup', 'mouseup', 'click', 'keyup', 'keydown', 'mousedown'].forEach(function (type) {
  window.addEventListener(type, mqResumeAudio, true);
});
document.addEventListener('visibilitychange', function () {
  var ctx = mqAudioContext();
  if (!ctx) return;
  if (document.hidden) {
    if (ctx.state === 'running') ctx.suspend();
  } else {
    mqResumeAudio(false);
  }
});

// ------------------------------------------------------------------------------- the game's end

// A page cannot be quit: when the game ends (the exit popup's YES) its sound stops and the page
// shows its closing screen, whose button loads the game again.
Module['mqGameEnded'] = function () {
  mqEnded = true;
  var ctx = mqAudioContext();
  if (ctx && ctx.state !== 'closed') ctx.suspend();
  mqShow('mqShowEnded', 'Thanks for playing!');
};
