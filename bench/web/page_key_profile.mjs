// Where a key's time goes in the page: V8's sampling profiler over N arrow keys to the
// lesson (cross-origin isolated, scale 2), its samples summed by function (self time), and
// the share of the lesson's time in each. Link the module with --profiling-funcs for the
// wasm functions' names (emcmake cmake ... -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs).
// Asserts nothing.
//
// node bench/web/page_key_profile.mjs [--site SITE_DIR] [--keys N] [--top N]
//                                     [--interval MICROSECONDS] [--save PROFILE.json]
import fs from 'node:fs';
import { argument, chromium, site, startServer } from './bench_setup.mjs';

const keys = Number(argument('--keys', '300'));
const top = Number(argument('--top', '40'));
const interval = Number(argument('--interval', '25'));

const server = await startServer(site, {
  headers: { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' },
});
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
const page = await context.newPage();
await page.goto(`${server.url}/index.html?scale=2`);
await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
await page.waitForTimeout(2000);
const client = await context.newCDPSession(page);
await client.send('Profiler.enable');
await client.send('Profiler.setSamplingInterval', { interval });
await client.send('Profiler.start');
for (let i = 0; i < keys; ++i) {
  await page.keyboard.press(i % 2 ? 'ArrowLeft' : 'ArrowRight');
  await page.waitForTimeout(20);
}
const { profile } = await client.send('Profiler.stop');
await browser.close();
await server.close();
const save = argument('--save', '');
if (save) fs.writeFileSync(save, JSON.stringify(profile));

// Self time by function; the idle and the program's own nodes are left out of the total.
const byNode = new Map(profile.nodes.map((node) => [node.id, node]));
const counts = new Map();
for (const id of profile.samples) {
  const node = byNode.get(id);
  const name = node.callFrame.functionName || `(anonymous ${node.callFrame.url.split('/').pop()})`;
  counts.set(name, (counts.get(name) || 0) + 1);
}
const outside = new Set(['(idle)', '(program)', '(garbage collector)']);
let busy = 0;
for (const [name, count] of counts) if (!outside.has(name)) busy += count;
console.log(`${keys} keys, ${busy} busy samples of ${interval} us (${(busy * interval / keys / 1000).toFixed(3)} ms a key)`);
// Total time (self and below) by function: each sample counts once for every function on
// its stack.
const parents = new Map();
for (const node of profile.nodes) for (const child of node.children || []) parents.set(child, node.id);
const totals = new Map();
for (const id of profile.samples) {
  const seen = new Set();
  for (let at = id; at !== undefined; at = parents.get(at)) {
    const name = byNode.get(at).callFrame.functionName;
    if (!name || outside.has(name) || seen.has(name)) continue;
    seen.add(name);
    totals.set(name, (totals.get(name) || 0) + 1);
  }
}
const totalRows = [...totals].sort((a, b) => b[1] - a[1]);
console.log('self      total');
for (const [name, count] of totalRows.slice(0, top)) {
  const self = counts.get(name) || 0;
  console.log(`${(100 * self / busy).toFixed(1).padStart(5)} %  ${(100 * count / busy).toFixed(1).padStart(5)} %  ${name.slice(0, 110)}`);
}
