// Runs inside each program's module before main: the page's settings become the module's
// environment (RELIEF_KEYS, RELIEF_PACE, ...), and a relief the visitor dropped replaces the
// embedded default as ./bumpmap.dat.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var settings = Module['reliefEnv'] || {};
  for (var name in settings) ENV[name] = settings[name];
  if (Module['reliefRelief']) {
    // The embedded default is written by a later preRun, and read-only: once the runtime is
    // up, it makes way for the visitor's file.
    addOnInit(function () {
      FS.unlink('bumpmap.dat');
      FS.writeFile('bumpmap.dat', Module['reliefRelief']);
    });
  }
});
