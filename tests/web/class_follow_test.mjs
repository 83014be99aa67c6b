// Pupils' pages in Debian's Chromium following a scripted teacher (zukei-class teach) on a
// class broker of their own on loopback: after every action each page's picture equals the
// headless picture of the record so far, also across the broker's restart; a page that
// joins late catches up; a pupil's
// publish to the board is refused by the broker; messages that are not a record are
// refused with a note and change nothing; wrong credentials, no broker and no room give
// one line and leave the page to go on alone. A teaching page's 配信 reaches two pages
// after each of its actions, and so do its 戻す and 進む, by its bar and by Ctrl+Z and
// Ctrl+Y (0 pixels), and so do the passes without a key that its board rests on (a pointer
// move, the start of a board played); an idle teaching page sends nothing.
//
// node class_follow_test.mjs --site SITE_DIR --zukei ZUKEI --pointer-path BINARY --work DIR
//                            --zukei-class ZUKEI_CLASS --class-broker SCRIPT
//                            --places ZUKEI_KEY_BAR_PLACES
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { assertCanvasIs, chromiumSession, waitForPicture } from './chromium_session.mjs';
import { credential, freePort, publishFromPage, startClassBroker } from './class_broker.mjs';
import { followed, openPageAt, waitForActions } from './class_room.mjs';
import { compareCanvas, headlessPicture, scaleQuery, work } from './harness.mjs';

function option(name) {
  const index = process.argv.indexOf(name);
  assert.ok(index > 0 && index + 1 < process.argv.length, `${name} PATH is needed`);
  return path.resolve(process.argv[index + 1]);
}
const zukeiClass = option('--zukei-class');
const classBroker = option('--class-broker');
const placesTool = option('--places');

// The teacher's actions, one a line: keys, and a pen stroke from press to release.
const actions = [
  'right', 'd', 'a', 'up',
  'move 200 250 none press none move 240 262 none move 280 274 none release',
  'none right',
  'left',  // after the broker's restart
];
const beforeRestart = actions.length - 1;

// The broker, a room and its join address; the broker is stopped and removed after the tests.
const state = {};
before(async () => {
  state.broker = await startClassBroker(classBroker);
  state.teacher = state.broker.teacher;
  state.room = execFileSync(zukeiClass, ['room'], { encoding: 'utf8' }).trim();
  const { server } = await chromiumSession();
  state.address = execFileSync(zukeiClass, ['join-address', '--credentials', state.teacher,
    '--room', state.room, '--page', `${server.url}/index.html${scaleQuery}`],
  { encoding: 'utf8' }).trim();
});

after(() => {
  if (state.broker) state.broker.stop();
});

// The teacher publishes the first count actions (those already in the room are stored once).
function teach(count) {
  const keys = path.join(work, `teacher-${count}.keys`);
  fs.writeFileSync(keys, actions.slice(0, count).join('\n') + '\n');
  execFileSync(zukeiClass, ['teach', '--credentials', state.teacher, '--room', state.room,
    '--keys', keys], { stdio: 'pipe' });
}

// Runs in a page with class-link.js: a line or a reason of its tables, filled in with args.
function classText([table, name, args = []]) {
  const text = ZukeiClass[table][name];
  return typeof text === 'function' ? text(...args) : text;
}

async function assertFollows(page, count, label) {
  await waitForActions(page, count, label, 20000);
  await assertCanvasIs(page, headlessPicture(`record-${count}`, actions.slice(0, count)), label);
}

