// The kept first picture: a start from the worker's cache at a size that an earlier start
// kept shows the lesson's first picture (index.html) until the lesson's own first frame
// replaces it. Its pixels are the headless picture and the canvas's first frame, exactly;
// keys pressed while it shows, before page.js runs and after, reach the lesson; on a reload
// the lesson's first pass waits for a frame holding it, in a new window it does not; the
// start that kept it draws it once over its canvas, changing no pixel; any change of what
// the first frame is drawn from shows none; at most four sizes are kept.
//
// node first_picture_test.mjs --site SITE_DIR --zukei ZUKEI_BINARY --work SCRATCH_DIR
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  assertCanvasIs, chromiumSession, collectErrors, settle, waitForPicture, waitForWorker,
} from './chromium_session.mjs';
import { headlessPicture, requireSite, scaleQuery } from './harness.mjs';

const viewport = { width: 1400, height: 1000 };

// Starts from the cache until one has kept its first picture (a start whose canvas changed
// before it was idle keeps none).
async function startUntilKept(page) {
  for (let tries = 0; tries < 5; ++tries) {
    await page.reload();
    await waitForPicture(page);
    const kept = await page.waitForFunction(() => ZukeiFirstPicture.keptList()
      .some((entry) => entry.key === ZukeiFirstPicture.key), null, { timeout: 5000 })
      .then(() => true, () => false);
    if (kept) return;
  }
  assert.fail('no start kept its first picture');
}

// Runs in the page: two pictures (URLs) decoded, their sizes and how many of their RGBA
// bytes differ.
async function comparePictures([first, second]) {
  const pixelsOf = async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const copy = document.createElement('canvas');
    copy.width = image.naturalWidth;
    copy.height = image.naturalHeight;
    const context = copy.getContext('2d');
    context.drawImage(image, 0, 0);
    return { size: [copy.width, copy.height], data: context.getImageData(0, 0, copy.width, copy.height).data };
  };
  const [a, b] = [await pixelsOf(first), await pixelsOf(second)];
  let different = 0;
  for (let i = 0; i < a.data.length; ++i) if (a.data[i] !== b.data[i]) ++different;
  return { sizes: [a.size, b.size], different };
}

// Runs in the page: the kept picture as it shows, put together from where its parts are on
// the page over the page's own colour (a data URL), the parts' alt texts, and its place and
// size in device pixels.
function keptPicture() {
  const shown = document.getElementById('first-picture');
  const box = shown.getBoundingClientRect();
  const at = (n) => Math.round(n * devicePixelRatio);
  const copy = document.createElement('canvas');
  copy.width = at(box.width);
  copy.height = at(box.height);
  const context = copy.getContext('2d');
  context.fillStyle = getComputedStyle(document.body).backgroundColor;
  context.fillRect(0, 0, copy.width, copy.height);
  context.fillStyle = getComputedStyle(shown).backgroundColor;
  context.fillRect(0, 0, copy.width, copy.height);
  const pieces = [...shown.querySelectorAll('img')];
  for (const piece of pieces) {
    const part = piece.parentElement.getBoundingClientRect();
    const image = piece.getBoundingClientRect();
    const [width, height] = [at(part.width), at(part.height)];
    context.drawImage(piece, at(part.left - image.left), at(part.top - image.top), width, height,
      at(part.left - box.left), at(part.top - box.top), width, height);
  }
  return {
    picture: copy.toDataURL(), hidden: shown.getAttribute('aria-hidden'),
    alts: pieces.map((piece) => piece.alt), box: [box.left, box.top, box.width * devicePixelRatio, box.height * devicePixelRatio],
  };
}

