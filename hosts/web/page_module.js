// Runs inside each program's module before main: the page's settings become the module's
// environment (RELIEF_KEYS, RELIEF_PACE, ...), and the relief the page gives (the default or
// the visitor's) is ./bumpmap.dat.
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
  // The program's exit ends the module by throwing ExitStatus out of the wait it was resumed
  // from, into a promise nobody awaits: every browser would report that as an uncaught error.
  // The waits' promises take the exit as the run's end; anything else is still an error.
  var handleSleep = Asyncify.handleSleep;
  Asyncify.handleAsync = function (startAsync) {
    return handleSleep(function (wakeUp) {
      startAsync().then(wakeUp).catch(function (error) {
        if (!(error instanceof ExitStatus)) throw error;
      });
    });
  };
});
