// Under node the module's environment starts from emscripten's defaults; the settings a test
// gives (RELIEF_SIMD, ...) are in process.env, so they are copied in before main runs.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // A program that reads no variable has no environment to fill.
  if (typeof ENV === 'object' && typeof process === 'object' && process.env) {
    for (var name in process.env) ENV[name] = process.env[name];
  }
});
