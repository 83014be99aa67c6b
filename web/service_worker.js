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
// While the worker is stopped (the browser stops an idle one), the page without a query,
// where the installed app starts, comes from the cache too, without waiting for the worker
// to start (with no preload of its picture, which the page asks for from its head).
async function routeFilesToCache(event) {
  if (!event.addRoutes || typeof URLPattern === 'undefined') return;
  const folder = new URL(self.registration.scope).pathname.replace(/[\\:*?+(){}.]/g, '\\$&');
  const pattern = (pathname, more) => new URLPattern(Object.assign(
    { pathname: folder + pathname, baseURL: self.registration.scope }, more));
  const fromCache = { cacheName: cacheName };
  // A kept first picture goes to the fetch handler, which answers a missing one itself.
  const files = [{ condition: { urlPattern: pattern('first-picture-*') }, source: 'fetch-event' }].concat(
    ['script', 'style', 'image', 'manifest', ''].map(function (destination) {
      return { condition: { requestDestination: destination, urlPattern: pattern('*') }, source: fromCache };
    }));
  const start = { condition: { urlPattern: pattern('index.html', { search: '' }),
    requestMode: 'navigate', runningStatus: 'not-running' }, source: fromCache };
  for (const routes of [[start].concat(files), files]) {
    try {
      await event.addRoutes(routes);
      return;
    } catch (error) {
      // A browser that knows no running status takes the routes without it; one that takes
      // no routes has the fetch handler answer everything.
    }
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
    holding = hold();
  })());
});

// The page and the kept first pictures are answered from the worker's memory, with no read
// of its cache: their bytes, status and headers (and the kept pictures' queries), read from
// this version's cache when the worker starts and again whenever it changes what the cache
// holds (activation, a picture kept). A page asked for before the first read is done waits
// for it; a picture not held (yet) and anything after a failed read come from the cache.
let held = null;
let reads = 0;
// The page first (what a page asked for meanwhile waits for), then the pictures; at the
// worker's start the pictures only after a page's first picture was answered from the cache
// (their reads would hold up that answer).
async function hold(withPictures = true) {
  const read = ++reads;
  try {
    const cache = await caches.open(cacheName);
    const [page, hints] = await Promise.all([cache.match(pageAddress()).then(inMemory),
      cache.match(hintsAddress()).then((answer) => answer ? answer.json().catch(() => null) : null)]);
    if (read !== reads) return;  // A later read holds what the cache holds now.
    held = page ? { page: page, hints: hints, pictures: null, later: !withPictures } : null;
    if (held && withPictures) holdPictures(cache, read, held);
  } catch (error) {
    if (read === reads) held = null;
  }
}
async function holdPictures(cache, read, into) {
  try {
    const addresses = (await cache.keys()).map((request) => withoutQuery(request.url))
      .filter((address) => firstPictureName.test(address.split('/').pop()));
    const pictures = await Promise.all(addresses.map((address) => cache.match(address).then(inMemory)));
    if (read === reads) into.pictures = new Map(addresses.map((address, i) => [address, pictures[i]]));
  } catch (error) {
    // The cache answers them.
  }
}
let holding = hold(false);
async function inMemory(answer) {
  if (!answer) return null;
  return { body: await answer.arrayBuffer(), status: answer.status,
    statusText: answer.statusText, headers: [...answer.headers] };
}
const fromMemory = (kept, more) => new Response(kept.body, { status: kept.status,
  statusText: kept.statusText, headers: kept.headers.concat(more || []) });
const withoutQuery = (address) => address.split(/[?#]/)[0];
// What the worker holds after a picture was kept: the picture read back, the dropped ones
// gone; all read anew if the pictures are not held yet.
async function holdKept(cache, name, names) {
  const address = new URL(name, self.registration.scope).href;
  const picture = await cache.match(address).then(inMemory).catch(() => null);
  if (!held || !held.pictures || !picture) {
    await (holding = hold());
    return;
  }
  for (const each of [...held.pictures.keys()]) {
    if (names.indexOf(each.split('/').pop()) < 0) held.pictures.delete(each);
  }
  held.pictures.set(address, picture);
}
function heldPage(query) {
  const picture = preloaded(held.hints, query);
  return fromMemory(held.page, picture ? [['Link', preloadLink(picture)]] : []);
}

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (!url.href.startsWith(self.registration.scope)) return;
  // The site's folder itself is its page.
  const key = url.pathname.endsWith('/') ? new URL('index.html', url).href : request;
  const address = withoutQuery(typeof key === 'string' ? key : key.url);
  if (request.mode === 'navigate' && address === pageAddress()) {
    event.respondWith(held ? heldPage(url.search)
      : holding.then(() => held ? heldPage(url.search) : fromCache(request, url, key)));
    return;
  }
  const picture = held && held.pictures && held.pictures.get(address);
  if (picture) {
    event.respondWith(fromMemory(picture));
    return;
  }
  const answer = fromCache(request, url, key);
  event.respondWith(answer);
  if (held && held.later && firstPictureName.test(address.split('/').pop())) {
    const [into, read] = [held, reads];
    into.later = false;
    event.waitUntil(answer.catch(() => null).then(() => caches.open(cacheName))
      .then((cache) => holdPictures(cache, read, into)));
  }
});

async function fromCache(request, url, key) {
  const cache = await caches.open(cacheName);
  // A query (index.html?scale=2) selects nothing on the server.
  const [cached, hints] = await Promise.all([cache.match(key, { ignoreSearch: true }),
    request.mode === 'navigate' ? cache.match(hintsAddress()) : null]);
  if (cached && hints) {
    return withPreload(cached, url.search, await hints.json().catch(function () { return null; }));
  }
  // A kept first picture that is not (or no longer) here is none: the page shows nothing
  // for it, and the server is not asked.
  if (!cached && firstPictureName.test(url.pathname.split('/').pop())) {
    return new Response(null, { status: 204 });
  }
  return cached || fetch(request);
}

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
        // The queries at once, the pictures after the answer (one not held yet comes from
        // the cache meanwhile).
        if (held) {
          ++reads;  // A read begun before holds less than this.
          held.hints = hints;
        }
        port.postMessage(kept);
        await holdKept(cache, data.firstPicture, names);
        return;
      }
    } catch (error) {
      kept = false;
    }
    port.postMessage(kept);
  })());
});
