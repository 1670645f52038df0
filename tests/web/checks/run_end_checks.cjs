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

  // Hostile addresses: each bad value is said as the native programs say it, with status 2
  // and nothing run; an unknown program is the first one; a list of keys as long as an
  // address holds is read as any other.
  const hostile = [
    { query: 'keys=5,,x', says: 'relief: RELIEF_KEYS: ', exit: 2 },
    { query: 'keys=99999999999999999999', says: 'relief: RELIEF_KEYS: ', exit: 2 },
    { query: 'keys=' + '1,'.repeat(100000) + '1', says: 'average frames per second', exit: 0 },
    { query: 'pointer=1,2@3;%00', says: 'relief: RELIEF_POINTER: ', exit: 2 },
    { query: 'hold=%F0%9F%92%A5', says: 'relief: RELIEF_HOLD: ', exit: 2 },
    { query: 'simd=' + 'x'.repeat(5000), says: 'relief: RELIEF_SIMD: ', exit: 2 },
    { query: 'pace=%1B%5B2J&keys=3', says: 'relief: RELIEF_PACE: ', exit: 2 },
    { query: 'program=%3Cscript%3E&keys=3', says: 'average frames per second', exit: 0 },
  ];
  await check('hostile addresses: a bad setting is one line and status 2, the rest runs', async () => {
    for (const c of hostile) {
      const page = await open(c.query);
      await t.waitExit(page);
      const [exit, text] = await page.evaluate(() => [window.reliefExit, document.getElementById('text').textContent]);
      expect(exit === c.exit && text.includes(c.says),
             c.query.slice(0, 40) + ': exit ' + exit + ', ' + JSON.stringify(text.slice(0, 200)));
      // The one line is the program's standard error, which the console shows as an error too.
      const errors = page.errors.filter((error) => !error.startsWith('relief: '));
      expect(errors.length === 0, c.query.slice(0, 40) + ': ' + errors.join(' | '));
      await page.close();
    }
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
