// The web build in Debian's Chromium: keys and a pointer drag give the same picture as a
// headless run of the same key script, the page logs no errors, "1" shows the end page, a
// fault shows the fatal-error dialog, without a fixed scale the picture fills the page, and
// the address fixes only scales the screen model composes.
//
// node browser_test.mjs --site BUILD_WEB_DIR --zukei ZUKEI_BINARY --work SCRATCH_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startServer } from './static_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function option(name) {
  const index = process.argv.indexOf(name);
  if (index < 0 || index + 1 >= process.argv.length) {
    console.error(`usage: node browser_test.mjs --site DIR --zukei BINARY --work DIR (missing ${name})`);
    process.exit(2);
  }
  return path.resolve(process.argv[index + 1]);
}

const site = option('--site');
const zukei = option('--zukei');
const work = option('--work');

function loadPlaywright() {
  try {
    return createRequire(path.join(here, 'package.json'))('playwright-core');
  } catch (error) {
    console.error(`playwright-core is not installed: run  npm ci --prefix ${here}`);
    process.exit(1);
  }
}

function findChromium() {
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(directory, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  console.error('Chromium was not found on PATH (Debian package chromium)');
  process.exit(1);
}

// The comparison allows for a last-bit difference in the maths libraries of the two builds
// moving an edge pixel: a pixel counts as different when a channel differs by more than
// kChannelTolerance, and at most kDifferentPixels such pixels may remain. One missing
// marker circle of this run (radius 3, about 120 pixels at scale 2) exceeds it.
const kScale = 2;
const kChannelTolerance = 2;
const kDifferentPixels = 40;

// Canvas pixel of the centre of a pointer unit: x * scale, y * scale (y in display units).
const unitToPixel = (unit) => unit * kScale + kScale / 2;

// The drag, in the units PfMOUSE1 reports; each position gets one pass of the loop.
const drag = [[200, 250], [240, 262], [280, 274], [320, 286], [360, 298]];

// The key script of the same run. The browser console takes one pointer event per pass, so
// each mouse token is followed by the pass ("none") it gets in the browser.
function keyScript() {
  const lines = ['right d a up', `move ${drag[0][0]} ${drag[0][1]} none`, 'press none'];
  for (const [x, y] of drag.slice(1)) lines.push(`move ${x} ${y} none`);
  lines.push('release none');
  return lines.join('\n') + '\n';
}

let browser;
let server;

before(async () => {
  for (const file of ['index.html', 'zukei.js', 'zukei.wasm', 'page.js']) {
    if (!fs.existsSync(path.join(site, file))) {
      console.error(`${path.join(site, file)} is missing: build the web page first (make web)`);
      process.exit(1);
    }
  }
  fs.mkdirSync(work, { recursive: true });
  fs.writeFileSync(path.join(work, 'drag.keys'), keyScript());
  execFileSync(zukei, ['--headless', '--keys', path.join(work, 'drag.keys'),
    '--png', path.join(work, 'headless.png'), '--scale', String(kScale)], { stdio: 'inherit' });

  server = await startServer(site, { '/headless.png': path.join(work, 'headless.png') });
  const { chromium } = loadPlaywright();
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--force-color-profile=srgb'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// A page whose console errors and uncaught exceptions are collected.
async function openPage(query, viewport = { width: 1400, height: 1000 }, deviceScaleFactor = 1) {
  const context = await browser.newContext({ viewport, deviceScaleFactor });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${server.url}/index.html${query}`);
  await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
  return { page, errors };
}

// Waits until the lesson has taken every event the page received and sleeps again, so the
// canvas shows their result.
async function settle(page) {
  await page.waitForFunction(() => Zukei.status.waiting && Zukei.queueLength() === 0 &&
    Zukei.status.taken === Zukei.status.received);
}

test('keys and a drag draw the same picture as the headless run', async () => {
  const { page, errors } = await openPage(`?scale=${kScale}`);
  for (const key of ['ArrowRight', 'd', 'a', 'ArrowUp']) {
    await page.keyboard.press(key);
    await settle(page);
  }
  const box = await page.locator('#screen').boundingBox();
  const at = ([x, y]) => [box.x + unitToPixel(x), box.y + unitToPixel(y)];
  await page.mouse.move(...at(drag[0]));
  await settle(page);
  await page.mouse.down();
  await settle(page);
  for (const point of drag.slice(1)) {
    await page.mouse.move(...at(point));
    await settle(page);
  }
  await page.mouse.up();
  await settle(page);

  await page.locator('#screen').screenshot({ path: path.join(work, 'browser.png') });
  const result = await page.evaluate(async (tolerance) => {
    const reference = new Image();
    reference.src = '/headless.png';
    await reference.decode();
    const canvas = document.getElementById('screen');
    const copy = new OffscreenCanvas(reference.width, reference.height);
    const copyContext = copy.getContext('2d');
    copyContext.drawImage(reference, 0, 0);
    const expected = copyContext.getImageData(0, 0, reference.width, reference.height).data;
    const actual = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let different = 0;
    let largest = 0;
    let lit = 0;
    for (let i = 0; i < expected.length && i < actual.length; i += 4) {
      let delta = 0;
      for (let c = 0; c < 3; ++c) delta = Math.max(delta, Math.abs(expected[i + c] - actual[i + c]));
      if (delta > tolerance) ++different;
      largest = Math.max(largest, delta);
      if (actual[i] || actual[i + 1] || actual[i + 2]) ++lit;
    }
    return {
      expectedSize: [reference.width, reference.height],
      actualSize: [canvas.width, canvas.height],
      different, largest, lit,
    };
  }, kChannelTolerance);

  console.log(`canvas ${result.actualSize.join('x')}, headless ${result.expectedSize.join('x')}: ` +
    `${result.different} pixels differ by more than ${kChannelTolerance}, largest difference ` +
    `${result.largest}; pictures in ${work}`);
  assert.deepEqual(result.actualSize, result.expectedSize);
  assert.ok(result.lit > 1000, 'the canvas shows a picture');
  assert.ok(result.different <= kDifferentPixels,
    `${result.different} pixels differ (at most ${kDifferentPixels} allowed)`);
  assert.deepEqual(errors, []);

  await page.keyboard.press('1');
  await page.locator('#ended').waitFor({ state: 'visible' });
  assert.equal(await page.locator('#ended').textContent(), '終了しました');
  assert.equal(await page.locator('#screen').isVisible(), false);
  assert.deepEqual(errors, []);
  await page.context().close();
});

test('a fault shows the fatal-error text in a dialog', async () => {
  const { page } = await openPage('');
  await page.keyboard.press('d');
  await settle(page);
  // What the module does on any fault it cannot recover from; abort also throws.
  await page.evaluate(() => {
    try {
      abort('fault for the test');
    } catch (error) {
      // the dialog is what this test looks at
    }
  });
  const dialog = page.locator('#fatal');
  await dialog.waitFor({ state: 'visible' });
  assert.match(await page.locator('#fatal-text').textContent(),
    /^続行不可能なエラーが発生しました ZUKEI \[\d+行\]$/);
  assert.equal(await page.locator('#fatal-title').textContent(), await page.title());
  await page.context().close();
});

test('without a fixed scale the picture fills the page at the device pixel density', async () => {
  const { page, errors } = await openPage('', { width: 900, height: 700 }, 2);
  const size = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height };
  });
  // 1800 x 1400 device pixels: the width limits the picture (640 : 445 is wider than 9 : 7).
  assert.ok(size.width <= 1800 && size.width >= 1795, `canvas width ${size.width}`);
  assert.ok(size.height <= 1400, `canvas height ${size.height}`);
  assert.ok(Math.abs(size.cssWidth * 2 - size.width) < 1, 'one canvas pixel per device pixel');
  assert.ok(Math.abs(size.cssHeight * 2 - size.height) < 1, 'one canvas pixel per device pixel');
  assert.deepEqual(errors, []);
  await page.context().close();
});

test('the address fixes exactly the scales the screen model composes', async () => {
  // From the smallest to the largest; beyond them the picture fills the page instead.
  const cases = [
    { query: '?scale=0.25', width: 160 },
    { query: '?scale=12', width: 7680 },
    { query: '?a=1&scale=%31.5', width: 960 },
    { query: '?scale=16', fills: true },
    { query: '?scale=12.5', fills: true },
    { query: '?scale=0.2', fills: true },
    { query: '?scale=1e1', fills: true },
  ];
  for (const c of cases) {
    const { page, errors } = await openPage(c.query, { width: 900, height: 700 });
    const state = await page.evaluate(() => ({
      width: document.getElementById('screen').width, failed: Zukei.status.failed,
    }));
    if (c.fills) {
      assert.ok(state.width <= 900 && state.width >= 895, `${c.query}: canvas width ${state.width}`);
    } else {
      assert.equal(state.width, c.width, c.query);
    }
    assert.equal(state.failed, false, c.query);
    assert.deepEqual(errors, [], c.query);
    await page.context().close();
  }
});
