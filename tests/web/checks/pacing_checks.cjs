// The page's pacing and its cost, counted rather than timed: a busy machine misses refreshes,
// but never shows two frames in one, and a long run makes no garbage that grows. (The rates
// reached are measured by bench/page_soak.cjs and bench/pace_rates.sh.)
'use strict';
const { pageProcessMb } = require('../browsers.cjs');

// Counts the message channels the page makes.
function countChannels() {
  const Original = window.MessageChannel;
  window.reliefTestChannels = 0;
  window.MessageChannel = class extends Original {
    constructor() { super(); ++window.reliefTestChannels; }
  };
}

// Counts what a run could make with each of its waits (thousands a second) or frames: the turns
// posted, the promises chained, the views taken of the module's memory, and the nodes put in the
// run's status line.
function countWaitObjects() {
  const counts = { turns: 0, thens: 0, views: 0, statusNodes: 0 };
  window.reliefTestCounts = counts;
  const count = (prototype, name, counter) => {
    const original = prototype[name];
    prototype[name] = function (...args) { ++counts[counter]; return original.apply(this, args); };
  };
  count(MessagePort.prototype, 'postMessage', 'turns');
  count(Promise.prototype, 'then', 'thens');
  count(Uint8Array.prototype, 'subarray', 'views');
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((records) => {
      for (const record of records) counts.statusNodes += record.addedNodes.length;
    }).observe(document.getElementById('run-status'), { childList: true });
  });
}

// Lets the test hide and show the page as a tab going to the background and back.
function controlVisibility() {
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(Document.prototype, 'visibilityState', {
    configurable: true, get: () => (hidden ? 'hidden' : 'visible'),
  });
  window.reliefTestHide = (hide) => { hidden = hide; document.dispatchEvent(new Event('visibilitychange')); };
}

module.exports = async function pacingChecks(t) {
  const { check, expect, open } = t;
  const framesAndRefreshes = (page) => page.evaluate(() => [window.reliefFrames, window.reliefRefreshes]);

  await check('ReliefOne: paced by default, one frame at most in each refresh the run waits for', async () => {
    const page = await open('program=one');
    await t.waitFrames(page, 20);
    const [frames0, refreshes0] = await framesAndRefreshes(page);
    await t.waitFrames(page, frames0 + 50);
    const [frames1, refreshes1] = await framesAndRefreshes(page);
    const frames = frames1 - frames0, refreshes = refreshes1 - refreshes0;
    expect(refreshes > 0, frames + ' frames shown without waiting for a refresh');
    // The frame finished before the first wait counted is shown in it.
    expect(frames <= refreshes + 1, frames + ' frames shown in ' + refreshes + ' refreshes');
    await page.close();
  });

  // Each refresh is waited for in many turns of the event loop: a channel or a listener made
  // per turn shows here as thousands, and as memory that grows with the run.
  await check('ReliefThree: 2,000 paced frames, one frame a refresh, one message channel, memory flat', async () => {
    const page = await open('program=three', { init: countChannels });
    await t.waitFrames(page, 20);
    const heap = () => page.evaluate(() => {
      if (typeof window.gc === 'function') window.gc();
      return performance.memory ? performance.memory.usedJSHeapSize / 1048576 : null;
    });
    const [frames0, refreshes0] = await framesAndRefreshes(page);
    const heap0 = await heap();
    const process0 = pageProcessMb(t.browserName);
    await t.waitFrames(page, frames0 + 2000, 120000);
    const [frames1, refreshes1] = await framesAndRefreshes(page);
    const heap1 = await heap();
    const process1 = pageProcessMb(t.browserName);
    const frames = frames1 - frames0, refreshes = refreshes1 - refreshes0;
    expect(frames <= refreshes + 1, frames + ' frames shown in ' + refreshes + ' refreshes');
    const channels = await page.evaluate(() => window.reliefTestChannels);
    expect(channels <= 2, channels + ' message channels made');
    if (heap0 !== null) expect(heap1 - heap0 < 4, 'the script heap grew from ' + heap0.toFixed(1) + ' to ' + heap1.toFixed(1) + ' MB');
    expect(process1 - process0 < 64, 'the page process grew from ' + process0.toFixed(0) + ' to ' + process1.toFixed(0) + ' MB');
    await page.close();
  });

  // Counted between two moments of the run, so the page's start and the test's own calls are
  // left out; a few of each are allowed for the test's polls.
  await check('ReliefOne and the explorer: 300 frames make no promise, view or node per wait or frame', async () => {
    for (const [program, status] of [['one', false], ['explore', true]]) {
      const page = await open('program=' + program, { init: countWaitObjects });
      await t.waitFrames(page, 20);
      const taken = () => page.evaluate(() => ({ ...window.reliefTestCounts, frames: window.reliefFrames }));
      const before = await taken();
      await t.waitFrames(page, before.frames + 300);
      const after = await taken();
      const made = (name) => after[name] - before[name];
      const frames = made('frames');
      // The run waits in many turns for each refresh: the counting sees its waits.
      expect(made('turns') >= frames, program + ': ' + made('turns') + ' turns posted for ' + frames + ' frames');
      expect(made('thens') <= 10, program + ': ' + made('thens') + ' promises chained in ' + frames + ' frames');
      // The explorer's status line is decoded from the module's memory every frame.
      const views = made('views') - (status ? frames : 0);
      expect(views <= 10, program + ': ' + made('views') + ' views of the module\'s memory in ' + frames + ' frames');
      expect(made('statusNodes') === 0, program + ': ' + made('statusNodes') + ' nodes added to the status line');
      if (status) {
        const shown = await page.evaluate(() => {
          const line = document.getElementById('run-status');
          return line.textContent === window.reliefStatus && getComputedStyle(line).display !== 'none';
        });
        expect(shown, 'the explorer\'s status line is not shown as the run gives it');
      }
      await page.close();
    }
  });

  await check('ReliefOne: a hidden page stops the run, which goes on once it is shown', async () => {
    const page = await open('program=one', { init: controlVisibility });
    await t.waitFrames(page, 20);
    await page.evaluate(() => window.reliefTestHide(true));
    const [frames0, refreshes0] = await framesAndRefreshes(page);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const [frames1, refreshes1] = await framesAndRefreshes(page);
    // The wait under way when the page was hidden may still end in a frame.
    expect(frames1 - frames0 <= 1 && refreshes1 - refreshes0 <= 1,
           (frames1 - frames0) + ' frames and ' + (refreshes1 - refreshes0) + ' refreshes while hidden');
    await page.evaluate(() => window.reliefTestHide(false));
    await t.waitFrames(page, frames1 + 20);
    await page.close();
  });
};