test('a kept first picture shows as the headless picture until the lesson replaces it; keys meanwhile reach the lesson',
  async () => {
    requireSite();
    const start = headlessPicture('first-start', []);
    const afterKeys = headlessPicture('first-after-keys', ['right d']);
    const { browser, server } = await chromiumSession();
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    const errors = collectErrors(page);
    await page.goto(`${server.url}/index.html${scaleQuery}`);
    await waitForPicture(page);
    await waitForWorker(page);
    await startUntilKept(page);

    // The next start's lesson held back for a while: the kept picture stays up meanwhile.
    await context.addInitScript(() => {
      const instantiate = WebAssembly.instantiate;
      WebAssembly.instantiate = (...parts) => new Promise((resolve) => setTimeout(resolve, 1500))
        .then(() => instantiate.apply(WebAssembly, parts));
      // → pressed as soon as the kept picture is up, before page.js has run (as the parser
      // reaches class_page.js).
      new MutationObserver((changes, observer) => {
        if (!document.querySelector('script[src="class_page.js"]')) return;
        observer.disconnect();
        window.earlyKey = !!document.getElementById('first-picture') && typeof Zukei === 'undefined';
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', cancelable: true }));
        window.dispatchEvent(new KeyboardEvent('keyup', { key: 'ArrowRight' }));
      }).observe(document, { childList: true, subtree: true });
      // The canvas as the lesson's first whole output left it.
      document.addEventListener('DOMContentLoaded', () => {
        const showWhole = Zukei.showWhole;
        Zukei.showWhole = function (...parts) {
          showWhole.apply(this, parts);
          window.firstFrame ??= document.getElementById('screen').toDataURL();
        };
      });
    });
    await page.reload();
    await page.waitForFunction(() => {
      const pieces = [...(document.getElementById('first-picture')?.querySelectorAll('img') ?? [])];
      return pieces.length > 0 && pieces.every((piece) => piece.complete && piece.naturalWidth > 0);
    });
    assert.equal(await page.evaluate(() => Zukei.status.firstPictureMs), null, 'the lesson is not live yet');
    assert.equal(await page.evaluate(() => window.earlyKey), true, '→ pressed before page.js ran');
    const picture = await page.evaluate(keptPicture);
    const kept = await page.evaluate(comparePictures, [picture.picture, start]);
    assert.deepEqual(kept.sizes[0], kept.sizes[1], 'kept picture size');
    assert.equal(kept.different, 0, 'the kept picture is the headless picture');
    assert.equal(picture.hidden, 'true');
    assert.ok(picture.alts.every((alt) => alt === ''), 'its parts have no text');
    assert.equal(await page.locator('#loading').isVisible(), false, 'no loading line beside it');

    await page.keyboard.press('d');
    await waitForPicture(page);
    assert.equal(await page.evaluate(() => document.getElementById('first-picture')), null,
      'gone once the lesson is live');
    const canvasBox = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return [box.left, box.top, box.width * devicePixelRatio, box.height * devicePixelRatio];
    });
    assert.deepEqual(canvasBox, picture.box, 'the canvas where the kept picture was, at its size');
    const firstFrame = await page.evaluate(() => window.firstFrame);
    const again = await page.evaluate(comparePictures, [start, firstFrame]);
    assert.deepEqual(again.sizes[0], again.sizes[1], "the canvas's first frame's size");
    assert.equal(again.different, 0, "the canvas's first frame is the kept picture");
    await settle(page);
    await assertCanvasIs(page, afterKeys, 'the keys pressed while the kept picture showed');
    assert.deepEqual(errors, []);
    await context.close();
  });

// An init script: the kept picture's image is given its source late (30 ms on a reload,
// 300 ms on other starts, long after the lesson's module is there), and the page notes, in
// order, when that image loaded, the next animation frame after it, and when the module was
// instantiated (the lesson's first pass follows at once). Keys → and d are pressed as the
// image loads: on a reload before the lesson is live.
function slowPicture() {
  window.startOrder = [];
  const source = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src');
  Object.defineProperty(HTMLImageElement.prototype, 'src', {
    get() { return source.get.call(this); },
    set(value) {
      if (!/first-picture-/.test(value)) return source.set.call(this, value);
      this.addEventListener('load', () => {
        if (startOrder.includes('picture loaded')) return;
        startOrder.push('picture loaded');
        requestAnimationFrame(() => startOrder.push('frame'));
        for (const key of ['ArrowRight', 'd']) {
          window.dispatchEvent(new KeyboardEvent('keydown', { key, cancelable: true }));
          window.dispatchEvent(new KeyboardEvent('keyup', { key }));
        }
      });
      const late = performance.getEntriesByType('navigation')[0]?.type === 'reload' ? 30 : 300;
      setTimeout(() => source.set.call(this, value), late);
    },
  });
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...parts) {
    startOrder.push('instantiate');
    return instantiate.apply(WebAssembly, parts);
  };
}

test('on a reload the lesson starts once a frame holding the kept picture was committed; in a new window at once; keys meanwhile reach it',
  async () => {
    const afterKeys = headlessPicture('first-after-keys', ['right d']);
    const { browser, server } = await chromiumSession();
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    const errors = [collectErrors(page)];
    const address = `${server.url}/index.html${scaleQuery}`;
    await page.goto(address);
    await waitForPicture(page);
    await waitForWorker(page);
    await startUntilKept(page);
    await context.addInitScript(slowPicture);
    const cases = [
      { name: 'reloaded', start: async () => { await page.reload(); return page; },
        order: ['picture loaded', 'frame', 'instantiate'] },
      { name: 'a new window', order: ['instantiate', 'picture loaded', 'frame'],
        start: async () => {
          const opened = await context.newPage();
          errors.push(collectErrors(opened));
          await opened.goto(address);
          return opened;
        } },
    ];
    for (const each of cases) {
      const started = await each.start();
      await waitForPicture(started);
      await started.waitForFunction(() => startOrder.length === 3);
      assert.equal(await started.evaluate(() => ZukeiFirstPicture.wasShown), true, `${each.name}: the kept picture showed`);
      assert.deepEqual(await started.evaluate(() => startOrder), each.order, each.name);
      await settle(started);
      await assertCanvasIs(started, afterKeys, `${each.name}: the keys pressed before the lesson was live`);
    }
    assert.deepEqual(errors.flat(), []);
    await context.close();
  });

