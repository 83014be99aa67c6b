// The page as an installed app: Chromium finds its manifest and reports nothing that keeps
// it from being installed; after one visit it starts, with the module its server's headers
// call for, and answers keys with no network; a
// new build's service worker replaces the old one's cache; with its worker stopped its start
// address comes from the cache by a route; from a folder (file:) it works
// without a service worker.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  assertCanvasIs, chromiumArgs, chromiumSession, collectErrors, settle, waitForPicture,
  waitForWorker,
} from './chromium_session.mjs';
import {
  headlessPicture, isolated, removeProfile, repository, scaleQuery, site, work,
} from './harness.mjs';
import { startServer } from './static_server.mjs';

// The caches of this site's workers: [{ name, files }], files as paths.
async function siteCaches(page) {
  return page.evaluate(async () => {
    const result = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const files = (await cache.keys()).map((request) => new URL(request.url).pathname);
      result.push({ name, files: files.sort() });
    }
    return result;
  });
}

function workerVersion(siteDirectory) {
  const text = fs.readFileSync(path.join(siteDirectory, 'service-worker.js'), 'utf8');
  return text.match(/^const version = "([0-9a-f]+)";$/m)[1];
}

// The files a served page loads: the worker caches them (site_test.mjs checks its list).
const siteFiles = () => JSON.parse(fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8')
  .match(/^const files = (\[.*\]);$/m)[1]).map((name) => '/' + name).sort();

test('Chromium finds the manifest and reports no installability errors', async () => {
  const { chromium, executablePath, server } = await chromiumSession();
  // An incognito context is never installable: this test needs a profile of its own.
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args: chromiumArgs,
  });
  try {
    const page = await context.newPage();
    const errors = collectErrors(page);
    await page.goto(`${server.url}/index.html`);
    await waitForPicture(page);
    await waitForWorker(page);
    const client = await context.newCDPSession(page);
    const manifest = await client.send('Page.getAppManifest');
    assert.equal(manifest.url, `${server.url}/manifest.webmanifest`);
    assert.deepEqual(manifest.errors, []);
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    removeProfile(profile);
  }
});

test('after one visit the lesson starts and answers keys offline', async () => {
  const segments = headlessPicture('segments', ['d']);
  const { browser, server } = await chromiumSession();
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.goto(`${server.url}/index.html${scaleQuery}`);
  await waitForPicture(page);
  await waitForWorker(page);
  const caches = await siteCaches(page);
  assert.equal(caches.length, 1);
  // Beside them the first picture this start may have kept already (first_picture_test.mjs).
  assert.deepEqual(caches[0].files.filter((file) => !file.startsWith('/first-picture-')),
    siteFiles(), 'every file of the site is cached');

  await context.setOffline(true);
  await page.reload();
  await waitForPicture(page);
  // The worker's answers keep the server's headers: from an isolating server the installed
  // app is isolated offline too and runs the threaded module with its threads; from any
  // other, the plain module.
  assert.equal(await page.evaluate(() => crossOriginIsolated), isolated, 'isolation from the cache');
  const module = isolated ? 'zukei-threads' : 'zukei';
  assert.equal(await page.evaluate(() => Zukei.status.module), module);
  if (isolated) {
    await page.waitForFunction(() => Zukei.status.threads > 0 &&
      Module._zukei_threads_running() === Zukei.status.threads);
  }
  // The files the page loads come straight from the worker's cache by the browser's routes,
  // the page itself through the worker's fetch handler.
  const sources = await page.evaluate(() => Object.fromEntries(
    performance.getEntriesByType('resource').map((entry) => [
      new URL(entry.name).pathname.split('/').pop(), entry.workerMatchedSourceType])));
  for (const file of ['style.css', 'class_page.js', 'page.js', `${module}.js`, `${module}.wasm`]) {
    assert.equal(sources[file], 'cache', `${file} from the cache by a route`);
  }
  assert.equal(await page.evaluate(() =>
    performance.getEntriesByType('navigation')[0].workerMatchedSourceType), '', 'no route');
  await page.keyboard.press('d');
  await settle(page);
  await assertCanvasIs(page, segments, 'offline');
  assert.deepEqual(errors, []);
  await context.close();
});

