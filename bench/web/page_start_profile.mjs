// Where the page's start goes: for a start from the server and one from the service worker's
// cache, the moments (ms from navigation) at which each file arrived, the module was compiled
// and instantiated, the lesson's first picture went on the canvas (lesson live) and the first
// picture was presented (the kept first picture where one shows); and Chromium's own trace of
// the cached start, its main-thread tasks by name. Prints; asserts nothing.
//
// node bench/web/page_start_profile.mjs [--site SITE_DIR] [--runs N] [--persistent]
//                                       [--new-window] [--again] [--detail] [--frames]
// (--persistent: a profile on disk, as an installed app has, instead of a fresh context;
// --new-window: the cached start in a new window, as an installed app starts, instead of a
// reload, which finds the compiled module still in the renderer)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { argument, chromium, presentedProbe, site, startServer } from './bench_setup.mjs';

const runs = Number(argument('--runs', '5'));
const persistent = process.argv.includes('--persistent');
const newWindow = process.argv.includes('--new-window');
// --frames: the compositor's and the display's steps of the cached start's first frames too.
const frames = process.argv.includes('--frames');
// --again: the reload timed is the one after the reload that followed the start that kept
// the first picture (that one showed its kept picture itself).
const again = process.argv.includes('--again');
const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Marks taken inside the page: the module's compile and instantiation (beside
// presentedProbe's first contentful paint: the kept first picture where one shows, else the
// lesson's).
const marks = () => {
  window.startMarks = {};
  const mark = (name) => { window.startMarks[name] ??= performance.now(); };
  for (const name of ['instantiateStreaming', 'instantiate', 'compileStreaming', 'compile']) {
    const original = WebAssembly[name];
    if (!original) continue;
    WebAssembly[name] = function (...parts) {
      mark(`${name} called`);
      const result = original.apply(this, parts);
      result.then(() => mark(`${name} done`), () => mark(`${name} failed`));
      return result;
    };
  }
};

function phases(entries, startMarks, firstPicture, presented, kept) {
  const rows = [];
  for (const entry of entries) {
    rows.push([`${path.basename(new URL(entry.name).pathname)} arrived`, entry.responseEnd,
      entry.transferSize === 0 && entry.workerStart > 0 ? '(worker)' : '']);
  }
  for (const [name, at] of Object.entries(startMarks)) rows.push([name, at, '']);
  rows.push(['lesson live: its first picture on the canvas', firstPicture, '']);
  rows.push(['first picture presented', presented, kept ? '(the kept first picture)' : '']);
  return rows.sort((a, b) => a[1] - b[1]);
}

const collected = { server: [], cache: [] };
let trace = null;
const server = await startServer(site);
const browser = persistent ? null : await chromium.launch({ executablePath: '/usr/bin/chromium', args });
for (let run = 0; run < runs; ++run) {
  const profile = persistent ? fs.mkdtempSync(path.join(os.tmpdir(), 'zukei-profile-')) : null;
  const context = persistent
    ? await chromium.launchPersistentContext(profile, {
      executablePath: '/usr/bin/chromium', args, viewport: { width: 1400, height: 1000 } })
    : await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  await context.addInitScript(presentedProbe);
  await context.addInitScript(marks);
  let page = await context.newPage();
  const read = async () => {
    await page.waitForFunction(() => Zukei.status.firstPictureMs !== null && window.presentedMs !== null);
    return page.evaluate(() => ({
      entries: performance.getEntriesByType('resource').map((e) => e.toJSON()),
      startMarks: window.startMarks,
      firstPicture: Zukei.status.firstPictureMs,
      presented: window.presentedMs,
      kept: typeof ZukeiFirstPicture !== 'undefined' && ZukeiFirstPicture.wasShown,
    }));
  };
  await page.goto(`${server.url}/index.html?scale=2`);
  collected.server.push(await read());
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 10));
  });
  // Give the worker's install its time, and a first cached start to warm what caches.
  await page.waitForTimeout(500);
  await page.reload();
  await read();
  // A build that keeps its first picture keeps it now, for the cached start below.
  await page.waitForFunction(() => typeof ZukeiFirstPicture === 'undefined' ||
    ZukeiFirstPicture.keptList().some((entry) => entry.key === ZukeiFirstPicture.key),
  null, { timeout: 3000 }).catch(() => {});
  await page.waitForTimeout(500);
  if (newWindow) {
    await page.close();
    page = await context.newPage();
  } else if (again) {
    await page.reload();
    await read();
    await page.waitForTimeout(500);
  }
  const client = run === runs - 1 ? await context.newCDPSession(page) : null;
  const events = [];
  if (client) {
    client.on('Tracing.dataCollected', (data) => events.push(...data.value));
    await client.send('Tracing.start', {
      categories: ['devtools.timeline', 'v8', 'v8.wasm', 'disabled-by-default-v8.wasm.detailed',
        'loading', 'blink', 'blink.user_timing', 'ServiceWorker', 'toplevel',
        'disabled-by-default-devtools.timeline',
        ...(frames ? ['cc', 'viz', 'benchmark', 'viz.surface_id_flow', 'disabled-by-default-viz.surface_id_flow', 'navigation',
          'disabled-by-default-devtools.timeline.frame'] : [])].join(','),
      transferMode: 'ReportEvents',
    });
  }
  if (newWindow) await page.goto(`${server.url}/index.html?scale=2`);
  else await page.reload();
  collected.cache.push(await read());
  if (client) {
    const done = new Promise((resolve) => client.once('Tracing.tracingComplete', resolve));
    await client.send('Tracing.end');
    await done;
    trace = events;
    // --save-trace FILE: the whole trace as JSON, for chrome://tracing or a closer look.
    const saveTo = argument('--save-trace', null);
    if (saveTo) fs.writeFileSync(saveTo, JSON.stringify({ traceEvents: events }));
  }
  await context.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
}

