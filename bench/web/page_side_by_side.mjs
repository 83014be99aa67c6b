// The web page beside a static canvas page in the same Chromium: the CPU all of the
// browser's processes use while each sits idle, the lesson's wake-ups meanwhile, and key ->
// picture drawn (from the key event to the return of the page's putImageData) for the
// lesson turning its figure and for a page that puts a ready image of the same size on its
// canvas; also the frames the browser draws while each page is idle, and the time to the
// first picture (the lesson's from the server and from its service worker's cache, the
// static page's likewise: the first picture presented and the lesson live, below). Prints
// both and their ratios; asserts nothing. A start
// from the cache is measured three times: a reload of the page (the compiled module is still
// in the renderer) right after the start that kept its first picture, a reload of that
// reloaded page, and a new window of the installed app (a new renderer, which compiles the
// functions it runs as it first calls them). --beside OLD_SITE times another build's starts
// and keys in the same turns, for a change measured beside the build before it; --starts 0
// leaves out the starts. --isolated serves the starts cross-origin isolated too, as the
// documented server does (all three pages: the lesson then starts its threaded module).
//
// node bench/web/page_side_by_side.mjs [--site SITE_DIR] [--keys N] [--idle SECONDS]
//                                      [--starts N] [--beside OLD_SITE_DIR] [--isolated]
//                                      [--raw] [--settle MS] [--stopped] [--query Q]
// (--raw: every start's times; --settle: the pause after a start that kept its first
// picture, before the timed cached starts, 200 ms; --stopped: one more new window, with the
// service worker stopped first, as the browser stops an idle one)
// (playwright-core from tests/web: npm ci --prefix tests/web)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { argument, chromium, presentedProbe, site, startServer, tests } from './bench_setup.mjs';

const keys = Number(argument('--keys', '200'));
const idleSeconds = Number(argument('--idle', '10'));
const startRuns = Number(argument('--starts', '9'));
const withStopped = process.argv.includes('--stopped');
// --query '': the lesson's starts at the installed app's start address (its own scale, for
// the window) instead of at scale 2.
const beside = argument('--beside', null);
const scale = 2;  // both pages at 1280 x 890
const width = Math.round(640 * scale);
const height = Math.round(400 * scale / Math.fround(0.899));
const startQuery = argument('--query', `?scale=${scale}`);

// The baseline: a canvas of the same size and a ready image that each key puts on it.
const staticDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zukei-static-page-'));
fs.writeFileSync(path.join(staticDir, 'index.html'), `<!doctype html>
<meta charset="utf-8"><title>static canvas</title>
<canvas id="screen" width="${width}" height="${height}"></canvas>
<script>
  const context = document.getElementById('screen').getContext('2d', { alpha: false });
  const ready = context.createImageData(${width}, ${height});
  for (let i = 0; i < ready.data.length; i += 4) {
    ready.data[i] = (i >> 4) & 255; ready.data[i + 3] = 255;
  }
  context.putImageData(ready, 0, 0);
  window.firstPictureMs = performance.now();
  window.drawn = [];
  window.addEventListener('keydown', (event) => {
    context.putImageData(ready, 0, 0);
    window.drawn.push(performance.now() - event.timeStamp);
  });
</script>`);

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

