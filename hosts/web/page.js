// The page: runs the chosen program's module with the page's settings, and is the module's
// screen, text screen, keyboard and pointer (Module.reliefPage, called from page_bridge.cpp).
// The address takes program= (a name from programs.js), keys= (RELIEF_KEYS), pointer=
// (RELIEF_POINTER), hold=1, simd=scalar and pace=max; switching program keeps them, and the
// relief.
'use strict';

(function () {
  const kPrograms = self.reliefPrograms;
  const kSettings = { keys: 'RELIEF_KEYS', hold: 'RELIEF_HOLD', simd: 'RELIEF_SIMD', pace: 'RELIEF_PACE',
                      pointer: 'RELIEF_POINTER' };
  // Extended keys: 0 and then the PC's scan code.
  const kScanCodes = {
    ArrowUp: 0x48, ArrowDown: 0x50, ArrowLeft: 0x4b, ArrowRight: 0x4d, Home: 0x47, End: 0x4f,
    PageUp: 0x49, PageDown: 0x51, Insert: 0x52, Delete: 0x53, F11: 0x85, F12: 0x86,
  };
  for (let n = 1; n <= 10; ++n) kScanCodes['F' + n] = 0x3a + n;
  // Tab is not among them: it moves the focus on, as everywhere else on a page.
  const kPlainKeys = { Enter: 13, Escape: 27, Backspace: 8 };
  // A module with one i8x16.splat: valid only where WebAssembly SIMD is.
  const kSimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2,
    1, 0, 10, 8, 1, 6, 0, 0x41, 0, 0xfd, 0x0f, 0x0b]);
  // What the state of a run is called in the screen's label and the page's title.
  const kStates = {
    loading: 'loading', running: 'running', waiting: 'waiting for a key', held: 'held',
    ended: 'ended', unable: 'cannot run in this browser',
  };

  const params = new URLSearchParams(location.search);
  const programNamed = (name) => kPrograms.find((p) => p.name === name) || kPrograms[0];
  let program = programNamed(params.get('program'));
  const settings = {};
  for (const [name, variable] of Object.entries(kSettings)) {
    if (params.has(name)) settings[variable] = params.get(name);
  }

  const box = document.getElementById('box');
  const picture = document.getElementById('picture');
  const view = document.getElementById('view');
  const screen = document.getElementById('screen');
  const textBlock = document.getElementById('text');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const nav = document.getElementById('programs');
  const runStatus = document.getElementById('run-status');
  const screenContext = screen.getContext('2d');
  const image = screenContext.createImageData(320, 200);
  const text = new self.ReliefTextScreen(textBlock);

  // What tests and curious visitors can read: everything the program printed, the frames put
  // on the canvas, the refreshes the run waited for, when the module was ready and when the
  // first frame came.
  window.reliefConsole = '';
  window.reliefFrames = 0;
  window.reliefRefreshes = 0;
  window.reliefHeld = false;
  window.reliefExit = null;

  let keys = [];
  let run = null;  // the page object of the run that is live
  let relief = null;  // the visitor's relief: { bytes, note }, or null for the default
  let defaultRelief = null;  // its 64000 bytes, fetched with the first program

  // The run's state and the relief are said in the screen's label, the title and the status.
  let state = 'loading';
  let message = '';
  function show(newState, newMessage) {
    state = newState;
    message = newMessage || '';
    const said = program.title + ': ' + kStates[state];
    box.setAttribute('aria-label', said);
    document.title = said + ' \u2014 relief';
    const note = relief ? relief.note : 'The default relief';
    status.textContent = message ? note + '. ' + message : note + '.';
  }

  // The pointer over the canvas, for a program that asks for it (the explorer): the screen
  // pixel under the mouse or a finger, or -1 off the picture. The canvas fills the 4:3 picture,
  // so a place in it is the same fraction of the 320 x 200 screen however the page is scaled.
  window.reliefPointerWanted = false;
  window.reliefStatus = '';
  let pointerPlace = -1;
  function screenPixel(event) {
    const rect = view.getBoundingClientRect();
    const x = Math.floor((event.clientX - rect.left) * 320 / rect.width);
    const y = Math.floor((event.clientY - rect.top) * 200 / rect.height);
    return x >= 0 && x < 320 && y >= 0 && y < 200 ? (x << 16) | y : -1;
  }
  function followPointer(event) {
    if (!window.reliefPointerWanted) return;
    pointerPlace = screenPixel(event);
    if (event.pointerType === 'touch') event.preventDefault();
  }
  view.addEventListener('pointerdown', followPointer);
  view.addEventListener('pointermove', followPointer);
  // A finger lifted, or the mouse gone from the picture: the light goes back to its path.
  for (const gone of ['pointerleave', 'pointercancel']) {
    view.addEventListener(gone, () => { pointerPlace = -1; });
  }
  view.addEventListener('pointerup', (event) => {
    if (event.pointerType !== 'mouse') pointerPlace = -1;
  });
  function wantPointer(wanted) {
    window.reliefPointerWanted = wanted;
    pointerPlace = -1;
    // While the light follows a finger, a drag over the picture must not scroll the page.
    view.style.touchAction = wanted ? 'none' : '';
    view.style.cursor = wanted ? 'crosshair' : '';
  }
  // The explorer's line changes with every frame: its text is replaced in the one text node
  // rather than a node made per frame.
  const runStatusText = runStatus.appendChild(document.createTextNode(''));
  function showStatus(line) {
    window.reliefStatus = line;
    runStatusText.data = line;
  }

  // The panels of one program (data-programs="explore") show while it is chosen; the page's
  // help gives way to a program's own.
  function showPanels() {
    let ownHelp = false;
    for (const panel of document.querySelectorAll('[data-programs]')) {
      panel.hidden = !panel.dataset.programs.split(' ').includes(program.name);
      if (!panel.hidden && panel.classList.contains('help')) ownHelp = true;
    }
    document.getElementById('help').hidden = ownHelp;
  }

  function showMode(graphics) {
    textBlock.hidden = graphics;
    view.hidden = !graphics;
    if (!graphics) text.clear();
  }

  const layout = self.ReliefPageLayout({ box, picture, view, screen, textBlock });
  const relayout = layout.relayout;
  // Time hidden is left out of the program's clock (page_clock() in web_host.cpp).
  const { hiddenMs, onceShown } = self.ReliefHiddenTime();

  // The first picture of the page: the service worker may now fetch the other programs. The
  // newest worker is asked: a new build's, while it installs or waits, keeps its own files, and
  // a message to the worker it replaces would start that one again, which Chromium then lets
  // idle out (some 30 s) before the new one takes over, holding this page's next navigation.
  let pictureShown = false;
  function firstPicture() {
    if (pictureShown) return;
    pictureShown = true;
    window.reliefFirstFrameMs = performance.now();
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.ready.then((registration) => {
      const newest = registration.installing || registration.waiting || registration.active;
      if (newest) newest.postMessage({ keep: program.name });
    }, () => {});
  }

  function makeRun() {
    let retired = false;
    let released = false;
    // The run waits thousands of times a second, one wait at a time, so a wait makes nothing:
    // one channel carries every turn (a channel made per turn is never closed, and the
    // browser's memory grew by hundreds of megabytes a minute), and the module's resume for the
    // wait under way is kept here.
    const turns = new MessageChannel();
    let resumeRun = null;
    const endWait = () => { if (!retired) onceShown(resumeRun); };
    turns.port1.onmessage = endWait;
    // A replaced run stays asleep for good, and its module is let go: a wait under way when it
    // was replaced never ends, and nothing it still does reaches the page.
    const live = (body) => (arg) => (retired ? undefined : body(arg));
    const page = {
      retire() {
        retired = true;
        turns.port1.close();
        turns.port2.close();
      },
      print: live((chars) => { window.reliefConsole += chars; text.write(chars); }),
      showMode: live(showMode),
      present: live((pixels) => {
        image.data.set(pixels);
        screenContext.putImageData(image, 0, 0);
        if (window.reliefFrames++ === 0) firstPicture();
        layout.drawSoon();
      }),
      wantPointer: live(wantPointer),
      pointer() { return pointerPlace; },
      showStatus: live(showStatus),
      peekKey() { return keys.length ? keys[0] : -1; },
      popKey() { keys.shift(); },
      awaitingKey: live((waiting) => {
        if (waiting) show('waiting', 'Press a key to go on.');
        else if (state === 'waiting') show('running');
      }),
      hold: live(() => {
        window.reliefRelease = () => { released = true; window.reliefHeld = false; show('running'); };
        window.reliefHeld = true;
        show('held');
      }),
      released() { return released; },
      waitingForRefresh() { ++window.reliefRefreshes; },
      hiddenMs,
      sleep(resume, ms) {
        resumeRun = resume;
        if (!retired) setTimeout(endWait, ms);
      },
      yieldTurn(resume) {
        resumeRun = resume;
        if (!retired) turns.port2.postMessage(0);
      },
    };
    return page;
  }

  function start() {
    if (run) run.retire();
    run = makeRun();
    keys = [];
    wantPointer(false);
    showStatus('');
    window.reliefConsole = '';
    window.reliefFrames = 0;
    window.reliefRefreshes = 0;
    window.reliefExit = null;
    window.reliefHeld = false;
    again.hidden = true;
    showMode(false);
    show('loading');
    relayout();
    const thisRun = run;
    window[program.factory]({
      reliefPage: run,
      reliefEnv: settings,
      reliefRelief: relief ? relief.bytes : defaultRelief,
      print: (line) => console.log(line),
      printErr: (line) => { text.write(line + '\n'); console.error(line); },
      onExit: (code) => {
        if (run !== thisRun) return;
        window.reliefExit = code;
        show('ended', 'The run ended' + (code === 0 ? '.' : ' with status ' + code + '.'));
        again.hidden = false;
        relayout();
      },
      onAbort: (what) => { text.write('\n' + what + '\n'); },
    }).then(() => {
      window.reliefReadyMs = window.reliefReadyMs || performance.now();
      if (run === thisRun && state === 'loading') show('running');
    });
  }

  // Keys go to the program only while its screen has the focus.
  box.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    let codes = null;
    if (event.key in kPlainKeys) codes = [kPlainKeys[event.key]];
    else if (event.key in kScanCodes) codes = [0, kScanCodes[event.key]];
    else if (event.key.length === 1 && event.key.charCodeAt(0) < 128) codes = [event.key.charCodeAt(0)];
    if (!codes) return;
    event.preventDefault();
    keys.push(...codes);
  });
  document.getElementById('enter').addEventListener('click', () => keys.push(13));
  again.addEventListener('click', () => { start(); box.focus(); });
  // A program's keys as buttons, for a page without a keyboard: data-keys holds the codes.
  for (const button of document.querySelectorAll('[data-keys]')) {
    button.addEventListener('click', () => keys.push(...button.dataset.keys.split(' ').map(Number)));
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen().then(() => box.focus(), () => {});
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  box.addEventListener('dblclick', (event) => {
    if (event.pointerType !== 'touch') toggleFullscreen();
  });
  // Two taps close together: a phone's double-click.
  let lastTap = 0;
  box.addEventListener('pointerup', (event) => {
    if (event.pointerType !== 'touch' || window.reliefPointerWanted) return;
    if (event.timeStamp - lastTap < 350) { lastTap = 0; toggleFullscreen(); } else lastTap = event.timeStamp;
  });

  // The import dialog's relief is run on once taken; the screen has the focus again however
  // the dialog ends.
  const importDialog = self.ReliefImportDialog({
    use: (taken) => { relief = taken; start(); },
    closed: () => box.focus(),
  });

  // A dropped or chosen file: a relief runs, a picture goes to the import dialog, and
  // anything else is refused with the reason.
  function useFile(file) {
    if (!file) return;
    self.ReliefPictureImport.examine(file).then((found) => {
      if (found.refused) {
        show(state, found.refused + '.');
      } else if (found.picture) {
        importDialog.show(found.picture, file.name);
        return;
      } else {
        relief = { bytes: found.relief, note: found.note };
        start();
      }
      box.focus();
    }, (error) => show(state, file.name + ': ' + error.message + '.'));
  }
  box.addEventListener('dragover', (event) => { event.preventDefault(); box.classList.add('dropping'); });
  box.addEventListener('dragleave', () => box.classList.remove('dropping'));
  box.addEventListener('drop', (event) => {
    event.preventDefault();
    box.classList.remove('dropping');
    useFile(event.dataTransfer.files[0]);
  });
  document.getElementById('relief-file').addEventListener('change', (event) => {
    useFile(event.target.files[0]);
    event.target.value = '';  // so that the same file chosen again comes again
  });

  // The program links: each keeps the settings; followed here, they keep the relief too.
  function addressOf(name) {
    const query = new URLSearchParams(params);
    query.set('program', name);
    return '?' + query.toString();
  }
  function markCurrent() {
    for (const link of nav.children) {
      if (link.dataset.program === program.name) link.setAttribute('aria-current', 'page');
      else link.removeAttribute('aria-current');
    }
  }
  function loadProgram(then) {
    if (window[program.factory]) { then(); return; }
    const script = document.createElement('script');
    script.src = program.script;
    script.onload = then;
    script.onerror = () => text.write('Cannot load ' + program.script + '.\n');
    document.body.appendChild(script);
  }
  function switchTo(name) {
    program = programNamed(name);
    markCurrent();
    showPanels();
    if (run) run.retire();
    run = null;
    show('loading');
    loadProgram(() => reliefLoaded.then(start));
  }
  for (const p of kPrograms) {
    const link = document.createElement('a');
    link.href = addressOf(p.name);
    link.dataset.program = p.name;
    link.textContent = p.title;
    link.addEventListener('click', (event) => {
      if (event.ctrlKey || event.metaKey || event.shiftKey || event.altKey || event.button !== 0) return;
      event.preventDefault();
      if (p.name === program.name) return;
      history.pushState(null, '', link.href);
      switchTo(p.name);
    });
    nav.appendChild(link);
  }
  window.addEventListener('popstate', () => {
    switchTo(new URLSearchParams(location.search).get('program'));
  });
  markCurrent();
  showPanels();
  showMode(false);
  show('loading');
  relayout();
  box.focus();

  if (typeof WebAssembly !== 'object' || !WebAssembly.validate(kSimdProbe)) {
    text.write('This browser lacks WebAssembly SIMD, which the programs need.\n' +
               'A browser of 2021 or later has it (Chrome 91, Firefox 89, Safari 16.4).\n');
    show('unable', 'No WebAssembly SIMD.');
    window.reliefNoSimd = true;
    return;
  }
  // Registered once: the browser checks the worker for a new build on every visit by itself,
  // and registering it again is one more request for the same file.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.getRegistration()
      .then((registration) => registration || navigator.serviceWorker.register('offline.js'))
      .catch(() => {});
  }
  const reliefLoaded = fetch('bumpmap.dat')
    .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject(response.status)))
    .then((bytes) => { defaultRelief = new Uint8Array(bytes); },
          () => text.write('Cannot load the default relief, bumpmap.dat.\n'));
  loadProgram(() => reliefLoaded.then(start));
})();
