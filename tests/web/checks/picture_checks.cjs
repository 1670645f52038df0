// The visitor's own files: a picture imported in the page as relief import imports it (the
// same core, compiled into the page), with its options and a preview and the EXIF orientation
// applied; the relief run on as the native program runs it; raw files of another size run with
// a notice, and anything else refused with the reason.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

// A picture of three regions told apart by their shade, so that a wrong turn or fit shows.
function writePicture(PNG, file, width, height) {
  const png = new PNG({ width, height, colorType: 2 });
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = 4 * (y * width + x);
      const corner = x < width / 4 && y < height / 3;
      const value = corner ? 250 : Math.round(20 + 180 * x / width + 30 * Math.sin(y / 9));
      png.data[at] = value;
      png.data[at + 1] = (value * 3 + y) % 256;
      png.data[at + 2] = 255 - value;
      png.data[at + 3] = 255;
    }
  }
  fs.writeFileSync(file, PNG.sync.write(png));
}

// A JPEG with an EXIF segment that holds one tag, the orientation, right after its start.
function withOrientation(jpeg, orientation) {
  const tiff = Buffer.from([0x4d, 0x4d, 0, 0x2a, 0, 0, 0, 8, 0, 1,
                            0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);
  const payload = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const length = Buffer.from([(payload.length + 2) >> 8, (payload.length + 2) & 255]);
  return Buffer.concat([jpeg.subarray(0, 2), Buffer.from([0xff, 0xe1]), length, payload, jpeg.subarray(2)]);
}

const meanDifference = (a, b) => a.reduce((sum, v, i) => sum + Math.abs(v - b[i]), 0) / a.length;

module.exports = async function pictureChecks(t) {
  const { check, expect, open, native } = t;
  const picture = path.join(t.scratch, 'picture.png');
  writePicture(t.PNG, picture, 400, 260);
  const preview = (page) => page.evaluate(() => Array.from(
    document.getElementById('import-preview').getContext('2d').getImageData(0, 0, 320, 200).data)
    .filter((v, i) => i % 4 === 0));
  const waitImport = (page) => page.waitFor(() => window.reliefImportReady === true, null, 20000);
  const setOptions = (page, o) => page.evaluate((options) => {
    window.reliefImportReady = false;
    const set = (id, property, value) => {
      const control = document.getElementById(id);
      control[property] = value;
      control.dispatchEvent(new Event('change'));
    };
    set('import-fit', 'value', options.fit);
    set('import-invert', 'checked', options.invert);
    set('import-levels', 'value', options.levels);
    set('import-blur', 'value', String(options.blur));
  }, o);

  await check('a dropped PNG: previewed as relief import makes it, with its options, then run as the native program runs it', async () => {
    const page = await open('program=one&keys=30&hold=1');
    await t.waitHeld(page);
    await t.dropFile(page, 'picture.png', fs.readFileSync(picture));
    await waitImport(page);
    const plain = native.importPicture(picture).bytes;
    t.comparePixels(await preview(page), Array.from(plain));
    await setOptions(page, { fit: 'contain', invert: true, levels: 'none', blur: 2 });
    await waitImport(page);
    const imported = native.importPicture(picture, ['--fit', 'contain', '--invert', '--levels', 'none', '--blur', '2']);
    t.comparePixels(await preview(page), Array.from(imported.bytes));
    await page.click('#import-use');
    await page.waitFor(() => window.reliefHeld === false, null, 10000);
    await t.waitHeld(page);
    t.comparePixels(await t.canvasPixels(page), native.frame('one', '30', 30, imported.file));
    const status = await page.evaluate(() => document.getElementById('status').textContent);
    expect(status.includes('picture.png: its relief (contain, dark is high, levels none, blur 2)'), 'status: ' + status);
    expect(await page.evaluate(() => document.activeElement.id) === 'box', 'the screen lacks the focus after the import');
    // Another program keeps the relief, and the dialog keeps the options.
    await page.click('nav a[data-program="three"]');
    await page.waitFor(() => document.title.startsWith('ReliefThree: held'), null, 20000);
    const kept = await page.evaluate(() => [document.getElementById('status').textContent,
                                            document.getElementById('import-fit').value]);
    expect(kept[0] === status && kept[1] === 'contain', 'after switching: ' + JSON.stringify(kept));
    t.comparePixels(await t.canvasPixels(page), native.frame('three', '30', 30, imported.file));
    await page.close();
  });

  await check('a JPEG turned by its EXIF orientation is imported upright; Esc leaves the run as it was', async () => {
    const upright = path.join(t.scratch, 'upright.png');
    writePicture(t.PNG, upright, 300, 400);
    // Turned a quarter left, and tagged to be shown turned a quarter right (orientation 6).
    const jpeg = path.join(t.scratch, 'turned.jpg');
    const turned = path.join(t.scratch, 'turned.png');
    for (const args of [[upright, '-rotate', '-90', '-quality', '95', jpeg], [upright, '-rotate', '-90', turned]]) {
      const made = spawnSync('convert', args, { encoding: 'latin1' });
      expect(made.status === 0, 'convert: ' + made.stderr);
    }
    const oriented = path.join(t.scratch, 'oriented.jpg');
    fs.writeFileSync(oriented, withOrientation(fs.readFileSync(jpeg), 6));
    const page = await open('program=two');
    await t.waitFrames(page, 5);
    await t.dropFile(page, 'oriented.jpg', fs.readFileSync(oriented));
    await waitImport(page);
    const shown = await preview(page);
    const asUpright = meanDifference(shown, native.importPicture(upright).bytes);
    const asTurned = meanDifference(shown, native.importPicture(turned).bytes);
    t.note('the oriented JPEG differs from the upright picture\'s relief by ' + asUpright.toFixed(2) +
           ' levels on average, from the turned one\'s by ' + asTurned.toFixed(2));
    expect(asUpright < 3 && asTurned > 20, 'upright ' + asUpright.toFixed(2) + ', turned ' + asTurned.toFixed(2));
    await page.press('Escape');
    await page.waitFor(() => !document.getElementById('import').open, null, 5000);
    const after = await page.evaluate(() => [document.activeElement.id, document.getElementById('status').textContent,
                                             window.reliefExit]);
    expect(after[0] === 'box' && after[1].startsWith('The default relief') && after[2] === null,
           'after Esc: ' + JSON.stringify(after));
    await page.close();
  });

  // What each file makes the page say, and whether the run starts again on it.
  const files = [
    { name: 'empty.dat', bytes: Buffer.alloc(0), says: 'empty.dat: an empty file, neither a picture nor a relief', runs: false },
    { name: 'notes.pdf', bytes: Buffer.from('%PDF-1.4\n' + 'x'.repeat(2000)), says: 'notes.pdf: a PDF document, neither a picture nor a relief', runs: false },
    { name: 'broken.png', bytes: Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.alloc(500, 9)]), says: 'broken.png: a PNG picture, which this browser cannot decode', runs: false },
    { name: 'short.dat', bytes: Buffer.alloc(1000, 40), says: 'short.dat: 1000 bytes: the rest of the relief is flat', runs: true },
    { name: 'long.dat', bytes: Buffer.alloc(100000, 40), says: 'long.dat: 100000 bytes: the first 64000 are used', runs: true },
    // Wider than relief import takes, though the browser decodes it: refused as relief import
    // refuses it.
    { name: 'wide.png', bytes: t.PNG.sync.write(new t.PNG({ width: 40000, height: 1 })),
      says: 'wide.png: too large: 40000 x 1 pixels (at most 268 million, no side over 32768)', runs: false },
  ];
  await check('files that are no picture: raw ones of another size run with a notice, the rest are refused', async () => {
    const page = await open('program=one');
    for (const file of files) {
      await t.waitFrames(page, 5);
      const frames = await page.evaluate(() => window.reliefFrames);
      await t.dropFile(page, file.name, file.bytes);
      await page.waitFor((says) => document.getElementById('status').textContent.includes(says), file.says, 10000);
      // A refused file leaves the run going; a relief starts it again.
      const now = await page.evaluate(() => window.reliefFrames);
      expect(file.runs ? now < frames : now >= frames, file.name + ': ' + frames + ' frames, then ' + now);
    }
    await page.close();
  });
};