// CPU seconds used so far by the browser and every process under it: all processes this
// script started, but for itself.
function browserCpuSeconds() {
  const ticks = Number(process.env.CLK_TCK || 100);
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      const used = (Number(fields[11]) + Number(fields[12])) / ticks;
      children.set(Number(entry), { parent, used });
    } catch (error) {
      // the process ended meanwhile
    }
  }
  const root = process.pid;
  let total = 0;
  for (const [pid, { used }] of children) {
    if (pid === root) continue;
    for (let p = pid; p; p = children.get(p)?.parent) {
      if (p === root) {
        total += used;
        break;
      }
    }
  }
  return total;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function measure(url, isLesson) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  await page.goto(url);
  if (isLesson) {
    await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
    await page.evaluate(() => {
      // Key -> the end of the page's putImageData of the frame the key caused.
      let pressed = null;
      window.drawn = [];
      window.addEventListener('keydown', (event) => { pressed = event.timeStamp; }, true);
      // Each time the sleeping lesson is woken (the wake-up is the last argument).
      window.wakeUps = 0;
      const wait = Zukei.wait;
      Zukei.wait = function (...parts) {
        const wakeUp = parts.pop();
        return wait.apply(this, [...parts, () => { ++window.wakeUps; wakeUp(); }]);
      };
      // The page shows whole outputs (at the start, for a new layout) and parts of them.
      for (const name of ['show', 'showWhole', 'showPart']) {
        const show = Zukei[name];
        Zukei[name] = function (...parts) {
          show.apply(this, parts);
          if (pressed !== null) window.drawn.push(performance.now() - pressed);
          pressed = null;
        };
      }
    });
  }
  // Settle after the start (the service worker fetches the site meanwhile).
  await page.waitForTimeout(3000);
  const wakeUps = isLesson ? await page.evaluate(() => window.wakeUps) : 0;
  const before = browserCpuSeconds();
  await page.waitForTimeout(idleSeconds * 1000);
  const idle = (browserCpuSeconds() - before) / idleSeconds;
  const idleWakeUps = isLesson ? (await page.evaluate(() => window.wakeUps)) - wakeUps : 0;
  // Frames the browser draws meanwhile, from its own trace: a focused text field's
  // blinking caret has it paint a few times a second, whatever the page does.
  const client = await context.newCDPSession(page);
  const traced = [];
  client.on('Tracing.dataCollected', (data) => traced.push(...data.value));
  const traceDone = new Promise((resolve) => client.once('Tracing.tracingComplete', resolve));
  await client.send('Tracing.start', {
    categories: 'disabled-by-default-devtools.timeline.frame', transferMode: 'ReportEvents',
  });
  await page.waitForTimeout(5000);
  await client.send('Tracing.end');
  await traceDone;
  const idleFrames = traced.filter((event) => event.name === 'BeginFrame').length / 5;
  return { page, context, idle, idleFrames, idleWakeUps };
}

// Arrow keys to both pages in turns of 20, so that a change in the machine's load meets both
// alike; each page's key -> picture times.
async function pressKeys(pages) {
  for (let done = 0; done < keys; done += 20) {
    for (const page of pages) {
      for (let i = done; i < Math.min(keys, done + 20); ++i) {
        await page.keyboard.press(i % 2 ? 'ArrowLeft' : 'ArrowRight');
        await page.waitForTimeout(40);
      }
    }
  }
  return Promise.all(pages.map(async (page) => {
    const drawn = await page.evaluate(() => window.drawn);
    const precise = await page.evaluate(() => crossOriginIsolated);
    return { keyToPicture: median(drawn), frames: drawn.length, precise };
  }));
}

