// Loading the page, on a server of the check's own (a first visit: an origin the browser has
// not seen) that logs every request: one program before the first picture and the others
// after it, a reload of the unchanged page at one request at most, the page offline once
// loaded, and the server's compression and validators.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { servePage } = require('../../../tools/serve_page.cjs');

module.exports = async function loadChecks(t) {
  const { check, expect } = t;
  let log = [];
  let offline = false;
  // A copy of the page, which the last check changes as a new build would.
  const served = fs.mkdtempSync(path.join(t.scratch, 'served-'));
  fs.cpSync(t.pageDir, served, { recursive: true });
  const server = await servePage(served, 0, {
    onRequest: (request) => {
      if (offline) return false;
      log.push({ at: Date.now(), path: new URL(request.url, 'http://x').pathname.slice(1) });
      return true;
    },
  });
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const files = await (await fetch(base + 'programs.js')).text();
  const programFiles = (name) => [new RegExp("name: '" + name + "'.*script: '([^']+)', wasm: '([^']+)'").exec(files)]
    .map((m) => [m[1], m[2]])[0];
  const kept = (page) => page.evaluate(() => caches.open('relief-page').then((c) => c.keys()).then((k) => k.length));
  const fileCount = (await (await fetch(base + 'offline.js')).text()).match(/^  '[^']+': '[0-9a-f]+',$/gm).length;

  try {
    await check('a first visit fetches one program before its first picture and the others after it', async () => {
      const page = await t.browser.newPage();
      await page.goto(base + 'index.html?program=two');
      await t.waitFrames(page, 1);
      const pictureAt = await page.evaluate(() => performance.timeOrigin + window.reliefFirstFrameMs);
      await page.waitFor((n) => caches.open('relief-page').then((c) => c.keys()).then((k) => k.length >= n), fileCount, 20000);
      const others = [...programFiles('one'), ...programFiles('three')];
      const early = log.filter((r) => others.includes(r.path) && r.at < pictureAt);
      expect(early.length === 0, 'fetched before the first picture: ' + early.map((r) => r.path).join(', '));
      for (const file of others) expect(log.some((r) => r.path === file), file + ' was never fetched');
      await page.close();
    });

    await check('a reload of the unchanged page costs one request at most, and the page runs offline', async () => {
      const page = await t.browser.newPage();
      const visited = Date.now();
      await page.goto(base + 'index.html?program=two');
      await t.waitFrames(page, 1);
      expect(await kept(page) >= fileCount, 'the worker keeps ' + await kept(page) + ' of ' + fileCount + ' files');
      // Every visit has the browser look for a new worker, Firefox at once and Chromium some
      // seconds later; on a busy machine this visit's look can reach the server after the
      // reload has begun, so it is awaited (for a while) before the reload's requests count.
      for (const until = Date.now() + 6000; Date.now() < until;) {
        if (log.some((r) => r.path === 'offline.js' && r.at >= visited)) break;
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      log = [];
      await page.goto(base + 'index.html?program=two');
      await t.waitFrames(page, 5);
      const picture = await page.evaluate(() => window.reliefFirstFrameMs);
      t.note('a warm load showed its first picture at ' + picture.toFixed(0) + ' ms, ' +
             (picture - 500).toFixed(0) + ' ms without the program\'s own 500 ms pause');
      // Chromium looks for a new worker some seconds after the page has loaded.
      await new Promise((resolve) => setTimeout(resolve, 4000));
      t.note('a reload asked the server for ' + (log.map((r) => r.path).join(', ') || 'nothing'));
      expect(log.length <= 1, 'a reload made ' + log.length + ' requests: ' + log.map((r) => r.path).join(', '));
      offline = true;
      await page.goto(base + 'index.html?program=one');
      await t.waitFrames(page, 5);
      await page.click('nav a[data-program="three"]');
      await page.waitFor(() => document.title.startsWith('ReliefThree: running'), null, 20000);
      await t.waitFrames(page, 5);
      offline = false;
      await page.close();
    });

    await check('a new build is picked up: the changed file is fetched, and the page uses it', async () => {
      const worker = path.join(served, 'offline.js');
      fs.appendFileSync(path.join(served, 'page.css'), '/* a new build */\n');
      fs.writeFileSync(worker, fs.readFileSync(worker, 'latin1').replace(/('page\.css': ')[0-9a-f]+/, '$10123456789abcdef'));
      log = [];
      const page = await t.browser.newPage();
      const newCss = () => fetch('page.css').then((r) => r.text()).then((css) => css.includes('a new build'));
      // The browser looks for a new worker after a visit has loaded (Chromium some seconds after
      // it): the new build is there by the next visit, or the one after.
      let visits = 0;
      do {
        ++visits;
        await page.goto(base + 'index.html?program=two');
        await t.waitFrames(page, 1);
        await new Promise((resolve) => setTimeout(resolve, 4000));
      } while (!(await page.evaluate(newCss)) && visits < 5);
      expect(await page.evaluate(newCss), 'the new build is not used after ' + visits + ' visits');
      t.note('the new build was used at visit ' + visits);
      const fetched = log.map((r) => r.path).sort().join(', ');
      expect(fetched === 'offline.js, page.css', 'the new build fetched ' + fetched);
      await page.close();
    });

    await check('the server compresses and revalidates', async () => {
      for (const [file, encoding] of [['page.js', 'br'], ['relief-one.wasm', 'gzip'], ['bumpmap.dat', 'br']]) {
        const first = await new Promise((resolve, reject) => require('http').get(base + file,
          { headers: { 'Accept-Encoding': encoding } }, (response) => {
            const chunks = [];
            response.on('data', (c) => chunks.push(c));
            response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
          }).on('error', reject));
        expect(first.headers['content-encoding'] === encoding, file + ': ' + first.headers['content-encoding']);
        const plain = encoding === 'br' ? zlib.brotliDecompressSync(first.body) : zlib.gunzipSync(first.body);
        expect(plain.length > first.body.length, file + ' not smaller compressed');
        expect(first.headers.etag && first.headers['last-modified'], file + ' has no validators');
        const again = await fetch(base + file, { headers: { 'If-None-Match': first.headers.etag } });
        expect(again.status === 304, file + ' revalidated: ' + again.status);
      }
    });
  } finally {
    server.close();
  }
};