test('pages follow the teacher action by action and across a restart; a late page catches up; refusals change nothing', async () => {
  teach(0);  // the teacher opens the room (配信) before the pupils scan its address
  const pupils = [await openPageAt(state.address), await openPageAt(state.address)];
  for (let count = 1; count <= beforeRestart; ++count) {
    teach(count);
    for (const [index, { page }] of pupils.entries()) {
      await assertFollows(page, count, `page ${index + 1} after action ${count}`);
    }
  }

  // The broker stops and starts again: the pages' links come back and take what the
  // teacher publishes then.
  await state.broker.restart();
  teach(actions.length);
  for (const [index, { page }] of pupils.entries()) {
    await assertFollows(page, actions.length, `page ${index + 1} after the broker's restart`);
  }

  const late = await openPageAt(state.address);
  await assertFollows(late.page, actions.length, 'the late page');

  // The publishes come from a page of their own, with the page's clients loaded: Chromium
  // logs the broker's closing of each of their links.
  const { browser, server } = await chromiumSession();
  const senderContext = await browser.newContext();
  const sender = await senderContext.newPage();
  await sender.goto(`${server.url}/index.html`);
  await sender.addScriptTag({ url: 'class-link.js' });

  // The pupils' own credentials cannot publish to the board.
  const { ws } = state.broker;
  const subject = `zukei.room.${state.room}.board`;
  const refused = await sender.evaluate(publishFromPage, {
    ws, user: 'pupil', password: credential(state.broker.pupil, 'password'),
    subject, text: `${actions.length + 1}\nd`,
  });
  assert.match(refused, /permission|timeout|no responders/i, 'the broker refuses a pupil');

  // What the teacher's credentials could send but a board never holds: each is refused
  // with a note, and the pictures stay as they were.
  const teacherPassword = credential(state.teacher, 'password');
  const bad = [
    ['no number', 'd', ['noNumber']],
    ['a gap', `${actions.length + 5}\nd`, ['gap', [actions.length + 5, actions.length]]],
    ['a touch', `${actions.length + 1}\ntouch 10 10`, ['touch']],
    ['an unknown word', `${actions.length + 1}\nrm -rf`, ['unknownToken', ['rm']]],
    ['an undo out of order', `${actions.length + 2}\nundo`, ['gap', [actions.length + 2, actions.length]]],
    ['an undo with a key', `${actions.length + 1}\nundo d`, ['alone', ['undo']]],
    ['an open with a key', `${actions.length + 1}\nd open`, ['alone', ['open']]],
    ['a step played', `${actions.length + 1}\nnext`, ['unknownToken', ['next']]],
  ];
  const refusedLine = await sender.evaluate(classText, ['lines', 'refusedMessage']);
  for (const [index, [label, text, [reason, args]]] of bad.entries()) {
    const why = await sender.evaluate(classText, ['reasons', reason, args]);
    assert.equal(await sender.evaluate(publishFromPage,
      { ws, user: 'teacher', password: teacherPassword, subject, text }), '', label);
    for (const { page } of [...pupils, late]) {
      await page.waitForFunction((n) => ZukeiClassPage.followStatus.refused >= n, index + 1);
      const line = await page.locator('#class-line').textContent();
      assert.equal(line, refusedLine + why, label);
    }
  }
  for (const { page } of [...pupils, late]) {
    await assertFollows(page, actions.length, 'after the refused messages');
  }

  await senderContext.close();

  // 自分で試す: the pupil's own key on the board as it stood; 先生の板書に戻る: following
  // again, from the room's start.
  const explorer = pupils[0].page;
  const button = explorer.locator('#class-explore');
  assert.equal(await button.textContent(), '自分で試す');
  await button.click();
  assert.equal(await button.textContent(), '先生の板書に戻る');
  await explorer.keyboard.press('d');
  await explorer.waitForFunction(() => Zukei.status.waiting && Zukei.queueLength() === 0 &&
    Zukei.status.taken === Zukei.status.received);
  await assertCanvasIs(explorer, headlessPicture('explored', [...actions, 'd']), 'exploring');
  await Promise.all([explorer.waitForEvent('load'), button.click()]);
  await waitForPicture(explorer);
  await assertFollows(explorer, actions.length, 'back to following');

  for (const { context, errors } of [...pupils, late]) {
    // Chromium itself logs each attempt to reconnect while the broker was away.
    assert.deepEqual(errors.filter((error) => !/^WebSocket connection to .* failed/.test(error)), []);
    await context.close();
  }
});

