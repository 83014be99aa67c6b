// Measures the web build: file sizes, time to first picture (from the server and from the
// service worker's cache), and the main thread's busy share while the lesson sits idle and
// while it answers held-down arrow keys. Prints a table for docs/web.md; asserts nothing.
//
// node measure_page.mjs --site SITE_DIR [--font FONT_FILE] [--runs N]
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { startServer } from './static_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 && index + 1 < process.argv.length ? process.argv[index + 1] : fallback;
};
const site = path.resolve(argument('--site', path.join(here, '../../build-web/site')));
// The font subset is made in the web build's folder, beside site/.
const font = argument('--font', path.join(site, '../screen/font/lesson_font.ttf'));
const runs = Number(argument('--runs', '5'));

const { chromium } = createRequire(path.join(here, 'package.json'))('playwright-core');

function sizeLine(file) {
  if (!fs.existsSync(file)) return `${path.basename(file)}: missing`;
  const data = fs.readFileSync(file);
  const gzip = zlib.gzipSync(data, { level: 9 }).length;
  return `${path.basename(file)}: ${data.length} bytes (${gzip} gzip)`;
}

for (const file of ['zukei.wasm', 'zukei.js', 'page.js', 'wasm-inline.js']) {
  console.log(sizeLine(path.join(site, file)));
}
console.log(`font subset (inside zukei.wasm) ${sizeLine(font)}`);

const server = await startServer(site);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

async function busyShare(page, client, seconds, action) {
  const metric = async () => {
    const { metrics } = await client.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const start = await metric();
  const started = Date.now();
  await action(seconds * 1000);
  const elapsed = (Date.now() - started) / 1000;
  return (await metric() - start) / elapsed;
}

const firstPicture = [];
const fromCache = [];
for (let run = 0; run < runs; ++run) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
  firstPicture.push(await page.evaluate(() => Zukei.status.firstPictureMs));

  if (run === 0) {
    const client = await context.newCDPSession(page);
    await client.send('Performance.enable');
    const idle = await busyShare(page, client, 10, (ms) => page.waitForTimeout(ms));
    const held = await busyShare(page, client, 5, async (ms) => {
      const end = Date.now() + ms;
      while (Date.now() < end) await page.keyboard.press('ArrowRight');  // about 30 a second
    });
    console.log(`main thread busy, idle lesson: ${(idle * 100).toFixed(2)} %`);
    console.log(`main thread busy, arrow keys as fast as they come: ${(held * 100).toFixed(1)} %`);
  }
  // Again, from the service worker's cache, as an installed app starts.
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 10));
  });
  await page.reload();
  await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
  fromCache.push(await page.evaluate(() => Zukei.status.firstPictureMs));
  await context.close();
}
for (const [what, times] of [['local server', firstPicture], ['service worker cache', fromCache]]) {
  times.sort((a, b) => a - b);
  console.log(`time to first picture (from navigation, ${what}, ${runs} runs): ` +
    `median ${times[Math.floor(runs / 2)].toFixed(0)} ms, ` +
    `range ${times[0].toFixed(0)} to ${times[runs - 1].toFixed(0)} ms`);
}

await browser.close();
await server.close();
