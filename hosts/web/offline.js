// The page's service worker: every file of the page is kept, so that a page loaded once runs
// offline. The network is asked first, so a new build is picked up whenever it can be.
const kCache = 'relief-page';
importScripts('programs.js');
const kFiles = ['./', 'index.html', 'programs.js', 'text_screen.js', 'page.js', 'page.css', 'favicon.svg']
  .concat(...self.reliefPrograms.map((program) => [program.script, program.wasm]));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(kCache).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })));
});
