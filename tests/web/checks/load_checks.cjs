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
      log.push({ at: Date.now(), path: new URL(request.url, 'http://x').pathname.slice(1),
                 workerCheck: request.headers['service-worker'] === 'script' });
      return true;
    },
  });
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const files = await (await fetch(base + 'programs.js')).text();
  const programFiles = (name) => [new RegExp("name: '" + name + "'.*script: '([^']+)', wasm: '([^']+)'").exec(files)]
    .map((m) => [m[1], m[2]])[0];
  // Whether the browser has looked for a new worker since a time, as the server saw it: awaited
  // for up to a bound, since the browser chooses when it looks (Firefox at once, Chromium after
  // the page has loaded, or later when the machine is busy).
  const workerCheckSince = async (since, boundMs) => {
    for (const until = Date.now() + boundMs; Date.now() < until;) {
      if (log.some((r) => r.workerCheck && r.at >= since)) return true;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return false;
  };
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
      // This visit's look for a new worker can reach the server after the reload has begun, so
      // it is awaited before the reload's requests count.
      await workerCheckSince(visited, 10000);
      log = [];
      const reloaded = Date.now();
      await page.goto(base + 'index.html?program=two');
      await t.waitFrames(page, 5);
      const picture = await page.evaluate(() => window.reliefFirstFrameMs);
      t.note('a warm load showed its first picture at ' + picture.toFixed(0) + ' ms, ' +
             (picture - 500).toFixed(0) + ' ms without the program\'s own 500 ms pause');
      await workerCheckSince(reloaded, 10000);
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
      const visited = Date.now();
      await page.goto(base + 'index.html?program=two');
      await t.waitFrames(page, 1);
      // Chromium has been seen to put off its look for a new worker past five visits on two
      // busy cores (and a page's own registration.update() for most of a minute); a page may
      // ask for the look itself, and this one is then asked to, and awaited.
      const looked = await workerCheckSince(visited, 10000);
      if (!looked) await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      t.note(looked ? 'the browser looked for a new worker during the visit'
                    : 'the browser did not look for a new worker within 10 s of the visit; the page asked it to');
      // The new worker takes over the open page (skipWaiting, clients.claim) ...
      await page.waitFor(newCss, null, 30000);
      // ... and the next visit is the new build's.
      await page.goto(base + 'index.html?program=two');
      await t.waitFrames(page, 1);
      expect(await page.evaluate(newCss), 'the next visit does not use the new build');
      const fetched = [...new Set(log.map((r) => r.path))].sort().join(', ');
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
