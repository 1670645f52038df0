// The page left running as a visitor leaves it: a program paced at 70.086 Hz in headless Chromium
// and Firefox ESR for a long time (10 minutes by default), with the frames it put on the canvas
// per second, the longest gap between two of them, how many came later than one refresh and a
// half after the one before, and the page process's memory at the start, every few minutes
// (--every; one report a minute up to 10 minutes, else one every five) and at the end: its
// resident memory, its share of what it shares (pss), its own (private) memory, and Chromium's
// script heap. Pin it to the cores to measure on:
//
//   taskset -c 2,3 node bench/page_soak.cjs --page build/web --tools build/web-test-tools
//     [--minutes 10] [--every MINUTES] [--browsers chromium,firefox] [--program one]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { servePage } = require('../tools/serve_page.cjs');
const { launchBrowser, pageProcessMemory } = require('../tests/web/browsers.cjs');

const kRefreshMs = 1000 / 70.086;

const options = { minutes: '10', browsers: 'chromium,firefox', program: 'one' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!options.page || !options.tools) {
  console.error('page soak: --page and --tools are needed');
  process.exit(2);
}
const kMinutes = Number(options.minutes);
const kEveryMinutes = Number(options.every || (kMinutes <= 10 ? 1 : 5));
if (!(kMinutes > 0) || !(kEveryMinutes > 0)) {
  console.error('page soak: --minutes and --every take a number of minutes above 0');
  process.exit(2);
}

// Runs in the page before its script: every frame the page counts (window.reliefFrames) is
// timed, and the gaps between frames are kept as a longest and a count of late ones.
function timeFrames() {
  const stats = { frames: 0, last: 0, longest: 0, late: 0 };
  window.reliefSoak = stats;
  let count = 0;
  Object.defineProperty(window, 'reliefFrames', {
    configurable: true,
    get: () => count,
    set: (value) => {
      const now = performance.now();
      if (value > count && count > 0) {
        const gap = now - stats.last;
        stats.longest = Math.max(stats.longest, gap);
        if (gap > 1.5 * 1000 / 70.086) ++stats.late;
      }
      if (value > count) ++stats.frames;
      stats.last = now;
      count = value;
    },
  });
}

async function soak(browserName, base, scratch) {
  const browser = await launchBrowser(browserName, {
    tools: options.tools, scratch, viewport: { width: 1024, height: 900 },
  });
  try {
    const page = await browser.newPage({ init: timeFrames });
    await page.goto(base + 'index.html?program=' + options.program);
    await page.waitFor(() => window.reliefFrames >= 70, null, 30000);
    const sample = async () => {
      const inPage = await page.evaluate(() => {
        const stats = window.reliefSoak;
        const taken = { frames: stats.frames, longest: stats.longest, late: stats.late, now: performance.now(),
                        heap: performance.memory ? performance.memory.usedJSHeapSize / 1048576 : null };
        stats.longest = 0;
        stats.late = 0;
        return taken;
      });
      return { ...inPage, process: pageProcessMemory(browserName) };
    };
    const memory = (s) => s.process.rss.toFixed(0) + ' MB (pss ' + s.process.pss.toFixed(0) + ', own ' + s.process.own.toFixed(0) +
                          (s.heap === null ? '' : ', script heap ' + s.heap.toFixed(1)) + ')';
    const start = await sample();
    let previous = start, longest = 0, late = 0;
    console.log(browserName + ' Relief' + options.program + ': start, page process ' + memory(start));
    const total = kMinutes * 60;
    for (let elapsed = 0; elapsed < total;) {
      const step = Math.min(kEveryMinutes * 60, total - elapsed);
      await new Promise((resolve) => setTimeout(resolve, step * 1000));
      elapsed += step;
      const now = await sample();
      const rate = (now.frames - previous.frames) * 1000 / (now.now - previous.now);
      longest = Math.max(longest, now.longest);
      late += now.late;
      console.log('  ' + (elapsed / 60).toFixed(1).padStart(5) + ' min: ' + rate.toFixed(2) + ' fps, longest gap ' +
                  now.longest.toFixed(1) + ' ms, ' + now.late + ' late, page process ' + memory(now));
      previous = now;
    }
    const rate = (previous.frames - start.frames) * 1000 / (previous.now - start.now);
    console.log(browserName + ' Relief' + options.program + ' over ' + kMinutes + ' min: ' + rate.toFixed(2) +
                ' fps shown, longest gap ' + longest.toFixed(1) + ' ms (' + (longest / kRefreshMs).toFixed(2) +
                ' refreshes), ' + late + ' frames later than 1.5 refreshes; page process ' + memory(start) +
                ' -> ' + memory(previous));
    await page.close();
  } finally {
    await browser.close();
  }
}

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'relief-soak-'));
  const server = await servePage(options.page, 0);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const cores = /Cpus_allowed_list:\s*(\S+)/.exec(fs.readFileSync('/proc/self/status', 'latin1'))[1];
  console.log('cores ' + cores + '; load average ' +
              os.loadavg().map((l) => l.toFixed(1)).join(' '));
  try {
    for (const name of options.browsers.split(',')) await soak(name, base, scratch);
  } finally {
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log('load average at the end ' + os.loadavg().map((l) => l.toFixed(1)).join(' '));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
