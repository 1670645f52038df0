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
