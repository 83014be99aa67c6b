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
// The lesson's first picture at one size, as a page kept it (first_picture.js).
const firstPictureName = /^first-picture-[0-9a-f]{8}\.png$/;
// The page, and the queries at which pages kept their first pictures (for the preload below).
const pageAddress = () => new URL('index.html', self.registration.scope).href;
const hintsAddress = () => new URL('first-picture-hints.json', self.registration.scope).href;

// The files a page loads (scripts, the module, style, icons, manifest: all but pages) come
// straight from this version's cache, read by the browser without waking this worker, where
// the browser routes requests so; elsewhere, and for pages (a query, the folder's own
// address), the fetch handler below answers. A file missing there comes from the network.
async function routeFilesToCache(event) {
  if (!event.addRoutes || typeof URLPattern === 'undefined') return;
  const folder = new URL(self.registration.scope).pathname.replace(/[\\:*?+(){}.]/g, '\\$&');
  const within = new URLPattern({ pathname: folder + '*', baseURL: self.registration.scope });
  // A kept first picture goes to the fetch handler, which answers a missing one itself.
  const kept = new URLPattern({ pathname: folder + 'first-picture-*', baseURL: self.registration.scope });
  const routes = [{ condition: { urlPattern: kept }, source: 'fetch-event' }].concat(
    ['script', 'style', 'image', 'manifest', ''].map(function (destination) {
      return {
        condition: { requestDestination: destination, urlPattern: within },
        source: { cacheName: cacheName },
      };
    }));
  try {
    await event.addRoutes(routes);
  } catch (error) {
    // The fetch handler answers them all.
  }
}

self.addEventListener('install', function (event) {
  event.waitUntil((async function () {
    const cache = await caches.open(cacheName);
    // Past the browser's HTTP cache, which may still hold the files of an older build.
    await cache.addAll(files.map(function (file) { return new Request(file, { cache: 'reload' }); }));
    await routeFilesToCache(event);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', function (event) {
  event.waitUntil((async function () {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
    hold();
  })());
});

// The page and the kept first pictures are answered from the worker's memory, with no read
// of its cache: their bytes, status and headers, read from this version's cache when the
// worker starts and again whenever it changes what the cache holds (activation, a picture
// kept). Until then (and if a read fails) the cache answers them.
let held = null;
let reads = 0;
async function hold() {
  const read = ++reads;
  let got = null;
  try {
    const cache = await caches.open(cacheName);
    const pictures = (await cache.keys()).map((request) => withoutQuery(request.url))
      .filter((address) => firstPictureName.test(address.split('/').pop()));
    const [page, hints, kept] = await Promise.all([
      cache.match(pageAddress()).then(inMemory),
      cache.match(hintsAddress()).then((answer) => answer ? answer.json().catch(() => null) : null),
      Promise.all(pictures.map((address) => cache.match(address).then(inMemory)))]);
    if (page) got = { page: page, hints: hints, pictures: new Map(pictures.map((address, i) => [address, kept[i]])) };
  } catch (error) {
    got = null;
  }
  // A later read holds what the cache holds now.
  if (read === reads) held = got;
}
async function inMemory(answer) {
  if (!answer) return null;
  return { body: await answer.arrayBuffer(), status: answer.status,
    statusText: answer.statusText, headers: [...answer.headers] };
}
const fromMemory = (kept, more) => new Response(kept.body, { status: kept.status,
  statusText: kept.statusText, headers: kept.headers.concat(more || []) });
const withoutQuery = (address) => address.split(/[?#]/)[0];
hold();

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (!url.href.startsWith(self.registration.scope)) return;
  // The site's folder itself is its page.
  const key = url.pathname.endsWith('/') ? new URL('index.html', url).href : request;
  const name = url.pathname.split('/').pop();
  const address = withoutQuery(typeof key === 'string' ? key : key.url);
  if (held && request.mode === 'navigate' && address === pageAddress()) {
    const picture = preloaded(held.hints, url.search);
    event.respondWith(fromMemory(held.page, picture ? [['Link', preloadLink(picture)]] : []));
    return;
  }
  if (held && firstPictureName.test(name)) {
    const picture = held.pictures.get(address);
    event.respondWith(picture ? fromMemory(picture) : new Response(null, { status: 204 }));
    return;
  }
  event.respondWith((async function () {
    const cache = await caches.open(cacheName);
    // A query (index.html?scale=2) selects nothing on the server.
    const [cached, hints] = await Promise.all([cache.match(key, { ignoreSearch: true }),
      request.mode === 'navigate' ? cache.match(hintsAddress()) : null]);
    if (cached && hints) {
      return withPreload(cached, url.search, await hints.json().catch(function () { return null; }));
    }
    // A kept first picture that is not (or no longer) here is none: the page shows nothing
    // for it, and the server is not asked.
    if (!cached && firstPictureName.test(name)) {
      return new Response(null, { status: 204 });
    }
    return cached || fetch(request);
  })());
});

// The page at an address whose query last kept a first picture is answered with that
// picture preloaded (a Link header): its fetch starts as the page arrives, well before the
// page's script asks for it (if the window's size is another, the script asks for none).
function preloaded(hints, query) {
  const name = hints && hints[query];
  return typeof name === 'string' && firstPictureName.test(name) ? name : null;
}
const preloadLink = (name) => '<' + name + '>; rel=preload; as=image';
function withPreload(page, query, hints) {
  const name = preloaded(hints, query);
  if (!name) return page;
  const headers = new Headers(page.headers);
  headers.append('Link', preloadLink(name));
  return new Response(page.body, { status: page.status, statusText: page.statusText, headers: headers });
}

// The lesson's first picture at one size, as a page kept it for its next start
// (first_picture.js): put into this version's cache, the kept pictures not in the page's
// list dropped, and the page's query noted for the preload. The answer on the message's
// port says whether it was kept.
self.addEventListener('message', function (event) {
  const data = event.data;
  const port = event.ports && event.ports[0];
  if (!data || typeof data.firstPicture !== 'string' || !port) return;
  event.waitUntil((async function () {
    let kept = false;
    try {
      const names = Array.isArray(data.keep) ? data.keep.filter((name) => firstPictureName.test(name)) : [];
      if (firstPictureName.test(data.firstPicture) && data.blob instanceof Blob &&
          data.blob.type === 'image/png' && data.blob.size < 64 * 1024 * 1024) {
        const cache = await caches.open(cacheName);
        await cache.put(new URL(data.firstPicture, self.registration.scope).href,
          new Response(data.blob, { headers: { 'Content-Type': 'image/png' } }));
        for (const request of await cache.keys()) {
          const name = new URL(request.url).pathname.split('/').pop();
          if (firstPictureName.test(name) && names.indexOf(name) < 0) await cache.delete(request);
        }
        const old = await cache.match(hintsAddress());
        const hints = old ? await old.json() : {};
        if (typeof data.query === 'string') hints[data.query] = data.firstPicture;
        for (const query of Object.keys(hints)) {
          if (names.indexOf(hints[query]) < 0) delete hints[query];
        }
        await cache.put(hintsAddress(), new Response(JSON.stringify(hints),
          { headers: { 'Content-Type': 'application/json' } }));
        kept = true;
      }
    } catch (error) {
      kept = false;
    }
    // Held as the cache now holds it before the page lists it.
    await hold();
    port.postMessage(kept);
  })());
});
