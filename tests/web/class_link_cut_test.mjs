// Pupils' pages in Debian's Chromium whose link to the class broker is cut for 10 s (a relay
// on loopback between the pages and the broker's WebSocket port) while the teacher goes on:
// dropped (every connection closed, new ones refused) and held (open, nothing carried).
// Each page shows the link's line while it knows the link is lost, takes nothing meanwhile,
// and after the restore catches up without a reload to exactly the headless picture of the
// record, then follows the next action as before. A teaching page (配信) whose own link is
// dropped for 10 s, or whose broker restarts, sends the actions it took meanwhile once it
// is back: the pupils' pages then show exactly its picture.
//
// node class_link_cut_test.mjs --site SITE_DIR --zukei ZUKEI --pointer-path BINARY --work DIR
//                               --zukei-class ZUKEI_CLASS --class-broker SCRIPT
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import { chromiumSession } from './chromium_session.mjs';
import { startClassBroker } from './class_broker.mjs';
import { assertPageFollows, openClassRoom, openPageAt } from './class_room.mjs';
import { scaleQuery } from './harness.mjs';
import { startLinkCutter } from './link_cutter.mjs';

function option(name) {
  const index = process.argv.indexOf(name);
  assert.ok(index > 0 && index + 1 < process.argv.length, `${name} PATH is needed`);
  return path.resolve(process.argv[index + 1]);
}
const zukeiClass = option('--zukei-class');

// The teacher's actions: some before the cut, some while it lasts, one after the restore.
const actions = [
  'right', 'd', 'a',
  'up', 'move 200 250 none press none move 240 262 none move 280 274 none release', 'none right',
  'left',
];
const beforeCut = 3;
const duringCut = 6;
const kCutMs = 10000;

const state = {};
before(async () => {
  state.broker = await startClassBroker(option('--class-broker'));
});

after(async () => {
  for (const relay of state.relays || []) await relay.close();
  if (state.broker) state.broker.stop();
});

// Run in the page: the link's line over the picture ('' when none shows); whether it shows
// text; whether the link shows as back (its line, or none).
function shownLine() {
  const line = document.getElementById('class-line');
  return line.hidden ? '' : line.textContent;
}
function lineShows(text) {
  const line = document.getElementById('class-line');
  return !line.hidden && line.textContent === text;
}
function linkShowsBack() {
  const line = document.getElementById('class-line');
  return line.hidden || line.textContent === ZukeiClass.lines.back;
}

test('pages whose link is dropped or held for 10 s catch up without a reload and end equal', async () => {
  const room = await openClassRoom({ zukeiClass, broker: state.broker, actions, name: 'cut' });
  const modes = ['drop', 'hold'];
  state.relays = await Promise.all(modes.map(() => startLinkCutter(state.broker.wsPort)));
  const pupils = [];
  for (const [index, mode] of modes.entries()) {
    pupils.push({ mode, relay: state.relays[index],
      ...await openPageAt(room.address(state.relays[index].ws)) });
  }
  for (let count = 1; count <= beforeCut; ++count) {
    room.teach(count);
    for (const { mode, page } of pupils) {
      await assertPageFollows(page, count, room.picture(count), `${mode}: action ${count}`);
    }
  }
  // Kept by the page as long as it is not loaded again.
  for (const { page } of pupils) await page.evaluate(() => { window.notReloaded = true; });

  const cutAt = Date.now();
  for (const { mode, relay } of pupils) relay.cut(mode);
  const dropped = pupils.find(({ mode }) => mode === 'drop').page;
  const lost = await dropped.evaluate(() => ZukeiClass.lines.lost);
  await dropped.waitForFunction(lineShows, lost);
  room.teach(duringCut);
  await sleep(Math.max(0, kCutMs - (Date.now() - cutAt)));
  for (const { mode, page } of pupils) {
    assert.equal(await page.evaluate(() => ZukeiClassPage.followStatus.actions), beforeCut,
      `${mode}: nothing arrives while the link is cut`);
  }
  assert.equal(await dropped.evaluate(shownLine), lost, 'drop: the line stays while the link is lost');

  for (const { relay } of pupils) relay.restore();
  for (const { mode, page } of pupils) {
    await assertPageFollows(page, duringCut, room.picture(duringCut), `${mode}: after the restore`);
  }
  assert.ok(await dropped.evaluate(linkShowsBack), 'drop: the link is back');

  room.teach(actions.length);
  for (const { mode, page, errors, context } of pupils) {
    await assertPageFollows(page, actions.length, room.picture(actions.length),
      `${mode}: the action after the restore`);
    assert.equal(await page.evaluate(() => window.notReloaded), true, `${mode}: not reloaded`);
    assert.equal(await page.evaluate(() => ZukeiClassPage.followStatus.alone), false, mode);
    // Chromium itself logs each attempt to reconnect while the link was dropped.
    assert.deepEqual(errors.filter((error) => !/^WebSocket connection to .* failed/.test(error)),
      [], mode);
    await context.close();
  }
});

