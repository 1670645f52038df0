// The page without a mouse, and as a screen reader reads it: the screen has the focus at load
// and takes the keys only while it has it, Tab moves through the controls and is never kept,
// Enter and Space press them, and the browser's accessibility tree names the screen with the
// program and its state, beside a live status and text screen.
'use strict';
const fs = require('fs');
const path = require('path');

module.exports = async function accessChecks(t) {
  const { check, expect, open } = t;
  const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);

  await check('ReliefOne by keyboard alone: Tab, Shift+Tab, Space and Enter on the controls', async () => {
    const page = await open('program=one');
    await t.waitFrames(page, 10);
    expect(await focused(page) === 'box', 'the screen lacks the focus at load: ' + await focused(page));
    await page.press('Tab');
    expect(await focused(page) === 'enter', 'Tab from the screen went to ' + await focused(page));
    // Away from the screen, keys are the page's: the run goes on.
    await page.press('x');
    await t.waitFrames(page, (await page.evaluate(() => window.reliefFrames)) + 10);
    expect(!(await page.evaluate(() => window.reliefConsole.includes('average'))), 'a key reached the program without the focus');
    await page.press('Shift+Tab');
    expect(await focused(page) === 'box', 'Shift+Tab went to ' + await focused(page));
    await page.press('Tab');
    await page.press(' ');  // Space on the Enter button: Enter for the program
    await page.waitFor(() => document.getElementById('status').textContent.includes('Press a key'), null, 10000);
    await page.press('Enter');  // and Enter on it
    await t.waitExit(page);
    // Run again is reached by Tab and pressed by Enter.
    for (let n = 0; n < 4 && await focused(page) !== 'again'; ++n) await page.press('Tab');
    expect(await focused(page) === 'again', 'Tab never reached Run again: ' + await focused(page));
    await page.press('Enter');
    await t.waitFrames(page, 5);
    expect(await focused(page) === 'box', 'after Run again the focus is on ' + await focused(page));
    await page.close();
  });

  await check('Enter on a program link switches program, keeping the settings and the relief', async () => {
    const relief = path.join(t.scratch, 'access-relief.dat');
    fs.writeFileSync(relief, Buffer.alloc(64000, 7));
    const page = await open('program=one&simd=scalar');
    await t.waitFrames(page, 5);
    await page.setFiles('#relief-file', relief);
    await page.waitFor(() => document.getElementById('status').textContent.includes('access-relief.dat'), null, 10000);
    expect(await focused(page) === 'box', 'after choosing a file the focus is on ' + await focused(page));
    await t.waitFrames(page, 5);
    // Back from the screen through the program links, the last first.
    for (let n = 0; n < 4 && await focused(page) !== 'ReliefThree'; ++n) await page.press('Shift+Tab');
    expect(await focused(page) === 'ReliefThree', 'Shift+Tab from the screen never reached ReliefThree');
    await page.press('Enter');
    await page.waitFor(() => document.title.startsWith('ReliefThree: running'), null, 20000);
    const now = await page.evaluate(() => ({ address: location.search, status: document.getElementById('status').textContent }));
    expect(now.address.includes('program=three') && now.address.includes('simd=scalar'), 'address: ' + now.address);
    expect(now.status.includes('access-relief.dat'), 'the relief was dropped: ' + now.status);
    await page.close();
  });

  await check('a click gives the screen the focus, and the accessibility tree names it with the state', async () => {
    const page = await open('program=one');
    await t.waitFrames(page, 5);
    await page.click('#help');
    expect(await focused(page) !== 'box', 'a click elsewhere left the focus on the screen');
    await page.click('#box');
    expect(await focused(page) === 'box', 'the click on the screen left the focus on ' + await focused(page));
    expect(await page.evaluate(() => getComputedStyle(document.getElementById('box')).outlineStyle) !== 'none',
           'the focused screen has no focus ring');
    expect(await page.hasAccessible('application', 'ReliefOne: running'), 'no application named "ReliefOne: running"');
    expect(await page.hasAccessible('button', 'Fullscreen'), 'no Fullscreen button');
    await page.press('x');
    await page.waitFor(() => document.getElementById('status').textContent.includes('Press a key'), null, 10000);
    expect(await page.hasAccessible('application', 'ReliefOne: waiting for a key'), 'the screen\'s name did not follow the state');
    expect(await page.hasAccessible('status', 'Status'), 'no status region');
    expect(await page.hasAccessible('log', 'Text screen'), 'no text screen region');
    await page.close();
  });
};