test('wrong credentials, no broker, no room: one line, and the page goes on alone', async () => {
  const { server } = await chromiumSession();
  const page = `${server.url}/index.html${scaleQuery}`;
  const closedPort = await freePort();
  const otherRoom = execFileSync(zukeiClass, ['room'], { encoding: 'utf8' }).trim();
  const join = (room, ws, password) => `${page}#room=${room}&ws=${encodeURIComponent(ws)}` +
    `&user=pupil&password=${encodeURIComponent(password)}`;
  const pupilPassword = credential(state.broker.pupil, 'password');
  const { ws } = state.broker;
  const cases = [
    ['wrong credentials', join(state.room, ws, 'not-the-password'), 'refused'],
    ['no broker', join(state.room, `ws://127.0.0.1:${closedPort}`, pupilPassword), 'unreachable'],
    ['no room', join(otherRoom, ws, pupilPassword), 'noRoom'],
  ];
  const segments = headlessPicture('alone-d', ['d']);
  for (const [label, address, line] of cases) {
    const { page: tab, context } = await openPageAt(address);
    await tab.waitForFunction(() => ZukeiClassPage.followStatus.alone);
    assert.equal(await tab.locator('#class-line').textContent(),
      await tab.evaluate(classText, ['lines', line]), label);
    await tab.keyboard.press('d');
    await tab.waitForFunction(() => Zukei.status.waiting && Zukei.queueLength() === 0 &&
      Zukei.status.taken === Zukei.status.received);
    await assertCanvasIs(tab, segments, `${label}: the page's own key`);
    await context.close();
  }
});

// Runs in a page: the canvas as a PNG data: URL.
function canvasPicture() {
  return document.getElementById('screen').toDataURL('image/png');
}

