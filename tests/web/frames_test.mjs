// The canvas shows the headless screen of its size after every step of a short script,
// whole canvas compared: the page puts only the changed rectangle on the canvas, so a
// changed region missed shows as stale pixels here. The script draws a pen trail over the problem text and
// the figure, resizes the page in the middle of it (a new scale, composed anew), redraws the
// figure, prints the hint and enters the transition. A trail of thousands of marks, opened
// and then resized, is drawn whole in tiles and must be the headless picture too.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { openPage, settle } from './chromium_session.mjs';
import { compareCanvas, headlessPicture, isolated, work } from './harness.mjs';

// A zigzag of n points two units apart, from (x, y) rightward over a band h units high.
function zigzag(x, y, n, h) {
  const points = [];
  for (let i = 0; i < n; ++i) {
    const row = Math.floor(i / (h / 2));
    const along = i % (h / 2);
    points.push([x + 2 * row, row % 2 ? y + h - 2 * along : y + 2 * along]);
  }
  return points;
}

test('every step of a trail, a resize, a redraw and the transition leaves the exact picture', async () => {
  const { page, errors, context } = await openPage('', { width: 1400, height: 1000 });
  const lines = [];
  const scale = () => page.evaluate(() => Module._zukei_picture_scale());
  const size = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return `${canvas.width}x${canvas.height}`;
  });
  let step = 0;
  const check = async (name) => {
    await settle(page);
    const label = `${++step}-${name}`;
    // A page the canvas fills, on a PC with a mouse: the bar's handle alone.
    const reference = headlessPicture(`frames-${step}`, lines,
      ['--size', await size(), '--key-bar-handle']);
    // The canvas's own pixels, for a look beside the headless picture.
    const canvasPng = await page.evaluate(() => document.getElementById('screen').toDataURL());
    fs.writeFileSync(path.join(work, `frames-${step}-canvas.png`),
      Buffer.from(canvasPng.split(',')[1], 'base64'));
    // Exactly, unlike the other browser tests, which allow for a last bit of the two builds'
    // maths libraries moving an edge pixel: a stale pixel is what this test looks for.
    const result = await page.evaluate(compareCanvas, { reference, tolerance: 0 });
    assert.deepEqual(result.actualSize, result.expectedSize, `${label}: picture size`);
    assert.equal(result.different, 0, `${label}: ${result.different} pixels differ`);
  };
  const press = async (key, token) => {
    await page.keyboard.press(key);
    lines.push(token);
  };
  // Each reported position is one pass of the lesson's loop: "none" after each in the script.
  const stroke = async (points) => {
    const box = await page.locator('#screen').boundingBox();
    const s = await scale();
    const [left, top] = await page.evaluate(() => [Module._zukei_picture_x(), Module._zukei_picture_y()]);
    // The pixel nearest the unit's centre, well inside the unit at any scale from 1 up.
    const at = ([x, y]) => [box.x + left + Math.round((x + 0.5) * s),
      box.y + top + Math.round((y + 0.5) * s)];
    await page.mouse.move(...at(points[0]));
    lines.push(`move ${points[0][0]} ${points[0][1]} none`);
    await settle(page);
    await page.mouse.down();
    lines.push('press none');
    for (const point of points.slice(1)) {
      await settle(page);  // one pointer event at a time: the browser merges moves otherwise
      await page.mouse.move(...at(point));
      lines.push(`move ${point[0]} ${point[1]} none`);
    }
    await settle(page);
    await page.mouse.up();
    lines.push('release none');
  };

  await press('d', 'd');
  await check('segments');
  await stroke(zigzag(20, 8, 120, 60));
  await stroke(zigzag(330, 120, 100, 100));
  await check('first half of the trail');
  const before = await scale();
  await page.setViewportSize({ width: 1100, height: 760 });
  await page.waitForFunction((old) => Module._zukei_picture_scale() !== old, before);
  await check('resized in the middle of the trail');
  await stroke(zigzag(100, 20, 100, 40));
  await stroke(zigzag(60, 200, 100, 120));
  await check('second half of the trail');
  await press('ArrowRight', 'right');
  await check('figure redrawn over the trail');
  await press('3', '3');
  // The hint's answer takes the loop's next pass as well (the help lines in its colour),
  // which runs before the frame goes out.
  lines.push('none');
  await check('hint');
  await press('+', '+');
  await check('transition');
  await press('+', '+');
  await press('ArrowUp', 'up');
  await check('transition turned');
  if (errors.length) throw new Error(errors.join('\n'));
  await context.close();
});

