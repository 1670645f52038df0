// The page in headless Chromium, against the native build: every program's frame pixel for
// pixel with the native headless capture, the console text, real key presses, a dropped relief,
// the pacing, the explorer under the mouse and a finger (on a phone's screen too), and the page
// without WebAssembly SIMD. Prints "N passed, N failed".
//
// node browser_test.cjs --page build/web --native build/release --tools build/web-test-tools
//   [--chromium /usr/bin/chromium] [--measure | --measure-only] [--pace-seconds 10]
// --measure adds the frame rates of each program in the page: unpaced against native, and
// paced (70.086 Hz by default) over --pace-seconds with the page's memory before and after;
// --measure-only gives the figures without the checks.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { servePage } = require('../../tools/serve_page.cjs');

const options = { chromium: process.env.RELIEF_CHROMIUM || '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; ++i) {
  const name = process.argv[i].replace(/^--/, '');
  if (name === 'measure') options.measure = true;
  else if (name === 'measure-only') options.measure = options.measureOnly = true;
  else options[name] = process.argv[++i];
}
for (const needed of ['page', 'native', 'tools']) {
  if (!options[needed]) {
    console.error('browser test: --' + needed + ' is missing');
    process.exit(2);
  }
}
const tools = path.resolve(options.tools, 'node_modules');
const { chromium } = require(path.join(tools, 'playwright-core'));
const { PNG } = require(path.join(tools, 'pngjs'));

const kBinaries = { one: 'relief_one/relief-one', two: 'relief_two/relief-two',
                    three: 'relief_three/relief-three', explore: 'relief_explore/relief-explore' };
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'relief-browser-'));
const defaultRelief = path.join(options.native, 'relief', 'bumpmap.dat');

// A native headless run in a folder of its own holding the relief; its own session, so that
// the dots go to standard output as they do in the page, not to a terminal.
function runNative(program, env, relief) {
  const folder = fs.mkdtempSync(path.join(scratch, 'native-'));
  fs.copyFileSync(relief || defaultRelief, path.join(folder, 'bumpmap.dat'));
  const result = spawnSync(path.resolve(options.native, kBinaries[program]), [], {
    cwd: folder, input: '', encoding: 'latin1', detached: true,
    env: { PATH: process.env.PATH, RELIEF_DISPLAY: 'none', ...env },
  });
  if (result.status !== 0) throw new Error(program + ' native run: status ' + result.status + ' ' + result.stderr);
  return { folder, stdout: result.stdout };
}

function nativeFrame(program, keys, frame, relief, simd, more) {
  const env = { RELIEF_KEYS: keys, RELIEF_CAPTURE: 'frames', ...more };
  if (simd) env.RELIEF_SIMD = simd;
  const { folder } = runNative(program, env, relief);
  const file = path.join(folder, 'frames', 'frame-' + String(frame).padStart(5, '0') + '.png');
  return PNG.sync.read(fs.readFileSync(file), { skipRescale: true }).data;
}