test('配信 on a teaching page: its QR code reads as the join address, pages follow its every action; 提出 and 注目', async () => {
  const { server } = await chromiumSession();
  const teachAddress = execFileSync(zukeiClass, ['teach-address', '--credentials', state.teacher,
    '--page', `${server.url}/index.html${scaleQuery}`], { encoding: 'utf8' }).trim();
  const teacher = await openPageAt(teachAddress);
  const tp = teacher.page;
  const settled = () => tp.waitForFunction(() => Zukei.status.waiting && Zukei.queueLength() === 0 &&
    Zukei.status.taken === Zukei.status.received);
  // Taken before 配信: the room gets the board from its start.
  await tp.keyboard.press('ArrowRight');
  await settled();

  await tp.locator('#class-broadcast').click();
  await tp.waitForFunction(() => ZukeiClassPage.teachStatus.joinAddress !== '');
  const joinAddress = await tp.evaluate(() => ZukeiClassPage.teachStatus.joinAddress);
  assert.equal(await tp.locator('#class-join-address').textContent(), joinAddress);
  const qrFile = path.join(work, 'join-qr.png');
  await tp.locator('#class-qr').screenshot({ path: qrFile });
  assert.equal(execFileSync('zbarimg', ['--raw', '-q', qrFile],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).trim(),
    joinAddress, 'the QR code holds the join address');
  await tp.locator('#class-join-close').click();

  const pupils = [await openPageAt(joinAddress), await openPageAt(joinAddress)];
  const box = await tp.locator('#screen').boundingBox();
  const at = (x, y) => [box.x + x * 2 + 1, box.y + y * 2 + 1];  // scale 2
  const steps = [
    ['d', () => tp.keyboard.press('d')],
    ['a', () => tp.keyboard.press('a')],
    ['up', () => tp.keyboard.press('ArrowUp')],
    ['a stroke', async () => {
      await tp.mouse.move(...at(200, 250));
      await tp.mouse.down();
      for (const [x, y] of [[240, 262], [280, 274], [320, 286]]) await tp.mouse.move(...at(x, y));
      await tp.mouse.up();
    }],
    ['right', () => tp.keyboard.press('ArrowRight')],
  ];
  for (const [label, step] of steps) {
    await step();
    await settled();
    await tp.evaluate(() => ZukeiClassPage.sent());
    const actions = await tp.evaluate(() => ZukeiClassPage.teachStatus.actions);
    const reference = await tp.evaluate(canvasPicture);
    for (const [index, { page }] of pupils.entries()) {
      await page.waitForFunction(followed, actions);
      const result = await page.evaluate(compareCanvas, { reference, tolerance: 0 });
      assert.deepEqual(result.actualSize, result.expectedSize, `page ${index + 1} after ${label}`);
      assert.equal(result.different, 0, `page ${index + 1} after ${label}: pixels differ`);
    }
  }

  // 提出 from a pupil who explored on their own; 注目 shows it full size, replayed, equal
  // to the pupil's own picture, until 自分の板書に戻る.
  const teacherBoard = await tp.evaluate(canvasPicture);
  const pupil = pupils[0].page;
  await pupil.locator('#class-explore').click();
  await pupil.keyboard.press('d');
  await pupil.waitForFunction(() => Zukei.status.waiting && Zukei.queueLength() === 0 &&
    Zukei.status.taken === Zukei.status.received);
  const explored = await pupil.evaluate(compareCanvas, { reference: teacherBoard, tolerance: 0 });
  assert.ok(explored.different > 0, "the pupil's own board is not the teacher's");
  await pupil.locator('#class-hand-in').click();
  await pupil.locator('#class-name-input').fill('山田 花子');
  await pupil.locator('#class-name button[value=ok]').click();
  await pupil.waitForFunction(() => ZukeiClassPage.followStatus.line === ZukeiClass.lines.handedIn);
  await tp.waitForFunction(() => ZukeiClassPage.teachStatus.thumbnails === 1);
  const entry = tp.locator('#class-hand-ins button');
  assert.equal(await entry.textContent(), '山田 花子');
  await entry.click();
  await tp.waitForFunction(() => ZukeiClassPage.teachStatus.spotlight === '山田 花子');
  const spotlightFrame = await (await tp.$('#class-spotlight-frame')).contentFrame();
  const shown = await spotlightFrame.evaluate(compareCanvas,
    { reference: await pupil.evaluate(canvasPicture), tolerance: 0 });
  assert.deepEqual(shown.actualSize, shown.expectedSize, '注目: picture size');
  assert.equal(shown.different, 0, "注目 shows the pupil's picture");
  await tp.locator('#class-spotlight-back').click();
  assert.equal(await tp.locator('#class-spotlight').isVisible(), false);
  const own = await tp.evaluate(compareCanvas, { reference: teacherBoard, tolerance: 0 });
  assert.equal(own.different, 0, "back on the teacher's own board");

  for (const { context, errors } of [teacher, ...pupils]) {
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('open on the board: a page starts again from the board opened, its pen up at the origin, and applies undo and redo', async () => {
  const room = execFileSync(zukeiClass, ['room'], { encoding: 'utf8' }).trim();
  const keys = path.join(work, 'before-open.keys');
  // The teacher's pen is down on the picture when the other board is opened.
  fs.writeFileSync(keys, 'd\nmove 300 330 press none\n');
  execFileSync(zukeiClass, ['teach', '--credentials', state.teacher, '--room', room, '--keys', keys],
    { stdio: 'pipe' });
  const { server } = await chromiumSession();
  const address = execFileSync(zukeiClass, ['join-address', '--credentials', state.teacher,
    '--room', room, '--page', `${server.url}/index.html${scaleQuery}`], { encoding: 'utf8' }).trim();
  const pupil = await openPageAt(address);
  const { page } = pupil;
  await page.waitForFunction(followed, 2);
  await assertCanvasIs(page, headlessPicture('before-open', ['d', 'move 300 330 press none']),
    'before open');

  const { browser } = await chromiumSession();
  const senderContext = await browser.newContext();
  const sender = await senderContext.newPage();
  await sender.goto(`${server.url}/index.html`);
  await sender.addScriptTag({ url: 'class-link.js' });
  const password = credential(state.teacher, 'password');
  const subject = `zukei.room.${room}.board`;
  // "open", then the opened board's record as actions, then the teacher's undo and redo.
  const sent = [
    ['open', []],
    ['none none a', ['none none a']],
    ['none press none move 250 320 none release none',
      ['none none a', 'none press none move 250 320 none release none']],
    ['undo', ['none none a']],
    ['redo', ['none none a', 'none press none move 250 320 none release none']],
  ];
  for (const [index, [words, left]] of sent.entries()) {
    const number = index + 3;
    assert.equal(await sender.evaluate(publishFromPage,
      { ws: state.broker.ws, user: 'teacher', password, subject, text: `${number}\n${words}` }), '');
    await page.waitForFunction(followed, number);
    await assertCanvasIs(page, headlessPicture(`opened-${number}`, left), `after ${words}`);
  }
  assert.equal(await page.evaluate(() => ZukeiClassPage.followStatus.refused), 0);
  await senderContext.close();
  assert.deepEqual(pupil.errors, []);
  await pupil.context.close();
});

// Where the bar puts the picture and its buttons on a page of this size (CSS pixels, one
// device pixel to each).
function places(width, height) {
  const layout = { buttons: [] };
  for (const line of execFileSync(placesTool, [String(width), String(height), '1'],
    { encoding: 'utf8' }).trim().split('\n')) {
    const words = line.split(' ');
    if (words[0] === 'picture') {
      const [x, y, w, h, scale] = words.slice(1).map(Number);
      layout.picture = { x, y, width: w, height: h, scale };
    }
    if (words[0] === 'button') layout.buttons.push({ label: words[2], x: Number(words[4]), y: Number(words[5]) });
  }
  return layout;
}

// Runs in a page: the picture's part of the canvas (the bars differ: a following page's 戻す
// is dimmed), as a PNG data: URL, or compared with one.
function pictureOf({ x, y, width, height }) {
  const copy = document.createElement('canvas');
  copy.width = width;
  copy.height = height;
  copy.getContext('2d').drawImage(document.getElementById('screen'), x, y, width, height, 0, 0,
    width, height);
  return copy.toDataURL('image/png');
}
async function pictureDiffers({ area, reference }) {
  const image = new Image();
  image.src = reference;
  await image.decode();
  const expected = document.createElement('canvas');
  expected.width = image.width;
  expected.height = image.height;
  expected.getContext('2d').drawImage(image, 0, 0);
  const want = expected.getContext('2d').getImageData(0, 0, image.width, image.height).data;
  const have = document.getElementById('screen').getContext('2d')
    .getImageData(area.x, area.y, area.width, area.height).data;
  let different = want.length === have.length ? 0 : -1;
  for (let i = 0; different >= 0 && i < want.length; i += 4) {
    if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) ++different;
  }
  return different;
}

test('戻す and 進む on a teaching page, by its bar and by Ctrl+Z and Ctrl+Y, and a board opened and played there, reach two following pages: 0 pixels', async () => {
  const { server } = await chromiumSession();
  const teachAddress = execFileSync(zukeiClass, ['teach-address', '--credentials', state.teacher,
    '--page', `${server.url}/index.html`], { encoding: 'utf8' }).trim();
  const teacher = await openPageAt(teachAddress);
  const tp = teacher.page;
  const settled = (page) => page.waitForFunction(() => Zukei.status.waiting &&
    Zukei.queueLength() === 0 && Zukei.status.taken === Zukei.status.received);
  await tp.locator('#class-broadcast').click();
  await tp.waitForFunction(() => ZukeiClassPage.teachStatus.joinAddress !== '');
  const joinAddress = await tp.evaluate(() => ZukeiClassPage.teachStatus.joinAddress);
  await tp.locator('#class-join-close').click();
  const pupils = [await openPageAt(joinAddress), await openPageAt(joinAddress)];

  // Every page shows its bar (F2), so that its picture lies where the teacher's does.
  for (const page of [tp, ...pupils.map((pupil) => pupil.page)]) {
    await page.keyboard.press('F2');
    await settled(page);
  }
  const size = await tp.evaluate(() => [document.getElementById('screen').width,
    document.getElementById('screen').height]);
  const layout = places(...size);
  const area = layout.picture;
  for (const page of [tp, ...pupils.map((pupil) => pupil.page)]) {
    assert.deepEqual(await page.evaluate(() => [Module._zukei_picture_x(), Module._zukei_picture_y(),
      Module._zukei_picture_scale()]), [area.x, area.y, area.scale], 'the picture lies where the bar leaves it');
  }
  const box = await tp.locator('#screen').boundingBox();
  const bar = (label) => async () => {
    const found = layout.buttons.find((b) => b.label === label);
    await tp.mouse.click(box.x + found.x + 0.5, box.y + found.y + 0.5);
  };
  const at = (x, y) => [box.x + area.x + (x + 0.5) * area.scale, box.y + area.y + (y + 0.5) * area.scale];
  // A step that opens a board: done once the page says the file opened.
  const opened = (step) => async () => {
    const count = await tp.evaluate(() => Zukei.status.opened);
    await step();
    await tp.waitForFunction((n) => Zukei.status.opened > n, count);
  };
  const steps = [
    ['d', () => tp.keyboard.press('d')],
    // Passes without a key after the last key go out as an action of their own once the
    // board rests, not with the next key.
    ['a pointer move without a key', () => tp.mouse.move(...at(150, 300)), false, true],
    ['a stroke', async () => {
      await tp.mouse.move(...at(200, 250));
      await tp.mouse.down();
      for (const [x, y] of [[240, 262], [280, 274]]) await tp.mouse.move(...at(x, y));
      await tp.mouse.up();
    }],
    ['a', () => tp.keyboard.press('a')],
    ['戻す on the bar', bar('戻す')],
    ['戻す on the bar again', bar('戻す')],
    ['進む on the bar', bar('進む')],
    ['Ctrl+Z', () => tp.keyboard.press('Control+z')],
    ['Ctrl+Y', () => tp.keyboard.press('Control+y')],
    ['Ctrl+Z once more', () => tp.keyboard.press('Control+z')],
    ['a new action after 戻す', () => tp.keyboard.press('ArrowRight')],
    ['Ctrl+Shift+Z with nothing to put back', () => tp.keyboard.press('Control+Shift+Z')],
    // A board opened on the teaching page (a key script dropped on it), then played from its
    // start with はじめから順に見せる and Page Down and Page Up.
    ['a key script dropped on the page', opened(() => tp.evaluate(() => {
      const dropped = new DataTransfer();
      dropped.items.add(new File(['right right step\nd\na\n'], 'prepared.keys'));
      document.getElementById('screen').dispatchEvent(
        new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
    }))],
    // The start of the playing, with no step done: the teacher's own first passes draw the
    // help lines, and reach the pages once the board rests.
    ['はじめから順に見せる', opened(() => tp.locator('#play-opened').click()), true],
    ['Page Down', () => tp.keyboard.press('PageDown'), true],
    ['Page Down again', () => tp.keyboard.press('PageDown'), true],
    ['Page Up', () => tp.keyboard.press('PageUp'), true],
  ];
  let before = await tp.evaluate(pictureOf, area);
  let actionsBefore = await tp.evaluate(() => ZukeiClassPage.teachStatus.actions);
  for (const [label, step, lined, restAlone] of steps) {
    await step();
    await settled(tp);
    // The teacher's picture is compared once the line over it (where playing stands) went.
    if (lined) await new Promise((resolve) => setTimeout(resolve, 4500));
    await tp.evaluate(() => ZukeiClassPage.sent());
    const actions = await tp.evaluate(() => ZukeiClassPage.teachStatus.actions);
    if (restAlone) assert.equal(actions, actionsBefore + 1, `${label} goes out at the rest`);
    actionsBefore = actions;
    const reference = await tp.evaluate(pictureOf, area);
    if (label.startsWith('戻す') || label.startsWith('Ctrl+Z')) {
      assert.notEqual(reference, before, `${label} takes something back`);
    }
    before = reference;
    for (const [index, { page }] of pupils.entries()) {
      await page.waitForFunction(followed, actions);
      assert.equal(await page.evaluate(pictureDiffers, { area, reference }), 0,
        `page ${index + 1} after ${label}: pixels differ`);
    }
  }
  // A teaching page at rest sends nothing more: no stream of empty actions.
  const rested = await tp.evaluate(() => ZukeiClassPage.teachStatus.actions);
  await new Promise((resolve) => setTimeout(resolve, 2000));
  assert.equal(await tp.evaluate(() => ZukeiClassPage.teachStatus.actions), rested,
    'an idle teaching page sends no action');
  // A following page's own Ctrl+Z goes nowhere: its board stays the teacher's.
  const follower = pupils[1].page;
  await follower.keyboard.press('Control+z');
  await settled(follower);
  assert.equal(await follower.evaluate(pictureDiffers, { area, reference: before }), 0,
    "a following page's own undo");

  for (const { context, errors } of [teacher, ...pupils]) {
    assert.deepEqual(errors, []);
    await context.close();
  }
});
