// The programs in the page against the native build: held frames pixel for pixel, the console
// text, the keys that end each part, a dropped relief, and a browser without WebAssembly SIMD.
'use strict';
const fs = require('fs');
const path = require('path');

// The rate numbers differ from run to run; the rest of the text may not.
const maskRates = (text) => text.replace(/: (?:[0-9]+\.[0-9]{6}|not measurable[^\n]*)/g, ': RATE');
const ratesIn = (text) => (text.match(/[0-9]+\.[0-9]{6}/g) || []).length;

module.exports = async function programChecks(t) {
  const { check, expect, open, native } = t;

  await check('the page serves the default relief the native build generates', async () => {
    const web = path.join(t.pageDir, 'bumpmap.dat');
    expect(Buffer.compare(fs.readFileSync(web), fs.readFileSync(native.defaultRelief)) === 0, 'the reliefs differ');
  });

  // The held frame: keys=N holds with frame N (counted from 0 across the run) on the canvas.
  const frames = [
    { program: 'one', keys: '40', frame: 40 },
    { program: 'two', keys: '40', frame: 40 },
    { program: 'two', keys: '30,20', frame: 51 },  // part two's 21st frame: the moving relief
    { program: 'three', keys: '40', frame: 40 },
    { program: 'three', keys: '25', frame: 25, simd: 'scalar' },
  ];
  for (const c of frames) {
    const label = 'Relief' + c.program + ' keys=' + c.keys + (c.simd ? ' simd=' + c.simd : '');
    await check(label + ': the held canvas is the native capture of frame ' + c.frame, async () => {
      const page = await open('program=' + c.program + '&keys=' + c.keys + '&hold=1' +
                              (c.simd ? '&simd=' + c.simd : ''));
      await t.waitHeld(page);
      if (t.loadMs === null) t.loadMs = await page.evaluate(() => window.reliefReadyMs);
      t.comparePixels(await t.canvasPixels(page), native.frame(c.program, c.keys, c.frame, null, c.simd));
      // Released, the run goes on to its end.
      await page.evaluate(() => window.reliefRelease());
      await t.waitExit(page);
      await page.close();
    });
  }

  for (const program of ['one', 'two', 'three']) {
    await check('Relief' + program + ': the console text is the native standard output', async () => {
      const keys = program === 'two' ? '20,20' : '20';
      const page = await open('program=' + program + '&keys=' + keys);
      await t.waitExit(page);
      const shown = await page.evaluate(() => [window.reliefConsole, window.reliefExit,
                                               document.getElementById('text').textContent]);
      const stdout = native.run(program, { RELIEF_KEYS: keys }).stdout;
      expect(maskRates(shown[0]) === maskRates(stdout),
             'page ' + JSON.stringify(shown[0]) + '\n      native ' + JSON.stringify(stdout));
      expect(shown[1] === 0, 'exit status ' + shown[1]);
      // Back in text mode the screen was blank again: it shows the report alone.
      const report = stdout.slice(stdout.indexOf('average')).trimEnd();
      expect(maskRates(shown[2]).trimEnd() === maskRates(report),
             'the text screen shows ' + JSON.stringify(shown[2]));
      await page.close();
    });
  }

  await check('ReliefTwo: Enter ends each part, Esc is the last key', async () => {
    const page = await open('program=two');
    await t.waitFrames(page, 10);
    await page.press('Enter');
    const afterPartOne = await page.evaluate(() => window.reliefFrames);
    await t.waitFrames(page, afterPartOne + 10);
    expect(await page.evaluate(() => window.reliefExit) === null, 'the run ended after one Enter');
    await page.press('Enter');
    await page.waitFor(() => window.reliefConsole.includes('\n') &&
                             document.getElementById('view').hidden, null, 10000);
    await page.press('Escape');
    await t.waitExit(page);
    const text = await page.evaluate(() => window.reliefConsole);
    expect(ratesIn(text) === 2, 'two rate lines expected in ' + JSON.stringify(text));
    await page.close();
  });

  await check('ReliefOne: one arrow key ends the series and, as its scan code, the run', async () => {
    const page = await open('program=one');
    await t.waitFrames(page, 10);
    await page.press('ArrowUp');
    await t.waitExit(page);
    expect(ratesIn(await page.evaluate(() => window.reliefConsole)) === 1, 'one rate line expected');
    await page.close();
  });

  await check('ReliefThree: the on-screen Enter button is a key', async () => {
    const page = await open('program=three');
    await t.waitFrames(page, 10);
    await page.click('#enter');
    await page.waitFor(() => document.getElementById('view').hidden, null, 10000);
    await page.click('#enter');
    await t.waitExit(page);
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
      const file = path.join(t.scratch, 'relief-' + c.length + '.dat');
      fs.writeFileSync(file, pattern(c.length));
      const page = await open('program=' + c.program + '&keys=30&hold=1');
      await t.waitHeld(page);
      await t.dropFile(page, 'bumpmap.dat', fs.readFileSync(file));
      await page.waitFor(() => window.reliefHeld === false, null, 10000);
      await t.waitHeld(page);
      t.comparePixels(await t.canvasPixels(page), native.frame(c.program, '30', 30, file));
      const status = await page.evaluate(() => document.getElementById('status').textContent);
      expect(status.includes(String(c.length)), 'status says ' + status);
      await page.close();
    });
  }

  await check('without WebAssembly SIMD the page says so and loads no program', async () => {
    const page = await open('program=one', { init: () => { WebAssembly.validate = () => false; } });
    await page.waitFor(() => window.reliefNoSimd === true, null, 10000);
    const text = await page.evaluate(() => document.getElementById('text').textContent);
    expect(text.includes('lacks WebAssembly SIMD'), 'text: ' + text);
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await page.evaluate(() => typeof window.createReliefOne) === 'undefined', 'the program was loaded');
    await page.close();
  });
};
