// The page's service worker: every file of the page is answered from its cache, so a page
// loaded once runs offline and a reload of it asks the network for nothing but this script,
// which the browser checks on each visit. The build writes the hash of every file of the page
// into it (reliefPageFiles, above), so that a new build is a new worker that fetches only what
// changed. The shared files are kept at install; the program being opened is kept as it loads,
// and the others once it has shown its first picture (the page asks for them then), so that a
// first visit fetches one program before the picture.
'use strict';
const kCache = 'relief-page';
const kFiles = self.reliefPageFiles;
// The programs' files and the other modules', kept once the page has shown its first picture.
const kLater = self.reliefPrograms.concat(Object.values(self.reliefPageModules));
const kLaterFiles = new Set([].concat(...kLater.map((p) => [p.script, p.wasm])));

// Each file is kept under its name and hash, so that one left unchanged by a new build is kept.
const keyOf = (name) => name + '?v=' + kFiles[name];

// The page's file a request is for, or null for anything else.
function fileOf(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return name in kFiles ? name : null;
}

async function keep(cache, name) {
  if (await cache.match(keyOf(name))) return;
  const response = await fetch(name, { cache: 'no-cache' });
  if (response.ok) await cache.put(keyOf(name), response);
}

async function keepAll(names) {
  const cache = await caches.open(kCache);
  for (const name of names) await keep(cache, name);
}

self.addEventListener('install', (event) => {
  const shared = Object.keys(kFiles).filter((name) => !kLaterFiles.has(name));
  event.waitUntil(keepAll(shared).then(() => self.skipWaiting()));
});

// What an earlier build kept and this one does not name goes.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== kCache) await caches.delete(name);
    }
    const cache = await caches.open(kCache);
    for (const request of await cache.keys()) {
      const url = new URL(request.url);
      const name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
      if (kFiles[name] !== url.searchParams.get('v')) await cache.delete(request);
    }
    await self.clients.claim();
  })());
});

// { keep: 'one' }: the page's program has shown its first picture; its files first, then the
// other programs' and modules'.
self.addEventListener('message', (event) => {
  const first = self.reliefPrograms.find((p) => p.name === event.data.keep);
  if (!first) return;
  const order = [first].concat(kLater.filter((p) => p !== first));
  event.waitUntil(keepAll([].concat(...order.map((p) => [p.script, p.wasm]))));
});

self.addEventListener('fetch', (event) => {
  const name = event.request.method === 'GET' ? fileOf(event.request) : null;
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(keyOf(name));
    if (kept) return kept;
    const response = await fetch(event.request);
    if (response.ok) await cache.put(keyOf(name), response.clone());
    return response;
  })());
});
