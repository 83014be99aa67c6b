// A pupil's page following a class board, beside the local key: teacher's action published
// (from another page of the same browser, on a broker of its own on loopback) → the
// follower's picture on its canvas, and a key pressed on a page of its own → its picture.
// Both pages turn the same figure (→ and ← alternately), then take the last turn back and
// put it back (戻す and 進む: undo and redo on the board, Ctrl+Z and Ctrl+Y on the page of its
// own). Prints the median and the 99th percentile of each and their ratios; asserts nothing.
//
// node bench/web/class_page_latency.mjs --zukei-class build/classroom/zukei-class
//      [--site build-web/site] [--actions N]
// (playwright-core from tests/web: npm ci --prefix tests/web)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const tests = path.resolve(here, '../../tests/web');
const { startServer } = await import(path.join(tests, 'static_server.mjs'));
const { credential, startClassBroker } = await import(path.join(tests, 'class_broker.mjs'));
const { chromium } = createRequire(path.join(tests, 'package.json'))('playwright-core');

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 && index + 1 < process.argv.length ? process.argv[index + 1] : fallback;
};
const repository = path.resolve(here, '../..');
const site = path.resolve(argument('--site', path.join(repository, 'build-web/site')));
const zukeiClass = path.resolve(argument('--zukei-class',
  path.join(repository, 'build/classroom/zukei-class')));
const count = Number(argument('--actions', '100'));

const broker = await startClassBroker(path.join(repository, 'scripts/class-broker'));
const server = await startServer(site);
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath, headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'] });
try {
  const room = execFileSync(zukeiClass, ['room'], { encoding: 'utf8' }).trim();
  const opened = path.join(broker.dir, 'open.keys');
  fs.writeFileSync(opened, '');  // no actions: teach only opens the room
  execFileSync(zukeiClass, ['teach', '--credentials', broker.teacher, '--room', room,
    '--keys', opened], { stdio: 'pipe' });
  const address = execFileSync(zukeiClass, ['join-address', '--credentials', broker.teacher,
    '--room', room, '--page', `${server.url}/index.html?scale=2`], { encoding: 'utf8' }).trim();

  const open = async (url) => {
    const page = await (await browser.newContext({ viewport: { width: 1400, height: 1000 } })).newPage();
    await page.goto(url);
    await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
    return page;
  };
  const follower = await open(address);
  const local = await open(`${server.url}/index.html?scale=2`);
  const teacher = await open(`${server.url}/index.html`);
  await teacher.addScriptTag({ url: 'class-link.js' });
  await teacher.evaluate(async ({ ws, password, subject }) => {
    const { wsconnect, jetstream } = ZukeiClass.clients;
    const connection = await wsconnect({ servers: ws, user: 'teacher', pass: password,
      inboxPrefix: '_ZUKEI_TEACHER' });
    const stream = jetstream(connection);
    window.publishAction = async (text) => {
      const sentAt = performance.timeOrigin + performance.now();
      await stream.publish(subject, new TextEncoder().encode(text));
      return sentAt;
    };
  }, { ws: broker.ws, password: credential(broker.teacher, 'password'), subject: `zukei.room.${room}.board` });

  const undos = 40;
  const key = (n) => (n > count ? (n % 2 === 1 ? 'undo' : 'redo')
    : n === 1 || n % 2 === 0 ? 'right' : 'left');
  const arrow = { right: 'ArrowRight', left: 'ArrowLeft', undo: 'Control+z', redo: 'Control+y' };
  const followed = [];
  const pressed = [];
  for (let n = 1; n <= count + undos; ++n) {
    const sentAt = await teacher.evaluate((text) => publishAction(text), `${n}\n${key(n)}`);
    followed.push(await follower.evaluate(async ({ n, sentAt }) => {
      while (!(ZukeiClassPage.followStatus.actions >= n && ZukeiClassPage.followedPending() === 0 &&
               Zukei.status.lastPictureAt > sentAt)) {
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      return Zukei.status.lastPictureAt - sentAt;
    }, { n, sentAt }));

    const before = await local.evaluate(() => Zukei.status.lastPictureAt);
    const pressedAt = await local.evaluate(() => performance.timeOrigin + performance.now());
    await local.keyboard.press(arrow[key(n)]);
    pressed.push(await local.evaluate(async ({ before, pressedAt }) => {
      while (Zukei.status.lastPictureAt <= before) {
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      return Zukei.status.lastPictureAt - pressedAt;
    }, { before, pressedAt }));
  }
  const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  };
  const row = (label, values) => console.log(`${label}: median ${quantile(values, 0.5).toFixed(1)} ms, ` +
    `99th percentile ${quantile(values, 0.99).toFixed(1)} ms`);
  const turns = [followed.slice(0, count), pressed.slice(0, count)];
  const undone = [followed.slice(count), pressed.slice(count)];
  row(`teacher action -> following page's picture (${count} actions)`, turns[0]);
  row('key -> picture on a page of its own (the same keys)', turns[1]);
  console.log(`ratio of the medians: ${(quantile(turns[0], 0.5) / quantile(turns[1], 0.5)).toFixed(1)}`);
  row(`teacher's undo and redo -> following page's picture (${undos}, after ${count} actions)`, undone[0]);
  row('Ctrl+Z and Ctrl+Y -> picture on a page of its own', undone[1]);
  console.log(`ratio of the medians: ${(quantile(undone[0], 0.5) / quantile(undone[1], 0.5)).toFixed(1)}`);
} finally {
  await browser.close();
  await server.close();
  broker.stop();
}
