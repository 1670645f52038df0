// Runs inside each program's module before main: the page's settings become the module's
// environment (RELIEF_KEYS, RELIEF_PACE, ...), and the relief the page gives (the default or
// the visitor's) is ./bumpmap.dat. The calls of page_bridge.cpp that need the module's own
// state (its waits, its memory) are here too.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var settings = Module['reliefEnv'] || {};
  for (var name in settings) ENV[name] = settings[name];
  // The page gives every run its relief, the default or the visitor's.
  if (Module['reliefRelief']) {
    addOnInit(function () {
      FS.writeFile('bumpmap.dat', Module['reliefRelief']);
    });
  }
});

// A wait of the run (page_bridge.cpp): start(resume, argument) is the page's sleep or yieldTurn,
// and resume, called by the page once the wait is over, rewinds the run. Only one wait is ever
// under way, so what it needs is kept here rather than in a closure made per wait.
var reliefWaitStart = null;
var reliefWaitArgument = 0;
var reliefWakeUp = null;
function reliefBeginWait(wakeUp) {
  reliefWakeUp = wakeUp;
  reliefWaitStart(reliefResume, reliefWaitArgument);
}
// The program's exit ends the module by throwing ExitStatus out of the wait it was resumed
// from, into the page's timer or message handler: every browser would report that as an
// uncaught error. The exit is taken as the run's end; anything else is still an error.
function reliefResume() {
  var wakeUp = reliefWakeUp;
  reliefWakeUp = null;
  try {
    wakeUp();
  } catch (error) {
    if (!(error instanceof ExitStatus)) throw error;
  }
}
Module['reliefWait'] = function (start, argument) {
  reliefWaitStart = start;
  reliefWaitArgument = argument;
  Asyncify.handleSleep(reliefBeginWait);
};

// The frame's pixels in the module's memory, as the page copies them to its canvas: the same
// view every frame, made again only when the memory has grown (its buffer replaced) or the
// frame has moved.
var reliefPixelView = null;
Module['reliefPixels'] = function (address, length) {
  var view = reliefPixelView;
  if (!view || view.buffer !== HEAPU8.buffer || view.byteOffset !== address || view.length !== length) {
    reliefPixelView = view = HEAPU8.subarray(address, address + length);
  }
  return view;
};