// The rate numbers differ from run to run; the rest of the text may not.
const maskRates = (text) => text.replace(/: (?:[0-9]+\.[0-9]{6}|not measurable[^\n]*)/g, ': RATE');

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    ++passed;
    console.log('ok    ' + name);
  } catch (error) {
    ++failed;
    console.log('FAIL  ' + name + '\n      ' + String(error && error.stack || error).split('\n').slice(0, 4).join('\n      '));
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

async function main() {
  const server = await servePage(options.page, 0);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: options.chromium, headless: true, args, deviceScaleFactor: 1,
    viewport: { width: 1024, height: 900 },
  });
  const newPage = async (query, init) => {
    const page = await context.newPage();
    if (init) await page.addInitScript(init);
    await page.goto(base + 'index.html?' + query);
    return page;
  };
  // Every check, in order; gives the time the first page took to a ready module.
  const runChecks = async () => {
    const canvasPixels = (page) => page.evaluate(() => Array.from(
      document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data));
    const waitHeld = (page) => page.waitForFunction(() => window.reliefHeld === true, null, { timeout: 30000 });
    const waitExit = (page) => page.waitForFunction(() => window.reliefExit !== null, null, { timeout: 30000 });
    const comparePixels = (got, want) => {
      expect(got.length === want.length, 'canvas has ' + got.length + ' bytes, capture ' + want.length);
      let differing = 0, first = -1;
      for (let i = 0; i < want.length; ++i) {
        if (got[i] !== want[i]) { ++differing; if (first < 0) first = i; }
      }
      expect(differing === 0, differing + ' bytes differ, the first at pixel ' + Math.floor(first / 4));
    };

    await check('the page has the default relief the native build generates', async () => {
      const web = path.join(path.dirname(path.resolve(options.page)), 'web-cmake', 'relief', 'bumpmap.dat');
      if (!fs.existsSync(web)) return;  // another build layout: the frames below still tell
      expect(Buffer.compare(fs.readFileSync(web), fs.readFileSync(defaultRelief)) === 0, 'the reliefs differ');
    });

    // The held frame: keys=N holds with frame N (counted from 0 across the run) on the canvas.
    const frames = [
      { program: 'one', keys: '40', frame: 40 },
      { program: 'two', keys: '40', frame: 40 },
      { program: 'two', keys: '30,20', frame: 51 },  // part two's 21st frame: the moving relief
      { program: 'three', keys: '40', frame: 40 },
      { program: 'three', keys: '25', frame: 25, simd: 'scalar' },
    ];
    let loadMs = null;
    for (const c of frames) {
      const label = 'Relief' + c.program + ' keys=' + c.keys + (c.simd ? ' simd=' + c.simd : '');
      await check(label + ': the held canvas is the native capture of frame ' + c.frame, async () => {
        const page = await newPage('program=' + c.program + '&keys=' + c.keys + '&hold=1' +
                                   (c.simd ? '&simd=' + c.simd : ''));
        await waitHeld(page);
        if (loadMs === null) loadMs = await page.evaluate(() => window.reliefReadyMs);
        const size = await page.evaluate(() => [screen.width, screen.height].join('x'));
        comparePixels(await canvasPixels(page), nativeFrame(c.program, c.keys, c.frame, null, c.simd));
        // Released, the run goes on to its end.
        await page.evaluate(() => window.reliefRelease());
        await waitExit(page);
        await page.close();
      });
    }

    for (const program of ['one', 'two', 'three']) {
      await check('Relief' + program + ': the console text is the native standard output', async () => {
        const keys = program === 'two' ? '20,20' : '20';
        const page = await newPage('program=' + program + '&keys=' + keys);
        await waitExit(page);
        const shown = await page.evaluate(() => [window.reliefConsole, window.reliefExit,
                                                 document.getElementById('text').textContent]);
        const native = runNative(program, { RELIEF_KEYS: keys }).stdout;
        expect(maskRates(shown[0]) === maskRates(native),
               'page ' + JSON.stringify(shown[0]) + '\n      native ' + JSON.stringify(native));
        expect(shown[1] === 0, 'exit status ' + shown[1]);
        // Back in text mode the screen was blank again: it shows the report alone.
        const report = native.slice(native.indexOf('average')).trimEnd();
        expect(maskRates(shown[2]).trimEnd() === maskRates(report),
               'the text screen shows ' + JSON.stringify(shown[2]));
        await page.close();
      });
    }

    const waitFrames = (page, count) => page.waitForFunction(
      (n) => window.reliefFrames >= n, count, { timeout: 30000 });
    const ratesIn = (text) => (text.match(/[0-9]+\.[0-9]{6}/g) || []).length;

    await check('ReliefTwo: Enter ends each part, Esc is the last key', async () => {
      const page = await newPage('program=two');
      await waitFrames(page, 10);
      await page.keyboard.press('Enter');
      const afterPartOne = await page.evaluate(() => window.reliefFrames);
      await waitFrames(page, afterPartOne + 10);
      expect(await page.evaluate(() => window.reliefExit) === null, 'the run ended after one Enter');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.reliefConsole.includes('\n') &&
                                       document.getElementById('view').hidden, null, { timeout: 10000 });
      await page.keyboard.press('Escape');
      await waitExit(page);
      const text = await page.evaluate(() => window.reliefConsole);
      expect(ratesIn(text) === 2, 'two rate lines expected in ' + JSON.stringify(text));
      await page.close();
    });

    await check('ReliefOne: one arrow key ends the series and, as its scan code, the run', async () => {
      const page = await newPage('program=one');
      await waitFrames(page, 10);
      await page.keyboard.press('ArrowUp');
      await waitExit(page);
      expect(ratesIn(await page.evaluate(() => window.reliefConsole)) === 1, 'one rate line expected');
      await page.close();
    });

    await check('ReliefThree: the on-screen Enter button is a key', async () => {
      const page = await newPage('program=three');
      await waitFrames(page, 10);
      await page.click('#enter');
      await page.waitForFunction(() => document.getElementById('view').hidden, null, { timeout: 10000 });
      await page.click('#enter');
      await waitExit(page);
      expect(ratesIn(await page.evaluate(() => window.reliefConsole)) === 1, 'one rate line expected');
      await page.close();
    });

    // Reliefs of a distinct pattern: a long file (only its first 64000 bytes count) and a short
    // one (the rest of the relief stays zero).
    const pattern = (length) => {
      const bytes = Buffer.alloc(length);
      for (let i = 0; i < length; ++i) bytes[i] = ((i % 320) * 3 ^ Math.floor(i / 320) * 5) & 255;
      return bytes;
    };
    for (const c of [{ program: 'one', length: 70000 }, { program: 'two', length: 20000 }]) {
      await check('Relief' + c.program + ': a dropped relief of ' + c.length + ' bytes runs as the native programs read it', async () => {
        const file = path.join(scratch, 'relief-' + c.length + '.dat');
        fs.writeFileSync(file, pattern(c.length));
        const page = await newPage('program=' + c.program + '&keys=30&hold=1');
        await waitHeld(page);
        await page.evaluate((bytes) => {
          const transfer = new DataTransfer();
          transfer.items.add(new File([new Uint8Array(bytes)], 'bumpmap.dat'));
          document.getElementById('box').dispatchEvent(
            new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }, Array.from(fs.readFileSync(file)));
        await page.waitForFunction(() => window.reliefHeld === false, null, { timeout: 10000 });
        await waitHeld(page);
        comparePixels(await canvasPixels(page), nativeFrame(c.program, '30', 30, file));
        const status = await page.evaluate(() => document.getElementById('status').textContent);
        expect(status.includes(String(c.length)), 'status says ' + status);
        await page.close();
      });
    }

    // Counted, not timed: a busy machine misses refreshes, but never shows two frames in one.
    // (The rate reached is measured by --measure, which bench/pace_rates.sh runs.)
    const framesAndRefreshes = (page) => page.evaluate(() => [window.reliefFrames, window.reliefRefreshes]);
    for (const program of ['one', 'three']) {
      await check('Relief' + program + ': paced by default, one frame at most in each refresh the run waits for', async () => {
        const page = await newPage('program=' + program);
        await waitFrames(page, 20);
        const [frames0, refreshes0] = await framesAndRefreshes(page);
        await waitFrames(page, frames0 + 50);
        const [frames1, refreshes1] = await framesAndRefreshes(page);
        const frames = frames1 - frames0, refreshes = refreshes1 - refreshes0;
        expect(refreshes > 0, frames + ' frames shown without waiting for a refresh');
        // The frame finished before the first wait counted is shown in it.
        expect(frames <= refreshes + 1, frames + ' frames shown in ' + refreshes + ' refreshes');
        await page.close();
      });
    }

    await check('without WebAssembly SIMD the page says so and loads no program', async () => {
      const page = await newPage('program=one', () => { WebAssembly.validate = () => false; });
      await page.waitForFunction(() => window.reliefNoSimd === true, null, { timeout: 10000 });
      const text = await page.evaluate(() => document.getElementById('text').textContent);
      expect(text.includes('lacks WebAssembly SIMD'), 'text: ' + text);
      await page.waitForTimeout(500);
      expect(await page.evaluate(() => typeof window.createReliefOne) === 'undefined', 'the program was loaded');
      await page.close();
    });

    await explorerChecks(check, newPage, canvasPixels, comparePixels, waitFrames, waitExit);
    await phoneChecks(check, base, args);
    return loadMs;
  };

  const loadMs = options.measureOnly ? null : await runChecks();
  if (options.measure) {
    await measurePace(newPage);
    await measure(newPage);
  }
  await context.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log('load: ' + (loadMs === null ? '?' : loadMs.toFixed(0) + ' ms') + ' to a ready module (first page)');
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
}

