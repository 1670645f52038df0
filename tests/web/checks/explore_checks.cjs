// The explorer in the page: the light under the mouse (held, it is the native explorer's light
// there), its buttons as its keys and the page listing them all, ReliefOne never asking for the
// pointer, and on a phone a finger moving the light without scrolling the page.
'use strict';

// The client coordinates of the middle of screen pixel (x, y) on the page's canvas.
async function clientPoint(page, x, y) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('view').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: rect.left + (x + 0.5) * rect.width / 320, y: rect.top + (y + 0.5) * rect.height / 200 };
}
const waitStatus = (page, text) => page.waitFor((t) => window.reliefStatus.includes(t), text, 10000);

module.exports = async function exploreChecks(t) {
  const { check, expect, open } = t;

  await check('Explore: the light under the mouse, held, is the native explorer\'s light there', async () => {
    const page = await open('program=explore');
    await t.waitFrames(page, 5);
    expect(await page.evaluate(() => window.reliefPointerWanted) === true, 'the pointer was not asked for');
    const at = await clientPoint(page, 100, 60);
    await page.mouse(at.x, at.y);
    await waitStatus(page, 'light 100,60 pointer');
    await page.press(' ');
    await waitStatus(page, 'light 100,60 held');
    // Off the picture the held light stays; let go, it follows its path again.
    await page.mouse(2, 2);
    const frames = await page.evaluate(() => window.reliefFrames);
    await t.waitFrames(page, frames + 5);
    t.comparePixels(await t.canvasPixels(page),
                    t.native.frame('explore', '2', 2, null, null, { RELIEF_POINTER: '100,60@0' }));
    await page.press(' ');
    await waitStatus(page, ' path |');
    await page.press('Escape');
    await t.waitExit(page);
    expect(await page.evaluate(() => window.reliefExit) === 0, 'exit status');
    await page.close();
  });

  await check('Explore: the buttons are its keys, and the page lists every key', async () => {
    const page = await open('program=explore');
    await t.waitFrames(page, 5);
    const help = await page.evaluate(() => document.getElementById('explore-help').innerText);
    for (const key of ['1 2 3', 'V', 'C', 'D', 'B', 'Space', 'P', 'N', 'arrows', 'Esc Q']) {
      expect(help.includes(key), 'the help lacks ' + key + ': ' + help);
    }
    expect(await page.evaluate(() => document.getElementById('help').hidden), 'the programs\' help shows too');
    await page.click('#explore-keys [data-keys="99"]');
    await waitStatus(page, '1 analytic / 2 light map, split');
    await page.click('#explore-keys [data-keys="100"]');
    await waitStatus(page, 'difference');
    await page.click('#explore-keys [data-keys="51"]');
    await waitStatus(page, '3 normal maps / 2 light map, difference');
    await page.click('#explore-keys [data-keys="112"]');
    await waitStatus(page, 'difference, paused');
    await page.click('#explore-keys [data-keys="110"]');
    await page.click('#explore-keys [data-keys="112"]');
    await waitStatus(page, 'difference | light');
    await page.click('#explore-keys [data-keys="27"]');
    await t.waitExit(page);
    await page.close();
  });

  await check('ReliefOne never asks for the pointer: the mouse over its picture is no key', async () => {
    const page = await open('program=one');
    await t.waitFrames(page, 5);
    const at = await clientPoint(page, 160, 100);
    await page.mouse(at.x, at.y, true);
    const frames = await page.evaluate(() => window.reliefFrames);
    await t.waitFrames(page, frames + 10);
    expect(await page.evaluate(() => window.reliefExit) === null, 'the run ended');
    expect(await page.evaluate(() => window.reliefPointerWanted) === false, 'the pointer was asked for');
    await page.press('Enter');
    await page.press('Enter');
    await t.waitExit(page);
    await page.close();
  });

  if (!t.browser.phonePage) return;
  await check('Explore on a phone: a finger moves the light, lifting it gives it back to its path', async () => {
    const page = await t.browser.phonePage();
    await page.goto(t.base + 'index.html?program=explore');
    await t.waitFrames(page, 5);
    const first = await clientPoint(page, 250, 150);
    await page.touch('touchStart', [first]);
    await waitStatus(page, 'light 250,150 pointer');
    const scrolled = await page.evaluate(() => window.scrollY);
    const second = await clientPoint(page, 20, 180);
    await page.touch('touchMove', [{ x: (first.x + second.x) / 2, y: (first.y + second.y) / 2 }]);
    await page.touch('touchMove', [second]);
    await waitStatus(page, 'light 20,180 pointer');
    expect(await page.evaluate(() => window.scrollY) === scrolled, 'the drag scrolled the page');
    await page.touch('touchEnd', []);
    await waitStatus(page, ' path |');
    await page.close();
  });
};