// Runs in a page: the canvas as a PNG data: URL.
function canvasPicture() {
  return document.getElementById('screen').toDataURL('image/png');
}

// What befalls a teaching page's link while its teacher takes three keys: its link dropped
// for 10 s (a relay between it and the broker; the pupils reach the broker directly), or
// the broker stopped and started again (everyone's link).
const teachingFaults = [
  {
    name: 'its link is dropped for 10 s',
    relayed: true,
    async during(relay, page, keys) {
      const cutAt = Date.now();
      relay.cut('drop');
      await page.waitForFunction(lineShows, await page.evaluate(() => ZukeiClass.lines.lost));
      for (const key of keys) {
        await page.keyboard.press(key);
        await sleep(2000);
      }
      await sleep(Math.max(0, kCutMs - (Date.now() - cutAt)));
      return () => relay.restore();
    },
  },
  {
    name: 'the broker restarts',
    relayed: false,
    async during(relay, page, keys) {
      const restarted = state.broker.restart();
      await page.waitForFunction(lineShows, await page.evaluate(() => ZukeiClass.lines.lost));
      for (const key of keys) await page.keyboard.press(key);
      return () => restarted;
    },
  },
];

for (const { name, relayed, during } of teachingFaults) {
  test(`a teaching page sends every action it took when ${name}; the pupils end equal`, async () => {
    const { broker } = state;
    const { server } = await chromiumSession();
    const direct = `ws=${broker.ws}&`;
    const teachAddress = execFileSync(zukeiClass, ['teach-address', '--credentials', broker.teacher,
      '--page', `${server.url}/index.html${scaleQuery}`], { encoding: 'utf8' }).trim();
    assert.ok(teachAddress.includes(direct));
    const relay = await startLinkCutter(broker.wsPort);
    state.relays.push(relay);
    const teacher = await openPageAt(relayed ? teachAddress.replace(direct, `ws=${relay.ws}&`) : teachAddress);
    const tp = teacher.page;
    await tp.locator('#class-broadcast').click();
    await tp.waitForFunction(() => ZukeiClassPage.teachStatus.joinAddress !== '');
    await tp.locator('#class-join-close').click();
    const joinAddress = (await tp.evaluate(() => ZukeiClassPage.teachStatus.joinAddress))
      .replace(`ws=${relay.ws}&`, direct);
    const pupils = [await openPageAt(joinAddress), await openPageAt(joinAddress)];

    const settledAndSent = async () => {
      await tp.waitForFunction(() => Zukei.status.waiting && Zukei.queueLength() === 0 &&
        Zukei.status.taken === Zukei.status.received);
      await tp.evaluate(() => ZukeiClassPage.sent());
    };
    const assertPupilsEqual = async (label) => {
      const actions = await tp.evaluate(() => ZukeiClassPage.teachStatus.actions);
      const reference = await tp.evaluate(canvasPicture);
      for (const [index, { page }] of pupils.entries()) {
        await assertPageFollows(page, actions, reference, `${name}: page ${index + 1} ${label}`);
      }
    };
    await tp.keyboard.press('d');
    await settledAndSent();
    await assertPupilsEqual('before');
    // The key and, once the board rested, the passes after it.
    const sentBefore = await tp.evaluate(() => ZukeiClassPage.teachStatus.actions);

    const restore = await during(relay, tp, ['a', 'ArrowUp', 'ArrowRight']);
    if (relayed) {
      for (const [index, { page }] of pupils.entries()) {
        assert.equal(await page.evaluate(() => ZukeiClassPage.followStatus.actions), sentBefore,
          `page ${index + 1}: nothing arrives while the teacher's link is cut`);
      }
    }
    await restore();
    await settledAndSent();
    await assertPupilsEqual('after');
    await tp.waitForFunction(linkShowsBack);

    await tp.keyboard.press('ArrowLeft');
    await settledAndSent();
    await assertPupilsEqual('the key afterwards');
    for (const { errors, context } of [teacher, ...pupils]) {
      assert.deepEqual(errors.filter((error) => !/^WebSocket connection to .* failed/.test(error)), []);
      await context.close();
    }
  });
}
