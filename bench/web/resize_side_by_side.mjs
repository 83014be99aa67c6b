// A resize of the web page after a long pen trail, beside a page that puts a ready image of
// the new size, in the same Chromium: a trail of MARKS pen marks over the problem text (as
// bench/pen_trail_bench.cpp draws it, which no redraw of the figure clears) is opened as a
// key script (dropped on the page); then the window is resized between two sizes, each
// resize timed from the lesson's wake-up to the end of the first whole picture put on the
// canvas after it (the baseline's: from the start of its resize handler to the end of its
// putImageData). The same for the lesson with no trail. Prints the medians side by side
// with their ratios; asserts nothing. The pages are served as a server without COOP and
// COEP serves them, so the lesson runs its single-thread module; with --isolated every page
// is cross-origin isolated (the server sends both), and the lesson runs its threaded module
// where the build has one (the line says which); --beside OLD_SITE resizes another build's
// lesson after the same trail in the same turns.
//
// node bench/web/resize_side_by_side.mjs [--site SITE_DIR] [--marks N] [--rounds N]
//   [--beside OLD_SITE] [--isolated] [--profile N] [--cores N]
// --cores N: the lessons' pages are told the device has N cores (navigator.hardwareConcurrency),
// which sets how many threads or shape workers they start, as on a tablet.
// --profile N: V8's sampling profiler over the resizes of the lesson after the trail, its N
// busiest functions printed by self time (link the module with --profiling-funcs for the
// wasm functions' names, as for page_key_profile.mjs).
// (playwright-core from tests/web: npm ci --prefix tests/web)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { argument, chromium, dropKeyScript, site, startServer } from './bench_setup.mjs';

const marks = Number(argument('--marks', '100000'));
const rounds = Number(argument('--rounds', '15'));
const beside = argument('--beside', null);
const profileTop = Number(argument('--profile', '0'));
const cores = argument('--cores', null);
const sizes = [{ width: 1400, height: 1000 }, { width: 1200, height: 860 }];

