// Undo in the web page after a whole lesson, beside one turning key, in the same Chromium and
// the same page: a record of ACTIONS actions (a quarter of them pen strokes of 30 positions)
// is opened as a key script (dropped on the page), then a turning key (→) and Ctrl+Z (戻す,
// which takes that key back: a replay from the nearest snapshot) are pressed in turn, each
// timed from its key event to the page's putImageData of the picture it caused. Prints the
// medians side by side with their ratio for records of a growing size, and the time the
// page took to open each record; asserts nothing. The native counterpart is
// bench/undo_bench.cpp.
//
// node bench/web/undo_side_by_side.mjs [--site SITE_DIR] [--rounds N] [--sizes 2500,5000,...]
// (playwright-core from tests/web: npm ci --prefix tests/web)
import fs from 'node:fs';
import path from 'node:path';
import { argument, chromium, dropKeyScript, site, startServer, tests } from './bench_setup.mjs';

const rounds = Number(argument('--rounds', '15'));
const sizes = argument('--sizes', '2500,5000,10000,20000').split(',').map(Number);

// A small generator of its own, so that every run gives the same lesson.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state;
  };
}

// A whole lesson as a key script: the first problem's keys (turns, overlays, the hint, the
// pen's colour and size) with idle passes between them, and pen strokes of 30 positions.
function wholeLesson(actions, strokes, seed) {
  const keys = ['right', 'left', 'up', 'down', 'a', 's', 'd', '3', '4', '5', '6'];
  const next = random(seed);
  const lines = [];
  let strokesLeft = strokes;
  for (let action = 0; action < actions; ++action) {
    if (strokesLeft > 0 && next() % (actions - action) < strokesLeft) {
      --strokesLeft;
      let x = 60 + next() % 520;
      let y = 100 + next() % 300;
      const stroke = [`move ${x} ${y} press none`];
      for (let position = 1; position < 30; ++position) {
        x = Math.min(639, Math.max(0, x + next() % 7 - 3));
        y = Math.min(444, Math.max(0, y + next() % 7 - 3));
        stroke.push(`move ${x} ${y} none`);
      }
      stroke.push('release none');
      lines.push(stroke.join(' '));
    } else {
      const idle = next() % 40;
      lines.push(keys[next() % keys.length] + (idle > 0 ? ` none*${idle}` : ''));
    }
  }
  return lines.join('\n') + '\n';
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const server = await startServer(site);

async function measure(actions) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  await page.goto(`${server.url}/index.html?scale=2`);
  await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
  const settled = () => page.waitForFunction(() => Zukei.status.waiting &&
    Zukei.queueLength() === 0 && Zukei.status.taken === Zukei.status.received, null,
  { timeout: 600000, polling: 20 });
  await page.evaluate(() => {
    // Key -> the end of the page's putImageData of the frame the key caused.
    let pressed = null;
    window.drawn = [];
    window.addEventListener('keydown', (event) => { pressed = event.timeStamp; }, true);
    for (const name of ['show', 'showPart']) {
      const show = Zukei[name];
      Zukei[name] = function (...parts) {
        show.apply(this, parts);
        if (pressed !== null) window.drawn.push(performance.now() - pressed);
        pressed = null;
      };
    }
  });
  const script = wholeLesson(actions, actions / 4, 1);
  const openMs = await dropKeyScript(page, 'lesson.keys', script);
  await settled();
  const keys = [];
  const undos = [];
  for (let round = 0; round < rounds; ++round) {
    for (const [combination, times] of [['ArrowRight', keys], ['Control+z', undos]]) {
      const before = await page.evaluate(() => window.drawn.length);
      await page.keyboard.press(combination);
      await settled();
      await page.waitForFunction((n) => window.drawn.length > n, before);
      times.push(await page.evaluate(() => window.drawn[window.drawn.length - 1]));
    }
  }
  await context.close();
  return { actions, bytes: script.length, openMs, key: median(keys), undo: median(undos) };
}

console.log(`web page (scale 2), medians of ${rounds}: undo after the record beside one turning key`);
console.log(`${'actions'.padStart(8)} ${'script'.padStart(9)} ${'open'.padStart(9)} ` +
  `${'key'.padStart(8)} ${'undo'.padStart(8)} ${'undo/key'.padStart(9)}`);
for (const size of sizes) {
  const r = await measure(size);
  console.log(`${String(r.actions).padStart(8)} ${(r.bytes / 1024).toFixed(0).padStart(6)} KB ` +
    `${(r.openMs / 1000).toFixed(2).padStart(7)} s ${r.key.toFixed(2).padStart(5)} ms ` +
    `${r.undo.toFixed(2).padStart(5)} ms ${(r.undo / r.key).toFixed(1).padStart(8)}x`);
}
await browser.close();
await server.close();
