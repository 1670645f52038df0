// The page in headless Chromium and in Firefox ESR, against the native build: every program's
// frame pixel for pixel with the native headless capture, the console text, real key presses,
// a dropped relief, the explorer under the mouse and a finger, the keyboard and the screen
// reader's view, the layout from a phone to 4K, loading and offline use, the pacing and what it
// costs, and the page without WebAssembly SIMD.
// Prints "N passed, N failed".
//
// node browser_test.cjs --page build/web --native build/release --tools build/web-test-tools
//   [--browsers chromium,firefox] [--chromium PATH] [--firefox PATH] [--checks GROUP,...]
//   [--measure | --measure-only] [--pace-seconds 10]
// --measure adds the frame rates of each program in the page: unpaced against native, and
// paced (70.086 Hz by default) over --pace-seconds with the page's memory before and after;
// --measure-only gives the figures without the checks.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { servePage } = require('../../tools/serve_page.cjs');
const { launchBrowser, pageProcessMb } = require('./browsers.cjs');
const { nativeRuns } = require('./native_runs.cjs');

// Each group is a file of checks/, run in this order in every browser.
const kCheckGroups = ['program_checks', 'picture_checks', 'explore_checks', 'run_end_checks',
                     'access_checks', 'layout_checks', 'load_checks', 'pacing_checks'];

const options = { browsers: 'chromium,firefox', checks: kCheckGroups.join(',') };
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
const { PNG } = require(path.join(path.resolve(options.tools, 'node_modules'), 'pngjs'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'relief-browser-'));
const native = nativeRuns({ native: options.native, scratch, PNG });

let passed = 0;
let failed = 0;
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// What every group of checks is given: the browser's name, open(query[, {init, viewport}]) for
// a page of the program at index.html?query, the native runs, and the page's common waits.
function checkKit(browser, base) {
  const t = {
    browser, browserName: browser.name, base, scratch, native, expect, PNG, pageDir: path.resolve(options.page),
    loadMs: null,
    // A figure the check measured, printed with its result.
    note: (text) => console.log('      ' + browser.name + ': ' + text),
    async check(name, body) {
      const label = browser.name + ': ' + name;
      try {
        await body();
        ++passed;
        console.log('ok    ' + label);
      } catch (error) {
        ++failed;
        console.log('FAIL  ' + label + '\n      ' +
                    String(error && error.stack || error).split('\n').slice(0, 4).join('\n      '));
      }
    },
    async open(query, pageOptions = {}) {
      const page = await browser.newPage(pageOptions);
      await page.goto(base + (pageOptions.file || 'index.html') + '?' + query);
      return page;
    },
    waitHeld: (page) => page.waitFor(() => window.reliefHeld === true, null, 30000),
    waitExit: (page) => page.waitFor(() => window.reliefExit !== null, null, 30000),
    waitFrames: (page, count, timeoutMs = 30000) =>
      page.waitFor((n) => window.reliefFrames >= n, count, timeoutMs),
    canvasPixels: (page) => page.evaluate(() => Array.from(
      document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data)),
    comparePixels(got, want) {
      expect(got.length === want.length, 'canvas has ' + got.length + ' bytes, capture ' + want.length);
      let differing = 0, first = -1;
      for (let i = 0; i < want.length; ++i) {
        if (got[i] !== want[i]) { ++differing; if (first < 0) first = i; }
      }
      expect(differing === 0, differing + ' bytes differ, the first at pixel ' + Math.floor(first / 4));
    },
    // A file dropped on the screen as a visitor drops one.
    dropFile: (page, name, bytes) => page.evaluate(([fileName, base64]) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([data], fileName));
      document.getElementById('box').dispatchEvent(
        new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [name, Buffer.from(bytes).toString('base64')]),
  };
  return t;
}

async function main() {
  const server = await servePage(options.page, 0);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const loads = [];
  for (const name of options.browsers.split(',')) {
    const browser = await launchBrowser(name, {
      executable: options[name], tools: options.tools, scratch, viewport: { width: 1024, height: 900 },
    });
    try {
      const t = checkKit(browser, base);
      if (!options.measureOnly) {
        for (const group of options.checks.split(',')) await require('./checks/' + group + '.cjs')(t);
      }
      if (options.measure) {
        await measurePace(t);
        await measure(t);
      }
      loads.push(name + ' ' + (t.loadMs === null ? '?' : t.loadMs.toFixed(0) + ' ms'));
    } finally {
      await browser.close();
    }
  }
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log('load: ' + loads.join(', ') + ' to a ready module (first page)');
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
}