// An init script: a box the page puts into its body with an opacity of its own stays there
// (its removal noted, not done) until the test takes it down.
function holdDrawnOnce() {
  window.drawnOnce = null;
  new MutationObserver((changes) => {
    for (const change of changes) {
      for (const node of change.addedNodes) {
        if (node.parentNode !== document.body || !node.style || !node.style.opacity) continue;
        window.drawnOnce = { node, removeAsked: false };
        node.remove = () => { window.drawnOnce.removeAsked = true; };
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

test('once kept, the picture is drawn once over the canvas, changing no pixel on the screen, and taken down',
  async () => {
    const { browser, server } = await chromiumSession();
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    const errors = collectErrors(page);
    await context.addInitScript(holdDrawnOnce);
    await page.goto(`${server.url}/index.html${scaleQuery}`);
    await waitForPicture(page);
    await waitForWorker(page);
    await startUntilKept(page);
    await page.waitForFunction(() => window.drawnOnce?.removeAsked);
    const drawn = await page.evaluate(async () => {
      const box = window.drawnOnce.node;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return { hidden: box.getAttribute('aria-hidden'), pointer: getComputedStyle(box).pointerEvents,
        decoded: [...box.querySelectorAll('img')].every((piece) => piece.complete && piece.naturalWidth > 0),
        there: box.isConnected };
    });
    assert.deepEqual(drawn, { hidden: 'true', pointer: 'none', decoded: true, there: true });
    const during = await page.screenshot();
    await page.evaluate(() => Element.prototype.remove.call(window.drawnOnce.node));
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const after = await page.screenshot();
    assert.ok(during.equals(after), 'the screen with the picture drawn over the canvas is the screen without it');
    assert.deepEqual(errors, []);
    await context.close();
  });

test('a start whose first frame may differ shows no kept picture; four sizes are kept at most', async () => {
  const { browser, server } = await chromiumSession();
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = collectErrors(page);
  const address = `${server.url}/index.html${scaleQuery}`;
  await page.goto(address);
  await waitForPicture(page);
  await waitForWorker(page);
  await startUntilKept(page);

  const shownAt = async (url) => {
    if (url) await page.goto(url);
    else await page.reload();
    await waitForPicture(page);
    return page.evaluate(() => ZukeiFirstPicture.wasShown);
  };
  const cases = [
    { name: 'another window size', before: () => page.setViewportSize({ width: 1300, height: 900 }),
      after: () => page.setViewportSize(viewport) },
    { name: 'another scale', url: `${server.url}/index.html?scale=3` },
    { name: 'no scale', url: `${server.url}/index.html` },
    { name: 'the key bar kept at the left',
      before: () => page.evaluate(() => localStorage.setItem('zukei.keyBarSide', 'left')),
      after: () => page.evaluate(() => localStorage.removeItem('zukei.keyBarSide')) },
  ];
  // After each, the start kept before shows its picture again (and is the newest again).
  const control = async (label) => {
    assert.equal(await shownAt(address), true, `${label}: the start kept before`);
    await page.waitForFunction(() => ZukeiFirstPicture.keptList()[0]?.key === ZukeiFirstPicture.key);
  };
  for (const each of cases) {
    if (each.before) await each.before();
    assert.equal(await shownAt(each.url), false, each.name);
    if (each.after) await each.after();
    await control(each.name);
  }

  // A new build: index.html of another version, in the worker's cache.
  await page.evaluate(async () => {
    const name = (await caches.keys()).find((each) => each.startsWith('zukei '));
    const cache = await caches.open(name);
    const key = new URL('index.html', location.href).href;
    const text = await (await cache.match(key)).text();
    const version = ZukeiFirstPicture.key.split('|')[0];
    await cache.put(key, new Response(text.replace(version, 'ffffffffffffffff'),
      { headers: { 'Content-Type': 'text/html' } }));
  });
  // The running worker answers the page it read from its cache; stopped (as the browser
  // stops an idle one), it starts again for the next start and reads the cache anew.
  const client = await context.newCDPSession(page);
  await client.send('ServiceWorker.enable');
  await client.send('ServiceWorker.stopAllWorkers');
  assert.equal(await shownAt(null), false, 'another version');

  // The list and the cache hold the same pictures, four at most, after these starts.
  await page.waitForTimeout(2000);
  const kept = await page.evaluate(async () => {
    const name = (await caches.keys()).find((each) => each.startsWith('zukei '));
    const cache = await caches.open(name);
    const cached = (await cache.keys())
      .map((request) => new URL(request.url).pathname.split('/').pop())
      .filter((file) => /^first-picture-.*\.png$/.test(file)).sort();
    // The worker preloads a query's latest picture with its page.
    const hints = await (await cache.match('first-picture-hints.json')).json();
    return { listed: ZukeiFirstPicture.keptList().map((entry) => entry.name).sort(), cached, hints };
  });
  assert.ok(kept.listed.length > 0 && kept.listed.length <= 4, `kept ${kept.listed.length}`);
  assert.deepEqual(kept.cached, kept.listed);
  assert.ok(Object.values(kept.hints).every((file) => kept.listed.includes(file)), 'hints for kept pictures only');
  assert.deepEqual(errors, []);
  await context.close();
});
