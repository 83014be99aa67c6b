// A class of 40 on a class broker of its own on loopback: a teacher's action published from
// a page → each follower's picture, for pupils' pages in one Chromium (20 by default) and
// native followers (zukei-class follow) making up the rest, beside a key pressed on a page
// of its own → its picture, in the same run. The figure turns → and ← alternately, then the
// last turn is taken back and put back again and again (戻す and 進む: undo and redo on the
// board, Ctrl+Z and Ctrl+Y on the page of its own). Prints the median and the 99th
// percentile of each and their ratios, and the bytes an action costs on the link, counted
// by relays on loopback in front of the broker (WebSocket frames and the broker's protocol
// included). Asserts nothing.
//
// node bench/web/class_page_latency.mjs [--zukei-class build/classroom/zukei-class]
//      [--site build-web/site] [--actions 100] [--undos 40] [--pages 20] [--followers 40]
// (playwright-core from tests/web: npm ci --prefix tests/web)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { argument, chromium, repository, site, startServer, tests } from './bench_setup.mjs';

const { credential, startClassBroker } = await import(path.join(tests, 'class_broker.mjs'));
const { startLinkCutter } = await import(path.join(tests, 'link_cutter.mjs'));
const { startNativeFollower } = await import(path.join(tests, 'native_follower.mjs'));

const zukeiClass = path.resolve(argument('--zukei-class',
  path.join(repository, 'build/classroom/zukei-class')));
const count = Number(argument('--actions', '100'));
const undos = Number(argument('--undos', '40'));
const followers = Number(argument('--followers', '40'));
const pageCount = Math.min(followers, Number(argument('--pages', '20')));
const nativeCount = followers - pageCount;

const now = () => performance.timeOrigin + performance.now();
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

// How far a page's clock (performance.timeOrigin + now()) is ahead of this process's: the
// reading with the shortest round trip of twenty, its middle.
async function clockOffset(page) {
  let best = { trip: Infinity, offset: 0 };
  for (let i = 0; i < 20; ++i) {
    const before = now();
    const there = await page.evaluate(() => performance.timeOrigin + performance.now());
    const after = now();
    if (after - before < best.trip) best = { trip: after - before, offset: there - (before + after) / 2 };
  }
  return best.offset;
}