// The rate the page shows by default (paced at 70.086 Hz), frames put on the canvas over
// --pace-seconds, and the page's memory before and after.
async function measurePace(t) {
  const seconds = Number(options['pace-seconds'] || 10);
  for (const program of ['one', 'three']) {
    const page = await t.open('program=' + program);
    await t.waitFrames(page, 20);
    const before = pageProcessMb(t.browserName);
    const rate = await page.evaluate((ms) => new Promise((resolve) => {
      const frames = window.reliefFrames, start = performance.now();
      setTimeout(() => resolve((window.reliefFrames - frames) * 1000 / (performance.now() - start)), ms);
    }), seconds * 1000);
    const after = pageProcessMb(t.browserName);
    console.log('measure ' + t.browserName + ' Relief' + program + ' paced: ' + rate.toFixed(2) + ' fps over ' +
                seconds + ' s; page process memory ' + before.toFixed(0) + ' -> ' + after.toFixed(0) + ' MB');
    await page.close();
  }
}

// Frames per second unpaced, from each program's own rate report, page against native on the
// path of the same width: the page's SIMD128 against SSE4 (128 bits as well), the plain forms
// against the plain forms. Each run is long enough for 2.5 s of the programs' 18.2 Hz timer,
// from a first short run's rate, so that the timer's ticks count to within 2 %. The machine's
// speed moved by up to half for seconds at a time, so the page and native runs alternate,
// kRounds of each, and each side's best is compared: the run least slowed by the rest.
async function measure(t) {
  const kSeconds = 2.5;
  const kRounds = 3;
  const parts = { one: 1, two: 2, three: 1 };
  const keysFor = (program, frames) => Array(parts[program]).fill(String(frames)).join(',');
  const ratesIn = (text) => text.match(/[0-9]+\.[0-9]{6}/g).map(Number);
  const inPage = async (program, keys, simd) => {
    const page = await t.open('program=' + program + '&pace=max&keys=' + keys + (simd ? '&simd=' + simd : ''));
    // The end is awaited inside the page: asking for it from here every 20 ms cost the browser
    // about 40 % of the one core it is measured on, its rates less than half as high.
    await page.waitFor(() => new Promise((resolve) => {
      const look = () => (window.reliefExit !== null ? resolve(true) : setTimeout(look, 250));
      look();
    }), null, 300000);
    const rates = ratesIn(await page.evaluate(() => window.reliefConsole));
    await page.close();
    return rates;
  };
  const natively = (program, keys, simd) => ratesIn(native.run(program, { RELIEF_KEYS: keys, RELIEF_SIMD: simd }).stdout);
  const best = (runs) => runs[0].map((_, part) => Math.max(...runs.map((rates) => rates[part])));
  for (const program of Object.keys(parts)) {
    for (const [pageSimd, nativeSimd, label] of [[null, 'sse4', 'SIMD128 / SSE4'], ['scalar', 'scalar', 'plain forms']]) {
      const frames = (rates) => Math.ceil(Math.max(...rates) * kSeconds);
      const pageKeys = keysFor(program, frames(await inPage(program, keysFor(program, 20000), pageSimd)));
      const nativeKeys = keysFor(program, frames(natively(program, keysFor(program, 20000), nativeSimd)));
      const pageRuns = [], nativeRuns = [];
      for (let round = 0; round < kRounds; ++round) {
        pageRuns.push(await inPage(program, pageKeys, pageSimd));
        nativeRuns.push(natively(program, nativeKeys, nativeSimd));
      }
      const pageRates = best(pageRuns), nativeRates = best(nativeRuns);
      pageRates.forEach((rate, i) => console.log('measure ' + t.browserName + ' Relief' + program +
        (pageRates.length > 1 ? ' part ' + (i + 1) : '') + ' ' + label + ': page ' + rate.toFixed(0) +
        ' fps, native ' + nativeRates[i].toFixed(0) + ' fps, ratio ' + (rate / nativeRates[i]).toFixed(2) +
        ' (best of ' + kRounds + '; page ' + pageRuns.map((rates) => rates[i].toFixed(0)).join(', ') +
        '; native ' + nativeRuns.map((rates) => rates[i].toFixed(0)).join(', ') + ')'));
    }
  }
}

main().catch((error) => {
  console.error(error);
  console.log(passed + ' passed, ' + (failed + 1) + ' failed');
  process.exit(1);
});
