// The end of a run as a visitor sees it: after the rate the page asks for a key, once the
// program has exited it offers to run it again, the title says which program and how it is,
// and no exit leaves an error in the console.
'use strict';

const settle = () => new Promise((resolve) => setTimeout(resolve, 300));

module.exports = async function runEndChecks(t) {
  const { check, expect, open } = t;
  const said = (page) => page.evaluate(() => ({
    title: document.title, label: document.getElementById('box').getAttribute('aria-label'),
    status: document.getElementById('status').textContent,
    again: !document.getElementById('again').hidden,
  }));

  await check('ReliefOne: the rate, then "press a key", then the end and "Run again", which runs it again', async () => {
    const page = await open('program=one');
    await t.waitFrames(page, 10);
    let now = await said(page);
    expect(now.title === 'ReliefOne: running \u2014 relief', 'title while running: ' + now.title);
    expect(!now.again, 'Run again offered while running');
    await page.press('x');
    await page.waitFor(() => document.getElementById('status').textContent.includes('Press a key'), null, 10000);
    now = await said(page);
    expect(await page.evaluate(() => window.reliefConsole.includes('average frames per second')), 'no rate shown');
    expect(now.title === 'ReliefOne: waiting for a key \u2014 relief', 'title: ' + now.title);
    expect(now.label === 'ReliefOne: waiting for a key', 'label: ' + now.label);
    await page.press('x');
    await t.waitExit(page);
    await settle();
    now = await said(page);
    expect(now.again, 'no Run again button');
    expect(now.title === 'ReliefOne: ended \u2014 relief', 'title: ' + now.title);
    expect(now.status.includes('The run ended.'), 'status: ' + now.status);
    expect(page.errors.length === 0, 'errors: ' + page.errors.join(' | '));
    await page.click('#again');
    await t.waitFrames(page, 10);
    now = await said(page);
    expect(!now.again && now.title === 'ReliefOne: running \u2014 relief', 'after Run again: ' + JSON.stringify(now));
    expect(await page.evaluate(() => document.activeElement.id) === 'box', 'the screen lost the focus');
    await page.close();
  });

  await check('every program ends without an error in the console, the page\'s icon included', async () => {
    for (const [program, keys] of [['one', '5'], ['two', '5,5'], ['three', '5']]) {
      const page = await open('program=' + program + '&keys=' + keys);
      await t.waitExit(page);
      await settle();
      expect(page.errors.length === 0, program + ': ' + page.errors.join(' | '));
      expect(await page.evaluate(() => window.reliefExit) === 0, program + ' exit status');
      await page.close();
    }
    const icon = await fetch(t.base + 'favicon.svg');
    expect(icon.ok && icon.headers.get('content-type').startsWith('image/svg+xml'), 'favicon: ' + icon.status);
  });
};
