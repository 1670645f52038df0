// The page: picks the program from the address, runs its module with the page's settings, and
// is the module's screen, text screen, keyboard and pointer (Module.reliefPage, called from
// page_bridge.cpp). The address takes program=one|two|three|explore, keys= (RELIEF_KEYS),
// pointer= (RELIEF_POINTER), hold=1, simd=scalar and pace=max.
'use strict';

(function () {
  const kPrograms = {
    one: { script: 'relief-one.js', factory: 'createReliefOne' },
    two: { script: 'relief-two.js', factory: 'createReliefTwo' },
    three: { script: 'relief-three.js', factory: 'createReliefThree' },
    explore: { script: 'relief-explore.js', factory: 'createReliefExplore' },
  };
  // Extended keys: 0 and then the PC's scan code.
  const kScanCodes = {
    ArrowUp: 0x48, ArrowDown: 0x50, ArrowLeft: 0x4b, ArrowRight: 0x4d, Home: 0x47, End: 0x4f,
    PageUp: 0x49, PageDown: 0x51, Insert: 0x52, Delete: 0x53, F11: 0x85, F12: 0x86,
  };
  for (let n = 1; n <= 10; ++n) kScanCodes['F' + n] = 0x3a + n;
  const kPlainKeys = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
  // A module with one i8x16.splat: valid only where WebAssembly SIMD is.
  const kSimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2,
    1, 0, 10, 8, 1, 6, 0, 0x41, 0, 0xfd, 0x0f, 0x0b]);

  const params = new URLSearchParams(location.search);
  const programName = kPrograms[params.get('program')] ? params.get('program') : 'one';
  const program = kPrograms[programName];
  const settings = {};
  if (params.has('keys')) settings.RELIEF_KEYS = params.get('keys');
  if (params.has('hold')) settings.RELIEF_HOLD = params.get('hold');
  if (params.has('simd')) settings.RELIEF_SIMD = params.get('simd');
  if (params.has('pace')) settings.RELIEF_PACE = params.get('pace');
  if (params.has('pointer')) settings.RELIEF_POINTER = params.get('pointer');

  const box = document.getElementById('box');
  const view = document.getElementById('view');
  const screen = document.getElementById('screen');
  const textBlock = document.getElementById('text');
  const status = document.getElementById('status');
  const screenContext = screen.getContext('2d');
  const viewContext = view.getContext('2d');
  const image = screenContext.createImageData(320, 200);

  // The PC's 80 x 25 text screen: text goes on at the cursor, a line feed starts the next row,
  // a carriage return goes back to column 0, and the screen scrolls past row 25.
  const text = {
    rows: [''], column: 0,
    clear() { this.rows = ['']; this.column = 0; this.show(); },
    write(chars) {
      for (const c of chars) {
        if (c === '\n') { this.rows.push(''); this.column = 0; continue; }
        if (c === '\r') { this.column = 0; continue; }
        if (this.column === 80) { this.rows.push(''); this.column = 0; }
        const row = this.rows[this.rows.length - 1].padEnd(this.column);
        this.rows[this.rows.length - 1] =
          row.slice(0, this.column) + c + row.slice(this.column + 1);
        ++this.column;
      }
      if (this.rows.length > 25) this.rows.splice(0, this.rows.length - 25);
      this.show();
    },
    show() { textBlock.textContent = this.rows.join('\n'); },
  };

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

  // The pointer over the canvas, for a program that asks for it (the explorer): the screen
  // pixel under the mouse or a finger, or -1 off the picture. The canvas fills the 4:3 box, so
  // a place in it is the same fraction of the 320 x 200 screen however the page is scaled.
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
  function showStatus(line) {
    window.reliefStatus = line;
    document.getElementById('run-status').textContent = line;
  }

  function showMode(graphics) {
    textBlock.hidden = graphics;
    view.hidden = !graphics;
    if (!graphics) text.clear();
  }

  // The view: the 320 x 200 screen drawn at a whole multiple without smoothing, which the
  // browser then smooths to the box's size.
  let viewDirty = false;
  function drawView() {
    viewDirty = false;
    const ratio = window.devicePixelRatio || 1;
    const wanted = Math.max(box.clientWidth * ratio / 320, box.clientHeight * ratio / 200);
    const scale = Math.min(8, Math.max(1, Math.ceil(wanted)));
    if (view.width !== 320 * scale) { view.width = 320 * scale; view.height = 200 * scale; }
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(screen, 0, 0, view.width, view.height);
  }

  function fitText() {
    const h = box.clientHeight;
    textBlock.style.lineHeight = (h / 25) + 'px';
    textBlock.style.fontSize = Math.min(h / 25, box.clientWidth / 48) + 'px';
  }
  window.addEventListener('resize', () => { fitText(); drawView(); });

  function makeRun() {
    let retired = false;
    let released = false;
    const never = new Promise(() => {});
    // One channel carries every turn of the run: the run awaits one turn at a time, and a
    // channel made per turn (thousands a second) is never closed, so the browser's memory grew
    // by hundreds of megabytes a minute and its collections cost shown frames.
    const turns = new MessageChannel();
    let endTurn = null;
    turns.port1.onmessage = () => { const resume = endTurn; endTurn = null; resume(); };
    const page = {
      retire() {
        retired = true;
        turns.port1.close();
        turns.port2.close();
      },
      print(chars) { window.reliefConsole += chars; text.write(chars); },
      showMode,
      present(pixels) {
        image.data.set(pixels);
        screenContext.putImageData(image, 0, 0);
        if (window.reliefFrames++ === 0) window.reliefFirstFrameMs = performance.now();
        if (!viewDirty) { viewDirty = true; requestAnimationFrame(drawView); }
      },
      wantPointer,
      pointer() { return pointerPlace; },
      showStatus,
      peekKey() { return keys.length ? keys[0] : -1; },
      popKey() { keys.shift(); },
      hold() {
        window.reliefRelease = () => { released = true; window.reliefHeld = false; };
        window.reliefHeld = true;
      },
      released() { return released; },
      waitingForRefresh() { ++window.reliefRefreshes; },
      // A replaced run stays asleep for good, and its module is let go.
      sleep(ms) { return retired ? never : new Promise((r) => setTimeout(r, ms)); },
      yieldTurn() {
        if (retired) return never;
        return new Promise((resume) => {
          endTurn = resume;
          turns.port2.postMessage(0);
        });
      },
    };
    return page;
  }

  function start(relief, reliefName) {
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
    showMode(false);
    status.textContent = reliefName ? 'relief: ' + reliefName : 'relief: the default';
    const thisRun = run;
    window[program.factory]({
      reliefPage: run,
      reliefEnv: settings,
      reliefRelief: relief,
      print: (line) => console.log(line),
      printErr: (line) => { text.write(line + '\n'); console.error(line); },
      onExit: (code) => {
        if (run !== thisRun) return;
        window.reliefExit = code;
        status.textContent += ' \u2014 the run ended (status ' + code + '); reload to run again';
      },
      onAbort: (what) => { text.write('\n' + what + '\n'); },
    }).then(() => { window.reliefReadyMs = window.reliefReadyMs || performance.now(); });
  }

  function pressKeys(codes) { keys.push(...codes); }

  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.target instanceof HTMLInputElement) return;
    let codes = null;
    if (event.key in kPlainKeys) codes = [kPlainKeys[event.key]];
    else if (event.key in kScanCodes) codes = [0, kScanCodes[event.key]];
    else if (event.key.length === 1 && event.key.charCodeAt(0) < 128) codes = [event.key.charCodeAt(0)];
    if (!codes) return;
    event.preventDefault();
    pressKeys(codes);
  });
  document.getElementById('enter').addEventListener('click', () => pressKeys([13]));
  // The explorer's keys as buttons, for a page without a keyboard: data-keys holds the codes.
  for (const button of document.querySelectorAll('#explore-keys button')) {
    button.addEventListener('click', () => pressKeys(button.dataset.keys.split(' ').map(Number)));
  }
  document.getElementById('explore-keys').hidden = programName !== 'explore';
  document.getElementById('explore-help').hidden = programName !== 'explore';
  document.getElementById('help').hidden = programName === 'explore';

  function useFile(file) {
    if (!file) return;
    file.arrayBuffer().then((bytes) => start(new Uint8Array(bytes),
      file.name + ' (' + bytes.byteLength + ' bytes)'));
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
  });

  for (const link of document.querySelectorAll('#programs a')) {
    if (link.dataset.program === programName) link.classList.add('current');
  }
  fitText();
  showMode(false);

  if (typeof WebAssembly !== 'object' || !WebAssembly.validate(kSimdProbe)) {
    text.write('This browser lacks WebAssembly SIMD, which the programs need.\n' +
               'A browser of 2021 or later has it (Chrome 91, Firefox 89, Safari 16.4).\n');
    status.textContent = 'no WebAssembly SIMD';
    window.reliefNoSimd = true;
    return;
  }
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('offline.js').catch(() => {});
  }
  const script = document.createElement('script');
  script.src = program.script;
  script.onload = () => start(null, null);
  script.onerror = () => text.write('Cannot load ' + program.script + '.\n');
  document.body.appendChild(script);
})();