test('with its worker stopped the app starts from the cache: its start address by a route, a page with a query through the worker', async () => {
  const { browser, server } = await chromiumSession();
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  const errors = [collectErrors(page)];
  await page.goto(`${server.url}/index.html${scaleQuery}`);
  await waitForPicture(page);
  await waitForWorker(page);
  // The workers' states, as DevTools tells them.
  const client = await context.newCDPSession(page);
  const states = new Map();
  client.on('ServiceWorker.workerVersionUpdated', ({ versions }) => {
    for (const each of versions) states.set(each.versionId, each.runningStatus);
  });
  await client.send('ServiceWorker.enable');
  // Nothing of the first page may start the worker again (its kept first picture goes to the
  // worker once the browser is idle): the pages below are opened from a page left blank.
  await page.goto('about:blank');
  const stopWorkers = async () => {
    // Asked again if a worker that was starting runs on.
    for (;;) {
      await client.send('ServiceWorker.stopAllWorkers');
      for (let tries = 0; tries < 25; ++tries) {
        if (states.size > 0 && [...states.values()].every((state) => state === 'stopped')) return;
        await page.waitForTimeout(20);
      }
    }
  };
  // The start address of the manifest, and the page at a scale; as the browser stops an idle
  // worker, before each.
  for (const { query, source } of [{ query: '', source: 'cache' }, { query: scaleQuery, source: '' }]) {
    await stopWorkers();
    const started = await context.newPage();
    errors.push(collectErrors(started));
    await started.goto(`${server.url}/index.html${query}`);
    await waitForPicture(started);
    assert.equal(await started.evaluate(() =>
      performance.getEntriesByType('navigation')[0].workerMatchedSourceType), source, `index.html${query}`);
    assert.equal(await started.evaluate(() => crossOriginIsolated), isolated, `index.html${query}: its headers`);
    await started.close();
  }
  assert.deepEqual(errors.flat(), []);
  await context.close();
});

test("a new build's service worker replaces the old cache", async () => {
  // Two builds: the site as built, and the same with a changed page, whose worker the
  // build's own writer makes anew.
  const builds = path.join(work, 'builds');
  fs.rmSync(builds, { recursive: true, force: true });
  const first = path.join(builds, 'first');
  const second = path.join(builds, 'second');
  fs.cpSync(site, first, { recursive: true });
  fs.cpSync(site, second, { recursive: true });
  const marker = '<!-- the second build -->';
  const secondPage = path.join(second, 'index.html');
  fs.writeFileSync(secondPage,
    fs.readFileSync(secondPage, 'utf8').replace('</body>', marker + '\n</body>'));
  execFileSync(process.execPath, [path.join(repository, 'web/write_service_worker.js'),
    path.join(repository, 'web/service_worker.js'), second]);
  assert.notEqual(workerVersion(first), workerVersion(second));

  const { browser, server } = await chromiumSession();
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = collectErrors(page);
  try {
    server.setRoot(first);
    await page.goto(`${server.url}/index.html`);
    await waitForPicture(page);
    await waitForWorker(page);
    assert.deepEqual((await siteCaches(page)).map((cache) => cache.name),
      [`zukei ${server.url}/ ${workerVersion(first)}`]);

    // The page comes from the old cache and looks for a new worker, which installs, takes
    // over and deletes that cache (the page then loads the new build: server_test.mjs).
    server.setRoot(second);
    await page.reload();
    await waitForPicture(page);
    const expected = [`zukei ${server.url}/ ${workerVersion(second)}`];
    let names;
    for (let tries = 0; tries < 100; ++tries) {
      // The page may be loading the new build meanwhile.
      names = await page.evaluate(() => caches.keys()).catch(() => null);
      if (JSON.stringify(names) === JSON.stringify(expected)) break;
      await page.waitForTimeout(100);
    }
    assert.deepEqual(names, expected, 'only the new cache is left');

    // From now on the page comes from the new cache, also with no network.
    await context.setOffline(true);
    await page.reload();
    await waitForPicture(page);
    assert.ok((await page.content()).includes(marker), 'the page of the second build');
    assert.deepEqual(errors, []);
  } finally {
    server.setRoot(site);
    await context.close();
  }
});

// A server that sends the module under another type than application/wasm: the browser
// will not compile it as it streams in, and the page compiles it once it has arrived.
test('a module sent as application/octet-stream still runs the page', async () => {
  const start = headlessPicture('start', []);
  const { browser } = await chromiumSession();
  const server = await startServer(site, { types: { '.wasm': 'application/octet-stream' } });
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    const page = await context.newPage();
    const errors = collectErrors(page);
    const wasmType = page.waitForResponse((response) => response.url().endsWith('/zukei.wasm'))
      .then((response) => response.headers()['content-type']);
    await page.goto(`${server.url}/index.html${scaleQuery}`);
    await waitForPicture(page);
    await settle(page);
    assert.equal(await wasmType, 'application/octet-stream');
    await assertCanvasIs(page, start, 'octet-stream');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('from a folder (file:) the page runs without a service worker', async () => {
  const start = headlessPicture('start', []);
  const { browser } = await chromiumSession();
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.goto(pathToFileURL(path.join(site, 'index.html')).href + scaleQuery);
  await waitForPicture(page);
  await settle(page);
  await assertCanvasIs(page, start, 'file:');
  assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
  assert.deepEqual(errors, []);
  await context.close();
});
