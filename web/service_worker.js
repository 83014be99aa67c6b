// The service worker of the installed app: on install it caches every file of the site,
// and then answers from that cache first, so the lesson opens with no network. The build
// writes the version and the file list into this template (write_service_worker.js); a new
// build is a new worker, which takes over at once and deletes the caches of older ones.
'use strict';

const version = '@VERSION@';
const files = ['@FILES@'];

// Caches belong to the whole origin; the scope in the name keeps a copy of the site in
// another folder of the same server apart.
const cachePrefix = 'zukei ' + self.registration.scope + ' ';
const cacheName = cachePrefix + version;

self.addEventListener('install', function (event) {
  event.waitUntil((async function () {
    const cache = await caches.open(cacheName);
    // Past the browser's HTTP cache, which may still hold the files of an older build.
    await cache.addAll(files.map(function (file) { return new Request(file, { cache: 'reload' }); }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', function (event) {
  event.waitUntil((async function () {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (!url.href.startsWith(self.registration.scope)) return;
  // The site's folder itself is its page.
  const key = url.pathname.endsWith('/') ? new URL('index.html', url).href : request;
  event.respondWith((async function () {
    const cache = await caches.open(cacheName);
    // A query (index.html?scale=2) selects nothing on the server.
    const cached = await cache.match(key, { ignoreSearch: true });
    return cached || fetch(request);
  })());
});