// The resident memory of the largest renderer of the browser this process started, in MB: the
// page's own process, where a leak of the page shows.
function rendererResidentMb() {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + entry + '/stat', 'latin1');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (error) { /* gone meanwhile */ }
  }
  const ours = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!ours.has(pid) && ours.has(parent)) { ours.add(pid); grew = true; }
    }
  }
  let largest = 0;
  for (const pid of ours) {
    try {
      if (!fs.readFileSync('/proc/' + pid + '/cmdline', 'latin1').includes('--type=renderer')) continue;
      const rss = /VmRSS:\s+([0-9]+)/.exec(fs.readFileSync('/proc/' + pid + '/status', 'latin1'));
      if (rss) largest = Math.max(largest, Number(rss[1]) / 1024);
    } catch (error) { /* gone meanwhile */ }
  }
  return largest;
}

// The rate the page shows by default (paced at 70.086 Hz), frames put on the canvas over
// --pace-seconds, and the page's memory before and after.
async function measurePace(newPage) {
  const seconds = Number(options['pace-seconds'] || 10);
  for (const program of ['one', 'three']) {
    const page = await newPage('program=' + program);
    await page.waitForFunction(() => window.reliefFrames >= 20, null, { timeout: 30000 });
    const before = rendererResidentMb();
    const rate = await page.evaluate((ms) => new Promise((resolve) => {
      const frames = window.reliefFrames, start = performance.now();
      setTimeout(() => resolve((window.reliefFrames - frames) * 1000 / (performance.now() - start)), ms);
    }), seconds * 1000);
    const after = rendererResidentMb();
    console.log('measure Relief' + program + ' paced: ' + rate.toFixed(2) + ' fps over ' + seconds +
                ' s; renderer memory ' + before.toFixed(0) + ' -> ' + after.toFixed(0) + ' MB');
    await page.close();
  }
}