// Time from navigation to the first picture: the lesson's from the server and from its
// service worker's cache (reloaded, and in a new window as an installed app starts), the
// static page's likewise. Two times each: the first picture presented, the browser's own
// first contentful paint (the moment the frame holding it was presented, the same for an
// image and a canvas; the lesson's line "読み込み中…" is kept out of sight so that only a
// picture counts), and the lesson live, when its own first frame went on the canvas
// (the static page's putImageData). A build that keeps its first picture gets a start that
// keeps it before the cached starts are timed, and each cached start says whether it showed.
async function firstPicture(url, isLesson) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  await context.addInitScript(presentedProbe);
  const page = await context.newPage();
  const live = isLesson ? () => Zukei.status.firstPictureMs : () => window.firstPictureMs;
  const read = async (at) => {
    await at.waitForFunction(`(${live})() !== null && (${live})() !== undefined && window.presentedMs !== null`);
    return at.evaluate(`({ live: (${live})(), presented: window.presentedMs,
      kept: typeof ZukeiFirstPicture !== 'undefined' && ZukeiFirstPicture.wasShown })`);
  };
  await page.goto(url);
  const fromServer = await read(page);
  if (isLesson) {
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener(
          'controllerchange', resolve, { once: true }));
      }
    });
  }
  // Cached starts until one has kept its first picture (a build that keeps none: one).
  for (let tries = 0; tries < 4; ++tries) {
    await page.reload();
    await read(page);
    const keeps = await page.evaluate(() => typeof ZukeiFirstPicture !== 'undefined');
    if (!keeps) break;
    const kept = await page.waitForFunction(() => ZukeiFirstPicture.keptList()
      .some((entry) => entry.key === ZukeiFirstPicture.key), null, { timeout: 3000 })
      .then(() => true, () => false);
    if (kept) break;
  }
  await page.waitForTimeout(Number(argument("--settle", "200")));
  await page.reload();
  const fromCache = await read(page);
  // Once more: a reload of a page that showed its kept picture itself (the first reload
  // followed the start that kept it).
  await page.waitForTimeout(Number(argument("--settle", "200")));
  await page.reload();
  const reloadedAgain = await read(page);
  await page.close();
  const opened = await context.newPage();
  await opened.goto(url);
  const newWindow = await read(opened);
  // --stopped: a new window again with the worker stopped first, as an installed app finds
  // it once the browser has stopped its idle worker (the static page: a plain new window).
  let stopped = null;
  if (withStopped) {
    const client = await context.newCDPSession(opened);
    await opened.waitForTimeout(Number(argument('--settle', '200')));
    if (isLesson) {
      await client.send('ServiceWorker.enable');
      await client.send('ServiceWorker.stopAllWorkers');
    }
    await opened.close();
    const again = await context.newPage();
    await again.goto(url);
    stopped = await read(again);
  }
  await context.close();
  return { fromServer, fromCache, reloadedAgain, newWindow, ...(stopped ? { stopped } : {}) };
}