for (const [what, list] of Object.entries(collected)) {
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`\nstart from the ${what === 'server' ? 'server' : "worker's cache"}: first ` +
    `picture presented ${median(list.map((start) => start.presented)).toFixed(1)} ms, lesson live ` +
    `${median(list.map((start) => start.firstPicture)).toFixed(1)} ms (medians of ${list.length}; ` +
    `the kept first picture shown in ${list.filter((start) => start.kept).length}); ` +
    'the run with the median lesson live:');
  const sorted = [...list].sort((a, b) => a.firstPicture - b.firstPicture);
  const middle = sorted[Math.floor(sorted.length / 2)];
  for (const [name, at, note] of phases(middle.entries, middle.startMarks, middle.firstPicture,
    middle.presented, middle.kept)) {
    console.log(`  ${at.toFixed(1).padStart(7)} ms  ${name} ${note}`);
  }
}

// The trace: the renderer's main thread, its events by name, from the navigation's start.
if (trace) {
  const navigation = trace.filter((e) => e.name === 'navigationStart' &&
    e.args?.data?.isLoadingMainFrame && /index\.html/.test(e.args.data.documentLoaderURL ?? ''))
    .pop() ?? trace[0];
  const thread = trace.find((e) => e.name === 'ParseHTML' || e.name === 'EvaluateScript');
  const totals = new Map();
  for (const event of trace) {
    if (event.ph !== 'X' || !thread || event.tid !== thread.tid || event.pid !== thread.pid) continue;
    const at = (event.ts - navigation.ts) / 1000;
    const total = totals.get(event.name) ?? { count: 0, ms: 0, first: at };
    total.count += 1;
    total.ms += (event.dur ?? 0) / 1000;
    totals.set(event.name, total);
  }
  console.log('\nrenderer main thread, cached start (name: total ms in n events, first at ms)');
  for (const [name, total] of [...totals].sort((a, b) => b[1].ms - a[1].ms).slice(0, 25)) {
    console.log(`  ${name.padEnd(44)} ${total.ms.toFixed(2).padStart(7)} ms in ${String(total.count)
      .padStart(3)}, first at ${total.first.toFixed(1)}`);
  }
  // The main thread's tasks in time order, each with its longest inner event.
  console.log('\nrenderer main thread, cached start: tasks over 0.3 ms (at ms, ms, inside)');
  const mine = trace.filter((e) => e.ph === 'X' && thread && e.tid === thread.tid &&
    e.pid === thread.pid).sort((a, b) => a.ts - b.ts);
  for (const task of mine.filter((e) => e.name === 'RunTask' && e.dur > 300)) {
    const inside = mine.filter((e) => e !== task && e.name !== 'RunTask' && e.ts >= task.ts &&
      e.ts + (e.dur ?? 0) <= task.ts + task.dur);
    const names = [...new Set(inside.slice(0, 40).map((e) => e.name))].slice(0, 6).join(', ');
    console.log(`  ${((task.ts - navigation.ts) / 1000).toFixed(1).padStart(7)} ` +
      `${(task.dur / 1000).toFixed(2).padStart(6)}  ${names}`);
    if (!process.argv.includes('--detail') || task.dur < 2000) continue;
    const stack = [];
    for (const event of inside.filter((e) => e.dur > 400)) {
      while (stack.length && stack[stack.length - 1] <= event.ts) stack.pop();
      console.log(`          ${'  '.repeat(stack.length)}${(event.dur / 1000).toFixed(2)} ${event.name} ` +
        `${JSON.stringify(event.args?.data ?? {}).slice(0, 100)}`);
      stack.push(event.ts + event.dur);
    }
  }
  // --frames: each frame's way from the main thread to the screen, every thread, until the
  // first picture was presented.
  if (frames) {
    const names = ['ProxyMain::BeginMainFrame', 'WebFrameWidgetImpl::BeginMainFrame', 'Commit',
      'PaintImage', 'ImageDecodeTask', 'Decode Image', 'RasterTask',
      'TileManager::DidFinishRunningAllTileTasks', 'LayerTreeHostImpl::ActivateSyncTree',
      'Scheduler::OnBeginImplFrameDeadline', 'ProxyImpl::ScheduledActionDraw',
      'LayerTreeHostImpl::PrepareToDraw', 'DisplayScheduler::OnBeginFrameDeadline',
      'Display::DrawAndSwap', 'ScriptRunner::ExecutePendingScript', 'EvaluateScript',
      'firstContentfulPaint', 'FrameCommittedInBrowser'];
    // The surfaces: the browser's new one for the page (GenerateId), the renderer taking it
    // (SetLocalSurfaceIdFromParent), its frames submitted under it.
    const surfaceSteps = ['ParentLocalSurfaceIdAllocator::GenerateId', 'SetLocalSurfaceIdFromParent',
      'SubmitCompositorFrame', 'FirstSurfaceActivation'];
    const isStep = (e) => names.includes(e.name) ||
      (/^LocalSurfaceId\.(Embed|Submission)\.Flow$/.test(e.name) && surfaceSteps.includes(e.args?.step));
    const threads = new Map(trace.filter((e) => e.name === 'thread_name').map((e) => [`${e.pid}.${e.tid}`, e.args.name]));
    const presentedAt = collected.cache[collected.cache.length - 1].presented;
    console.log('\nthe first frames of the cached start (ms from navigation, duration, thread)');
    // (A surface's step is told by both of its flows, once each.)
    const told = new Set();
    for (const event of trace.filter((e) => isStep(e) && ['X', 'I', 'R', 'b'].includes(e.ph))
      .sort((a, b) => a.ts - b.ts)) {
      const step = `${event.args?.step}|${event.args?.local_surface_id ?? event.args?.surface_id}|${event.tid}`;
      if (event.args?.step && told.has(step)) continue;
      told.add(step);
      const at = (event.ts - navigation.ts) / 1000;
      if (at < 0 || at > presentedAt + 10) continue;
      console.log(`  ${at.toFixed(1).padStart(7)} ${(event.dur ? (event.dur / 1000).toFixed(2) : '').padStart(6)}  ` +
        `${(event.args?.step ?? event.name).padEnd(40)} ${threads.get(`${event.pid}.${event.tid}`) ?? event.tid} ` +
        `${JSON.stringify(event.args?.data ?? event.args?.local_surface_id ?? event.args?.surface_id ?? {}).slice(0, 60)}`);
    }
  }
  const wasm = trace.filter((e) => /wasm/i.test(e.name) || /wasm/i.test(e.cat ?? ''));
  console.log('\nwasm events of the cached start (ms from navigation, duration)');
  for (const event of wasm.slice(0, 40)) {
    console.log(`  ${((event.ts - navigation.ts) / 1000).toFixed(1).padStart(7)}  ${event.name} ` +
      `${event.dur ? (event.dur / 1000).toFixed(2) + ' ms' : event.ph} ${JSON.stringify(event.args ?? {}).slice(0, 120)}`);
  }
}

await browser?.close();
await server.close();