// The client coordinates of the middle of screen pixel (x, y) on the page's canvas.
async function clientPoint(page, x, y) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('view').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: rect.left + (x + 0.5) * rect.width / 320, y: rect.top + (y + 0.5) * rect.height / 200 };
}
const waitStatus = (page, text) => page.waitForFunction(
  (t) => window.reliefStatus.includes(t), text, { timeout: 10000 });

async function explorerChecks(check, newPage, canvasPixels, comparePixels, waitFrames, waitExit) {
  await check('Explore: the light under the mouse, held, is the native explorer\'s light there', async () => {
    const page = await newPage('program=explore');
    await waitFrames(page, 5);
    expect(await page.evaluate(() => window.reliefPointerWanted) === true, 'the pointer was not asked for');
    const at = await clientPoint(page, 100, 60);
    await page.mouse.move(at.x, at.y);
    await waitStatus(page, 'light 100,60 pointer');
    await page.keyboard.press(' ');
    await waitStatus(page, 'light 100,60 held');
    // Off the picture the held light stays; let go, it follows its path again.
    await page.mouse.move(2, 2);
    const frames = await page.evaluate(() => window.reliefFrames);
    await waitFrames(page, frames + 5);
    comparePixels(await canvasPixels(page),
                  nativeFrame('explore', '2', 2, null, null, { RELIEF_POINTER: '100,60@0' }));
    await page.keyboard.press(' ');
    await waitStatus(page, ' path |');
    await page.keyboard.press('Escape');
    await waitExit(page);
    expect(await page.evaluate(() => window.reliefExit) === 0, 'exit status');
    await page.close();
  });

  await check('Explore: the buttons are its keys, and the page lists every key', async () => {
    const page = await newPage('program=explore');
    await waitFrames(page, 5);
    const help = await page.evaluate(() => document.getElementById('explore-help').innerText);
    for (const key of ['1 2 3', 'V', 'C', 'D', 'B', 'Space', 'arrows', 'Esc Q']) {
      expect(help.includes(key), 'the help lacks ' + key + ': ' + help);
    }
    await page.click('text=C compare');
    await waitStatus(page, '1 analytic / 2 light map, split');
    await page.click('text=D difference');
    await waitStatus(page, 'difference');
    await page.click('#explore-keys >> text=3');
    await waitStatus(page, '3 normal maps / 2 light map, difference');
    await page.click('text=Esc');
    await waitExit(page);
    await page.close();
  });

  await check('ReliefOne never asks for the pointer: the mouse over its picture is no key', async () => {
    const page = await newPage('program=one');
    await waitFrames(page, 5);
    const at = await clientPoint(page, 160, 100);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await page.mouse.up();
    const frames = await page.evaluate(() => window.reliefFrames);
    await waitFrames(page, frames + 10);
    expect(await page.evaluate(() => window.reliefExit) === null, 'the run ended');
    expect(await page.evaluate(() => window.reliefPointerWanted) === false, 'the pointer was asked for');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await waitExit(page);
    await page.close();
  });
}