const isolated = {
  headers: { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' },
};
const startsServed = process.argv.includes('--isolated') ? isolated : {};
const server = await startServer(site, startsServed);
const baselineServer = await startServer(staticDir, startsServed);
const besideServer = beside ? await startServer(path.resolve(beside), startsServed) : null;
// In turns, one start of each page after the other, as the keys below.
const starts = { lesson: [], baseline: [], beside: [] };
for (let run = 0; run < startRuns; ++run) {
  starts.lesson.push(await firstPicture(`${server.url}/index.html${startQuery}`, true));
  if (besideServer) {
    starts.beside.push(await firstPicture(`${besideServer.url}/index.html${startQuery}`, true));
  }
  starts.baseline.push(await firstPicture(`${baselineServer.url}/index.html`, false));
}
const starts3 = ['fromServer', 'fromCache', 'reloadedAgain', 'newWindow', ...(withStopped ? ['stopped'] : [])];
const startMedians = (list) => Object.fromEntries(starts3.map((what) => [what, {
  live: median(list.map((start) => start[what].live)),
  presented: median(list.map((start) => start[what].presented)),
  kept: list.filter((start) => start[what].kept).length,
}]));
// --raw: every start's times as well.
if (process.argv.includes('--raw')) {
  for (const [who, list] of Object.entries(starts)) {
    for (const what of starts3) {
      if (list.length === 0) continue;
      console.log(`${who} ${what}: presented ${list.map((start) => start[what].presented).join(' ')}; ` +
        `live ${list.map((start) => start[what].live.toFixed(1)).join(' ')}`);
    }
  }
}
const lessonStart = startMedians(starts.lesson);
const besideStart = besideServer ? startMedians(starts.beside) : null;
const baselineStart = startMedians(starts.baseline);
// For the keys both pages are cross-origin isolated, so that their clocks tell microseconds
// rather than the tenths of a millisecond a page's clock is coarsened to otherwise. (Not for
// the starts but with --isolated: an isolated page starts in a process of its own.)
const isolatedServer = await startServer(site, isolated);
const isolatedBaselineServer = await startServer(staticDir, isolated);
const lesson = await measure(`${isolatedServer.url}/index.html?scale=${scale}`, true);
const baseline = await measure(`${isolatedBaselineServer.url}/index.html`, false);
const isolatedBesideServer = beside ? await startServer(path.resolve(beside), isolated) : null;
const besideKeys = beside
  ? await measure(`${isolatedBesideServer.url}/index.html?scale=${scale}`, true) : null;
const measured = [lesson, baseline, ...(besideKeys ? [besideKeys] : [])];
const keyTimes = await pressKeys(measured.map((each) => each.page));
measured.forEach((each, i) => Object.assign(each, keyTimes[i]));
for (const each of measured) await each.context.close();
const line = (what, ours, theirs, unit, digits) =>
  console.log(`${what.padEnd(44)} ${ours.toFixed(digits).padStart(8)} ${theirs.toFixed(digits)
    .padStart(8)} ${unit.padEnd(6)} ${theirs > 0 ? (ours / theirs).toFixed(2) + 'x' : ''}`);
console.log(`${'web page (scale 2, 1280 x 890)'.padEnd(44)} ${'zukei'.padStart(8)} ${'static'.padStart(8)}`);
line(`idle, CPU of all browser processes (${idleSeconds} s)`, lesson.idle * 100, baseline.idle * 100,
  '%', 2);
line('idle, frames the browser draws a second', lesson.idleFrames, baseline.idleFrames, '', 1);
line(`idle, lesson wake-ups in ${idleSeconds} s`, lesson.idleWakeUps, 0, '', 0);
if (!lesson.precise || !baseline.precise) console.log('(the pages were not isolated: clocks in tenths of a ms)');
line(`key -> picture drawn, median of ${lesson.frames}`, lesson.keyToPicture,
  baseline.keyToPicture, 'ms', 3);
if (besideKeys) {
  line(`  ${beside}, median of ${besideKeys.frames}`, besideKeys.keyToPicture,
    baseline.keyToPicture, 'ms', 3);
  line('  this build beside it', lesson.keyToPicture, besideKeys.keyToPicture, 'ms', 3);
}
// The static page's start from the server is the baseline of every start; its own reload
// and new window are printed beside it.
const startNames = { fromServer: 'from the server', fromCache: "from the worker's cache, reloaded",
  reloadedAgain: "from the worker's cache, reloaded again",
  newWindow: "from the worker's cache, a new window",
  stopped: "from the worker's cache, a new window, the worker stopped first" };
const printStarts = (label, measured) => {
  for (const what of starts3) {
    const start = measured[what];
    const kept = what === 'fromServer' ? '' : ` (kept picture in ${start.kept} of ${startRuns})`;
    console.log(`${label}${startNames[what]}${kept}`);
    line('    first picture presented', start.presented, baselineStart.fromServer.presented, 'ms', 1);
    line('    lesson live', start.live, baselineStart.fromServer.live, 'ms', 1);
  }
};
if (startRuns > 0) {
  if (startsServed.headers) console.log('(the starts served cross-origin isolated)');
  console.log(`starts, medians of ${startRuns}; the static page from the server: presented ` +
    `${baselineStart.fromServer.presented.toFixed(1)} ms, picture put ` +
    `${baselineStart.fromServer.live.toFixed(1)} ms (reloaded ${baselineStart.fromCache.presented
      .toFixed(1)} / ${baselineStart.fromCache.live.toFixed(1)} ms, a new window ` +
    `${baselineStart.newWindow.presented.toFixed(1)} / ${baselineStart.newWindow.live.toFixed(1)} ms)`);
  printStarts('', lessonStart);
  if (besideStart) {
    console.log(`beside it, ${beside}:`);
    printStarts('  ', besideStart);
  }
}

await browser.close();
for (const each of [server, baselineServer, isolatedServer, isolatedBaselineServer, besideServer,
  isolatedBesideServer]) {
  await each?.close();
}
fs.rmSync(staticDir, { recursive: true, force: true });