const broker = await startClassBroker(path.join(repository, 'scripts/class-broker'));
const server = await startServer(site);
const relays = {
  teacher: await startLinkCutter(broker.wsPort),
  pages: await startLinkCutter(broker.wsPort),
  natives: await startLinkCutter(broker.port),
};
const natives = [];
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
    '--room', room, '--page', `${server.url}/index.html?scale=2`], { encoding: 'utf8' }).trim()
    .replace(`ws=${broker.ws}&`, `ws=${relays.pages.ws}&`);
  // The native followers' credentials, through their relay.
  const nativeCredentials = path.join(broker.dir, 'pupil-relayed.credentials');
  fs.writeFileSync(nativeCredentials, fs.readFileSync(broker.pupil, 'utf8')
    .replace(/^servers=.*$/m, `servers=nats://127.0.0.1:${relays.natives.port}`), { mode: 0o600 });

  const open = async (url) => {
    const page = await (await browser.newContext({ viewport: { width: 1400, height: 1000 } })).newPage();
    await page.goto(url);
    await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
    return page;
  };
  const teacher = await open(`${server.url}/index.html`);
  await teacher.addScriptTag({ url: 'class-link.js' });
  // The teaching page's own way of sending (de-duplication id: room and number).
  await teacher.evaluate(async ({ ws, password, subject, room }) => {
    const { wsconnect, jetstream } = ZukeiClass.clients;
    const connection = await wsconnect({ servers: ws, user: 'teacher', pass: password,
      inboxPrefix: '_ZUKEI_TEACHER' });
    const stream = jetstream(connection);
    window.publishAction = async (n, text) => {
      const sentAt = performance.timeOrigin + performance.now();
      await stream.publish(subject, new TextEncoder().encode(text), { msgID: `${room}-${n}` });
      return sentAt;
    };
  }, { ws: relays.teacher.ws, password: credential(broker.teacher, 'password'),
    subject: `zukei.room.${room}.board`, room });

  // Action 1 and the count turns after it, then undos alternately 戻す and 進む.
  const last = count + 1 + undos;
  const key = (n) => (n > count + 1 ? ((n - count) % 2 === 0 ? 'undo' : 'redo')
    : n === 1 || n % 2 === 0 ? 'right' : 'left');
  const message = (n) => `${n}\n${key(n)}`;
  // Action 1 before the followers join: each native follower connects once it has caught
  // up with it, one after another (the broker checks each password with bcrypt).
  await teacher.evaluate(([n, text]) => publishAction(n, text), [1, message(1)]);
  const pages = [];
  for (let i = 0; i < pageCount; ++i) pages.push(await open(address));
  for (const page of pages) {
    await page.waitForFunction(() => ZukeiClassPage.followStatus.actions >= 1);
    // Every picture the page shows, with the actions it had taken then.
    await page.evaluate(() => {
      window.pictures = [];
      let at = Zukei.status.lastPictureAt;
      Object.defineProperty(Zukei.status, 'lastPictureAt', {
        get: () => at,
        set: (value) => {
          at = value;
          pictures.push([ZukeiClassPage.followStatus.actions, ZukeiClassPage.followedPending(), value]);
        },
      });
    });
  }
  for (let i = 0; i < nativeCount; ++i) {
    natives.push(startNativeFollower(zukeiClass, nativeCredentials, room, last));
    await natives[i].reached(1);
  }
  const local = await open(`${server.url}/index.html?scale=2`);

  const offsets = { teacher: await clockOffset(teacher), pages: [] };
  for (const page of pages) offsets.pages.push(await clockOffset(page));
  const counted = () => Object.fromEntries(Object.entries(relays).map(([name, relay]) => [name, { ...relay.bytes }]));
  const arrow = { right: 'ArrowRight', left: 'ArrowLeft', undo: 'Control+z', redo: 'Control+y' };
  const sent = new Map();  // action -> when the teacher published it, on this process's clock
  const pressed = new Map();  // action -> the same key's picture on the page of its own (ms)
  const bytes = [counted()];
  for (let n = 2; n <= last; ++n) {
    sent.set(n, await teacher.evaluate(([n, text]) => publishAction(n, text), [n, message(n)]) -
      offsets.teacher);
    await Promise.all([
      ...pages.map((page) => page.waitForFunction((n) => ZukeiClassPage.followStatus.actions >= n &&
        ZukeiClassPage.followedPending() === 0 && Zukei.status.waiting, n)),
      ...natives.map((native) => native.reached(n)),
    ]);
    if (n === count + 1) bytes.push(counted());

    const shownBefore = await local.evaluate(() => Zukei.status.lastPictureAt);
    const pressedAt = await local.evaluate(() => performance.timeOrigin + performance.now());
    await local.keyboard.press(arrow[key(n)]);
    pressed.set(n, await local.evaluate(async ({ shownBefore, pressedAt }) => {
      while (Zukei.status.lastPictureAt <= shownBefore) {
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      return Zukei.status.lastPictureAt - pressedAt;
    }, { shownBefore, pressedAt }));
  }

  // An action's picture on a page: the first shown once the page had it and nothing of it
  // was waiting. Each follower's time for each action, pages first.
  const shown = new Map([...sent.keys()].map((n) => [n, { pages: [], natives: [] }]));
  for (const [index, page] of pages.entries()) {
    const pictures = await page.evaluate(() => window.pictures);
    for (const [n, sentAt] of sent) {
      const picture = pictures.find(([actions, pending]) => actions >= n && pending === 0);
      shown.get(n).pages.push(picture[2] - offsets.pages[index] - sentAt);
    }
  }
  for (const native of natives) {
    for (const [n, sentAt] of sent) shown.get(n).natives.push(native.shownAt.get(n) - sentAt);
  }

  const row = (label, values) => console.log(`  ${label}: median ${quantile(values, 0.5).toFixed(1)} ms, ` +
    `99th percentile ${quantile(values, 0.99).toFixed(1)} ms (${values.length})`);
  console.log(`class of ${followers} followers on loopback (${pageCount} pages in one Chromium, ` +
    `${nativeCount} native):`);
  const phases = [
    [`${count} turns`, 'teacher action', 'key', (n) => n <= count + 1],
    [`${undos} of 戻す and 進む after them`, "teacher's undo and redo", 'Ctrl+Z and Ctrl+Y',
      (n) => n > count + 1],
  ];
  for (const [title, action, own, within] of phases) {
    const actions = [...sent.keys()].filter(within);
    if (actions.length === 0) continue;
    const onPages = actions.flatMap((n) => shown.get(n).pages);
    const onNatives = actions.flatMap((n) => shown.get(n).natives);
    const all = [...onPages, ...onNatives];
    const ownKey = actions.map((n) => pressed.get(n));
    console.log(` ${title}:`);
    row(`${action} -> follower picture, every follower`, all);
    if (pageCount > 0) row('  on the pages', onPages);
    if (nativeCount > 0) row('  on the native followers', onNatives);
    row(`${own} -> picture on a page of its own (same run)`, ownKey);
    console.log(`  ratio of the medians (follower / own key): ` +
      `${(quantile(all, 0.5) / quantile(ownKey, 0.5)).toFixed(1)}`);
  }

  // Bytes over the turns.
  const per = (name, way, devices) => (bytes[1][name][way] - bytes[0][name][way]) / count / devices;
  const payload = [...sent.keys()].filter((n) => n <= count + 1)
    .reduce((total, n) => total + new TextEncoder().encode(message(n)).length, 0) / count;
  console.log(` bytes per turn: ${payload.toFixed(1)} of message; the teacher sends ` +
    `${per('teacher', 'up', 1).toFixed(0)} (its acknowledgement back: ${per('teacher', 'down', 1).toFixed(0)})`);
  if (pageCount > 0) {
    console.log(`  each page receives ${per('pages', 'down', pageCount).toFixed(0)} and sends ` +
      `${per('pages', 'up', pageCount).toFixed(0)}`);
  }
  if (nativeCount > 0) {
    console.log(`  each native follower receives ${per('natives', 'down', nativeCount).toFixed(0)} ` +
      `and sends ${per('natives', 'up', nativeCount).toFixed(0)}`);
  }
} finally {
  for (const native of natives) native.stop();
  await browser.close();
  for (const relay of Object.values(relays)) await relay.close();
  await server.close();
  broker.stop();
}