// A phone's screen: a narrow viewport at three pixels a point, touch only.
async function phoneChecks(check, base, args) {
  const profile = fs.mkdtempSync(path.join(scratch, 'phone-'));
  const phone = await chromium.launchPersistentContext(profile, {
    executablePath: options.chromium, headless: true, args, deviceScaleFactor: 3,
    viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
  });
  await check('Explore on a phone: a finger moves the light, lifting it gives it back to its path', async () => {
    const page = await phone.newPage();
    await page.goto(base + 'index.html?program=explore');
    await page.waitForFunction(() => window.reliefFrames >= 5, null, { timeout: 30000 });
    const cdp = await phone.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const first = await clientPoint(page, 250, 150);
    await touch('touchStart', [first]);
    await waitStatus(page, 'light 250,150 pointer');
    const scrolled = await page.evaluate(() => window.scrollY);
    const second = await clientPoint(page, 20, 180);
    await touch('touchMove', [{ x: (first.x + second.x) / 2, y: (first.y + second.y) / 2 }]);
    await touch('touchMove', [second]);
    await waitStatus(page, 'light 20,180 pointer');
    expect(await page.evaluate(() => window.scrollY) === scrolled, 'the drag scrolled the page');
    await touch('touchEnd', []);
    await waitStatus(page, ' path |');
    await page.close();
  });
  await phone.close();
}

// Frames per second unpaced, from each program's own rate report, page against native.
async function measure(newPage) {
  const runs = { one: '100000', two: '30000,30000', three: '60000' };
  for (const program of Object.keys(runs)) {
    for (const simd of [null, 'scalar']) {
      const keys = runs[program];
      const page = await newPage('program=' + program + '&pace=max&keys=' + keys + (simd ? '&simd=' + simd : ''));
      await page.waitForFunction(() => window.reliefExit !== null, null, { timeout: 120000 });
      const pageRates = (await page.evaluate(() => window.reliefConsole)).match(/[0-9]+\.[0-9]{6}/g).map(Number);
      await page.close();
      const env = { RELIEF_KEYS: keys };
      if (simd) env.RELIEF_SIMD = simd;
      const nativeRates = runNative(program, env).stdout.match(/[0-9]+\.[0-9]{6}/g).map(Number);
      pageRates.forEach((rate, i) => console.log('measure Relief' + program + (pageRates.length > 1 ? ' part ' + (i + 1) : '') +
        (simd ? ' scalar' : ' simd') + ': page ' + rate.toFixed(1) + ' fps, native ' + nativeRates[i].toFixed(1) +
        ' fps, ratio ' + (rate / nativeRates[i]).toFixed(2)));
    }
  }
}

main().catch((error) => {
  console.error(error);
  console.log(passed + ' passed, ' + (failed + 1) + ' failed');
  process.exit(1);
});