// The trail of pen_trail_bench.cpp over the problem text (display units, y up to 66).
function trailScript(count) {
  const lines = ['press'];
  for (let i = 0; i < count; ++i) {
    const t = i * 0.05;
    const x = 20 + Math.trunc(600 * (0.5 + 0.5 * Math.sin(t * 0.37)));
    const y = 6 + Math.trunc(60 * (0.5 + 0.5 * Math.sin(t * 1.3)));
    lines.push(`move ${x} ${y} none`);
  }
  return lines.join('\n') + '\nrelease\n';
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The baseline: a canvas filling the page and, made before any resize, a ready image of
// each size, put on it at every resize.
const staticDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zukei-resize-page-'));
fs.writeFileSync(path.join(staticDir, 'index.html'), `<!doctype html>
<meta charset="utf-8"><title>static canvas</title>
<style>html, body { margin: 0; overflow: hidden; background: #000 } canvas { display: block }</style>
<canvas id="screen"></canvas>
<script>
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const ready = new Map();
  for (const [width, height] of ${JSON.stringify(sizes.map((s) => [s.width, s.height]))}) {
    const image = context.createImageData(width, height);
    for (let i = 0; i < image.data.length; i += 4) {
      image.data[i] = (i >> 4) & 255; image.data[i + 3] = 255;
    }
    ready.set(width + 'x' + height, image);
  }
  function put() {
    const image = ready.get(innerWidth + 'x' + innerHeight);
    if (!image) return false;
    canvas.width = image.width;
    canvas.height = image.height;
    context.putImageData(image, 0, 0);
    return true;
  }
  put();
  window.drawn = [];
  window.addEventListener('resize', () => {
    const start = performance.now();
    if (put()) window.drawn.push(performance.now() - start);
  });
</script>`);

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const isolated = process.argv.includes('--isolated');
const served = isolated ? {
  headers: { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' },
} : {};
const server = await startServer(site, served);
const baselineServer = await startServer(staticDir, served);
const besideServer = beside ? await startServer(path.resolve(beside), served) : null;

// A page ready to be resized: the lesson with its trail opened (from another build's server),
// or the baseline.
async function open(isLesson, count, from = server) {
  const context = await browser.newContext({ viewport: sizes[0] });
  if (cores !== null) {
    await context.addInitScript((count) => {
      Object.defineProperty(navigator, 'hardwareConcurrency', { value: count });
    }, Number(cores));
  }
  const page = await context.newPage();
  if (!isLesson) {
    await page.goto(`${baselineServer.url}/index.html`);
    return { page, context, openMs: 0, name: "the baseline" };
  }
  await page.goto(`${from.url}/index.html`);
  await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
  const module = await page.evaluate(() => performance.getEntriesByType('resource')
    .some((entry) => entry.name.endsWith('/zukei-threads.wasm')) ? 'threads' : 'one thread');
  let openMs = 0;
  if (count > 0) {
    openMs = await dropKeyScript(page, 'trail.keys', trailScript(count));
  }
  await page.waitForFunction(() => Zukei.status.waiting && Zukei.queueLength() === 0 &&
    Zukei.status.taken === Zukei.status.received, null, { timeout: 600000, polling: 20 });
  await page.evaluate(() => {
    // The page wakes the sleeping lesson when it sees the new size (its resize observer may
    // do so before the window's resize event): from that wake-up to the end of the first
    // whole picture put on the canvas after it.
    let woken = null;
    window.drawn = [];
    window.putting = [];
    const wait = Zukei.wait;
    Zukei.wait = function (...parts) {
      const wakeUp = parts.pop();
      return wait.apply(this, [...parts, () => { woken = performance.now(); wakeUp(); }]);
    };
    for (const name of ['show', 'showWhole']) {
      const show = Zukei[name];
      Zukei[name] = function (...parts) {
        const start = performance.now();
        show.apply(this, parts);
        if (woken !== null) {
          window.drawn.push(performance.now() - woken);
          window.putting.push(performance.now() - start);
        }
        woken = null;
      };
    }
  });
  // One resize to and fro unmeasured: the lesson sleeps again through the wrapped wait.
  for (const size of [sizes[1], sizes[0]]) {
    await page.setViewportSize(size);
    await page.waitForTimeout(count > 0 ? 3000 : 500);
  }
  await page.evaluate(() => { window.drawn = []; window.putting = []; });
  return { page, context, openMs, module, name: `the lesson after ${count} marks` };
}

// Resizes every page in turn, `rounds` times to each size; each page's median.
async function resizeAll(pages) {
  const client = profileTop > 0 ? await pages[0].context.newCDPSession(pages[0].page) : null;
  if (client) {
    await client.send('Profiler.enable');
    await client.send('Profiler.setSamplingInterval', { interval: 50 });
    await client.send('Profiler.start');
  }
  for (let round = 0; round < rounds; ++round) {
    for (const size of [sizes[1], sizes[0]]) {
      for (const { page, name } of pages) {
        await page.bringToFront();
        const before = await page.evaluate(() => window.drawn.length);
        await page.setViewportSize(size);
        await page.waitForFunction((n) => window.drawn.length > n, before, { timeout: 60000 })
          .catch((error) => { throw new Error(`no picture after a resize of ${name}: ${error}`); });
        await page.waitForTimeout(50);
      }
    }
  }
  if (client) printProfile((await client.send('Profiler.stop')).profile);
  return Promise.all(pages.map(async ({ page }) => {
    const { drawn, putting } = await page.evaluate(() => ({ drawn: window.drawn, putting: window.putting }));
    return Object.assign(new Number(median(drawn)), { putting: putting ? median(putting) : null });
  }));
}

// Self time by function over the profile, the idle and the program's own nodes left out.
function printProfile(profile) {
  const byNode = new Map(profile.nodes.map((node) => [node.id, node]));
  const counts = new Map();
  for (const id of profile.samples) {
    const name = byNode.get(id).callFrame.functionName || '(anonymous)';
    counts.set(name, (counts.get(name) || 0) + 1);
  }
  const outside = new Set(['(idle)', '(program)', '(garbage collector)']);
  let busy = 0;
  for (const [name, count] of counts) if (!outside.has(name)) busy += count;
  console.log(`profile of ${rounds * 2} resizes after the trail: ${busy} busy samples of 50 us ` +
    `(${(busy * 0.05 / (rounds * 2)).toFixed(1)} ms a resize)`);
  for (const [name, count] of [...counts].filter(([name]) => !outside.has(name))
    .sort((a, b) => b[1] - a[1]).slice(0, profileTop)) {
    console.log(`${(100 * count / busy).toFixed(1).padStart(5)} %  ${name.slice(0, 110)}`);
  }
}

const trail = await open(true, marks);
const plain = await open(true, 0);
const baseline = await open(false, 0);
const besideTrail = besideServer ? await open(true, marks, besideServer) : null;
const besidePlain = besideServer ? await open(true, 0, besideServer) : null;
const pages = [trail, plain, baseline, besideTrail, besidePlain].filter(Boolean);
const [afterTrail, noTrail, ready, besideAfterTrail, besideNoTrail] = await resizeAll(pages);
// After each lesson's line, the part of it spent in the page's show or showWhole (sizing
// the canvas and putting the picture), the rest being the lesson's own (the whole picture).
const line = (what, ms) =>
  console.log(`${what.padEnd(64)} ${ms.toFixed(2).padStart(8)} ms ${(ms / ready).toFixed(2)
    .padStart(7)}x` + (ms.putting != null ? `   (putting it ${ms.putting.toFixed(2)} ms)` : ''));
console.log(`web page resized ${sizes.map((s) => `${s.width} x ${s.height}`).join(' <-> ')}, ` +
  `medians of ${rounds * 2}, ${isolated ? 'cross-origin isolated' : 'not isolated'}`);
line(`lesson after a trail of ${marks} marks (${trail.module}; opened in ` +
  `${(trail.openMs / 1000).toFixed(1)} s)`, afterTrail);
line(`lesson with no trail (${plain.module})`, noTrail);
if (besideTrail) {
  line(`the other build after the trail (${besideTrail.module})`, besideAfterTrail);
  line(`the other build with no trail (${besidePlain.module})`, besideNoTrail);
}
line('ready image of the new size', ready);
for (const { context } of pages) await context.close();
await browser.close();
for (const each of [server, baselineServer, besideServer]) await each?.close();
fs.rmSync(staticDir, { recursive: true, force: true });