test('the idle lesson sleeps until an event: a resize and the pointer wake it, time does not', async () => {
  const { page, errors, context } = await openPage('', { width: 1200, height: 900 });
  await settle(page);
  const wakeUps = () => page.evaluate(() => Zukei.status.wakeUps);
  const asleep = await wakeUps();
  await page.waitForTimeout(700);  // the former safety-net timeout woke it every 250 ms
  assert.equal(await wakeUps(), asleep, 'woken with nothing happening');

  const scale = await page.evaluate(() => Module._zukei_picture_scale());
  await page.setViewportSize({ width: 900, height: 700 });
  await page.waitForFunction((old) => Module._zukei_picture_scale() !== old, scale);
  await settle(page);
  assert.ok(await wakeUps() > asleep, 'a resize wakes it and the picture is composed anew');

  const resized = await wakeUps();
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + 20, box.y + 20);
  await settle(page);
  assert.ok(await wakeUps() > resized, 'the pointer wakes it');
  assert.deepEqual(errors, []);
  await context.close();
});

// A trail of thousands of marks is drawn whole in tiles, leaving out the marks that later
// ones cover: in the page's module on one thread, in its threaded module (a cross-origin-
// isolated page) on several, natively on all cores; a page without threads has its shape
// workers draw it in bands (from the server, and from a folder, where a worker comes from
// the script's text), or, where no worker can start, draws it on its own thread. Opened as a
// key script, then drawn whole at a new size, it must be the headless picture exactly. A
// worker that never sends its band back (here every draw is lost on its way) must not hold
// the page: the workers are ended and the lesson draws it itself.
// starts: the workers start; workers: they draw the resize.
const trailPages = isolated ? [{ label: 'threads', starts: false, workers: false }] : [
  { label: 'shape workers', starts: true, workers: true },
  { label: 'shape workers, from a folder', starts: true, workers: true, fromFolder: true },
  { label: 'no workers', starts: false, workers: false,
    initScript: () => Object.defineProperty(window, 'Worker', { value: undefined }) },
  { label: 'a band never comes back', starts: true, workers: false,
    initScript: () => {
      const Real = window.Worker;
      window.Worker = class extends Real {
        postMessage(message, transfer) {
          if (message?.kind !== 'draw') super.postMessage(message, transfer);
        }
      };
    } },
];
for (const trailPage of trailPages) test(`a long trail drawn whole after a resize is the headless picture (${trailPage.label})`, async () => {
  const { page, errors, context } = await openPage('', { width: 1400, height: 1000 }, 1, trailPage);
  // The page starts no shape workers on fewer than four cores.
  const cores = await page.evaluate(() => navigator.hardwareConcurrency || 1);
  const starts = trailPage.starts && cores >= 4;
  const workers = trailPage.workers && starts;
  assert.equal(await page.evaluate(() => Zukei.status.module),
    isolated ? 'zukei-threads' : 'zukei');
  if (isolated) {
    await page.waitForFunction(() => Zukei.status.threads > 0 &&
      Module._zukei_threads_running() === Zukei.status.threads);
  }
  // Back and forth over the problem text, piling up (as bench/pen_trail_bench.cpp draws it).
  const lines = ['press'];
  for (let i = 0; i < 3000; ++i) {
    const t = i * 0.05;
    lines.push(`move ${20 + Math.trunc(600 * (0.5 + 0.5 * Math.sin(t * 0.37)))} ` +
      `${6 + Math.trunc(60 * (0.5 + 0.5 * Math.sin(t * 1.3)))} none`);
  }
  lines.push('release');
  const opened = await page.evaluate(() => Zukei.status.opened);
  const transfer = await page.evaluateHandle((text) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([text], 'trail.keys'));
    return dropped;
  }, lines.join('\n') + '\n');
  await page.dispatchEvent('#screen', 'drop', { dataTransfer: transfer });
  await page.waitForFunction((n) => Zukei.status.opened > n, opened);
  // The workers start once the list has grown long.
  if (starts) await page.waitForFunction(() => Zukei.shapeWorkersReady());
  for (const viewport of [null, { width: 1100, height: 760 }]) {
    if (viewport) {
      const before = await page.evaluate(() => Module._zukei_picture_scale());
      await page.setViewportSize(viewport);
      await page.waitForFunction((old) => Module._zukei_picture_scale() !== old, before);
    }
    await settle(page);
    const size = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return `${canvas.width}x${canvas.height}`;
    });
    const label = `long trail at ${size}`;
    const reference = headlessPicture(`long-trail-${size}`, lines,
      ['--size', size, '--key-bar-handle']);
    const result = await page.evaluate(compareCanvas, { reference, tolerance: 0 });
    assert.deepEqual(result.actualSize, result.expectedSize, `${label}: picture size`);
    assert.equal(result.different, 0, `${label}: ${result.different} pixels differ`);
    if (viewport && !isolated) {
      const { running, draws } = await page.evaluate(() => ({
        running: Zukei.status.shapeWorkers, draws: Zukei.status.shapeDraws }));
      assert.equal(draws > 0, workers, `${label}: drawn by ${running} shape workers`);
      assert.equal(running > 0, workers, `${label}: ${running} shape workers left running`);
    }
  }
  assert.deepEqual(errors, []);
  await context.close();
});
