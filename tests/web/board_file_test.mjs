// A board as a file in the web page, in Debian's Chromium: 保存 downloads a PNG that carries
// the record and passes pngcheck, and 開く (Ctrl+O, the file picker) opens it again to the
// same picture and the same record, from where 戻す goes back through it; a PNG that headless
// wrote and a key script, dropped on the page, open to the headless picture; what is no
// zukei record is refused with one line and changes nothing; a board opened can be played
// from its start, and Page Down and Page Up step through it as headless runs cut at each step.
//
// node board_file_test.mjs --site SITE_DIR --zukei ZUKEI --pointer-path BINARY --work DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { assertCanvasIs, dragOnPage, openPage, settle } from './chromium_session.mjs';
import {
  dragScript, findProgram, headlessPicture, kScale, scaleQuery, unitToPixel, work, zukei,
} from './harness.mjs';

const kMessageMs = 4000;  // how long a line stays over the picture (KeyBar::kSavedMessageMs)

// The record a PNG carries: the text of its iTXt chunk zukei-record, or null.
function recordOf(file) {
  const bytes = fs.readFileSync(file);
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'iTXt' && data.toString('latin1', 0, 13) === 'zukei-record\0') {
      // keyword, compressed 1, method 0, no language tag, no translated keyword
      return zlib.inflateSync(data.subarray(13 + 4)).toString('utf8');
    }
    at += 12 + length;
  }
  return null;
}

// A record's actions: its words without the idle passes ("none", "none*N"), which any
// wake-up of the page gives the lesson and which change nothing on the board.
function actionsOf(record) {
  return record.split('\n').filter((line) => !line.startsWith('#'))
    .map((line) => line.split(' ').filter((word) => !/^none(\*\d+)?$/.test(word)).join(' '))
    .filter((line) => line !== '').join('\n');
}

function pngcheck(file) {
  execFileSync(findProgram(['pngcheck'], 'pngcheck'), ['-q', file], { stdio: 'inherit' });
}

// The headless picture of a file zukei opens (a PNG or a key script), at the test scale.
function headlessOf(name, file) {
  const png = path.join(work, `${name}-headless.png`);
  execFileSync(zukei, ['--headless', '--keys', file, '--png', png, '--scale', String(kScale)],
    { stdio: 'inherit' });
  return 'data:image/png;base64,' + fs.readFileSync(png).toString('base64');
}

function writeWork(name, content) {
  const file = path.join(work, name);
  fs.writeFileSync(file, content);
  return file;
}

async function openedCount(page) {
  return page.evaluate(() => Zukei.status.opened);
}

// 開く's way: Ctrl+O, then the file picker. The page's picker counts its clicks, so that a
// picker the page opened but the browser told the test nothing of (seen once under a heavy
// parallel load) is told apart from a Ctrl+O that opened none, which fails.
async function openByPicker(page, file) {
  const before = await openedCount(page);
  await page.evaluate(() => {
    window.pickerClicks = 0;
    document.getElementById('open-file').addEventListener('click', () => ++window.pickerClicks);
  });
  const choose = async (timeout) => {
    const chooser = page.waitForEvent('filechooser', { timeout });
    await page.keyboard.press('Control+o');
    return chooser.catch(() => null);
  };
  let chooser = await choose(10000);
  if (!chooser) {
    assert.ok(await page.evaluate(() => window.pickerClicks) > 0, 'Ctrl+O opened no file picker');
    console.log('# the page opened its file picker but no file chooser came; Ctrl+O once more');
    chooser = await choose(30000);
    assert.ok(chooser, 'Ctrl+O pressed again brought no file chooser');
  }
  await chooser.setFiles(file);
  await page.waitForFunction((n) => Zukei.status.opened > n, before);
  await settle(page);
}

// A file dragged from the desktop and dropped on the picture; bytes, or size zero bytes made
// in the page.
async function drop(page, name, { bytes = null, size = 0 } = {}) {
  const before = await openedCount(page);
  const transfer = await page.evaluateHandle(({ name, data, size }) => {
    const content = data === null ? new Uint8Array(size)
      : Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const dropped = new DataTransfer();
    dropped.items.add(new File([content], name));
    return dropped;
  }, { name, data: bytes === null ? null : bytes.toString('base64'), size });
  await page.dispatchEvent('#screen', 'dragover', { dataTransfer: transfer });
  await page.dispatchEvent('#screen', 'drop', { dataTransfer: transfer });
  await page.waitForFunction((n) => Zukei.status.opened > n, before);
  await settle(page);
}

// 保存's way: Ctrl+S, the download kept as name.
async function save(page, name) {
  const download = page.waitForEvent('download');
  await page.keyboard.press('Control+s');
  const file = path.join(work, name);
  await (await download).saveAs(file);
  await settle(page);
  return file;
}

// The line over the picture goes after a while (the page's frame without it comes by
// itself); the picture under it is compared.
async function afterTheLine(page) {
  await new Promise((resolve) => setTimeout(resolve, kMessageMs + 500));
  await settle(page);
}

test('保存 → 開く gives the same picture and the same record; 戻す goes back through it', async () => {
  const first = await openPage(scaleQuery);
  for (const key of ['ArrowRight', 'd', 'a']) {
    await first.page.keyboard.press(key);
    await settle(first.page);
  }
  await dragOnPage(first.page);
  await first.page.keyboard.press('s');
  await settle(first.page);
  const saved = await save(first.page, 'round-trip.png');
  pngcheck(saved);
  const record = recordOf(saved);
  assert.ok(record, 'the saved PNG carries a record');
  const drawn = headlessPicture('round-trip-keys', ['right d a', ...dragScript(), 's']);
  await afterTheLine(first.page);
  await assertCanvasIs(first.page, drawn, 'before saving');
  assert.deepEqual(first.errors, []);
  await first.context.close();

  // A fresh page opens it: the picture as saved, as headless opens it, and the same record.
  const second = await openPage(scaleQuery);
  await second.page.keyboard.press('ArrowLeft');  // something to give way to the board
  await settle(second.page);
  await openByPicker(second.page, saved);
  assert.equal(await second.page.evaluate(() => document.getElementById('play-opened').hidden),
    false, 'the choice to play it from its start is offered');
  await assertCanvasIs(second.page, drawn, 'opened');
  await assertCanvasIs(second.page, headlessOf('round-trip-opened', saved), 'opened, as headless');
  const again = await save(second.page, 'round-trip-again.png');
  pngcheck(again);
  assert.equal(recordOf(again), record, 'the record saved again is the one opened');
  // 戻す takes back the last action of the record opened.
  await second.page.keyboard.press('Control+z');
  await settle(second.page);
  await afterTheLine(second.page);
  await assertCanvasIs(second.page,
    headlessOf('round-trip-undo', writeWork('round-trip-undo.keys', record + 'undo\n')), 'undone');
  assert.deepEqual(second.errors, []);
  await second.context.close();
});

test('a PNG that headless wrote and a key script, dropped on the page, open as headless draws them',
  async () => {
    const { page, errors, context } = await openPage(scaleQuery);
    await page.keyboard.press('d');
    await settle(page);
    const script = writeWork('dropped.keys',
      'right right a\nmove 200 250 press move 260 270 move 300 300 release\n5 3\n');
    const headlessPng = path.join(work, 'dropped-by-headless.png');
    execFileSync(zukei, ['--headless', '--keys', script, '--png', headlessPng, '--scale', '1'],
      { stdio: 'inherit' });
    const expected = headlessOf('dropped', script);
    for (const file of [headlessPng, script]) {
      await drop(page, path.basename(file), { bytes: fs.readFileSync(file) });
      await assertCanvasIs(page, expected, `dropped ${path.basename(file)}`);
      await page.keyboard.press('ArrowLeft');  // the board goes on from there
      await settle(page);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

test('what is no zukei record is refused with one line and changes nothing', async () => {
  const { page, errors, context } = await openPage(scaleQuery);
  for (const key of ['ArrowRight', 'd']) {
    await page.keyboard.press(key);
    await settle(page);
  }
  const before = await save(page, 'refused-before.png');
  const chunkless = path.join(work, 'refused-chunkless.png');
  await page.locator('#screen').screenshot({ path: chunkless });
  const damaged = fs.readFileSync(before);
  damaged[0x25 + 8 + 20] ^= 0x40;  // a byte of the record chunk's packed text (after IHDR)
  const cases = [
    { name: 'chunkless.png', bytes: fs.readFileSync(chunkless), line: '開けません：記録の入っていない PNG です' },
    { name: 'damaged.png', bytes: damaged, line: '開けません：記録が壊れています' },
    { name: 'bad.keys', bytes: Buffer.from('right\nd foo\n'), line: '開けません：キースクリプトに誤りがあります（2 行目）' },
    { name: 'photo.jpg', bytes: Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 16, 0x4a, 0x46]), line: '開けません：zukei の記録ではありません' },
    { name: 'huge.keys', size: 65 * 1024 * 1024, line: '開けません：ファイルが大きすぎます（64 MiB まで）' },
  ];
  for (const c of cases) {
    await drop(page, c.name, c);
    assert.equal(await page.evaluate(() => Zukei.status.note), c.line, c.name);
    if (c === cases[0]) await page.locator('#screen').screenshot({ path: path.join(work, 'refused-line.png') });
  }
  await afterTheLine(page);
  await assertCanvasIs(page, headlessPicture('refused', ['right d']), 'after the refusals');
  const after = await save(page, 'refused-after.png');
  assert.equal(actionsOf(recordOf(after)), actionsOf(recordOf(before)), 'the record is as it was');
  assert.equal(actionsOf(recordOf(before)), 'right\nd');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a board opened is played from its start: Page Down and Page Up step as headless runs cut there',
  async () => {
    const { page, errors, context } = await openPage(scaleQuery);
    // Two marked steps, then unmarked ones: the two turns by one key are one step.
    const prepared = writeWork('prepared.keys', 'right right step\nd a step\nleft left\ns\n');
    // At the start the test gives the lesson one pass (the mouse moves onto the picture),
    // which draws its help lines, so that the picture does not hang on whether the page
    // woke the lesson meanwhile.
    const cuts = ['move 5 5 none', 'right right', 'right right d a', 'right right d a left left',
      'right right d a left left s'];
    const pictures = cuts.map((keys, i) => headlessPicture(`prepared-${i}`, [keys]));
    await drop(page, 'prepared.keys', { bytes: fs.readFileSync(prepared) });
    await assertCanvasIs(page, pictures[4], 'opened as saved');
    const before = await openedCount(page);
    await page.locator('#play-opened').click();
    await page.waitForFunction((n) => Zukei.status.opened > n, before);
    await settle(page);
    assert.equal(await page.evaluate(() => Zukei.status.note), '次へ 0 / 4');
    assert.equal(await page.evaluate(() => document.getElementById('play-opened').hidden), true);
    await afterTheLine(page);
    const box = await page.locator('#screen').boundingBox();
    await page.mouse.move(box.x + unitToPixel(5), box.y + unitToPixel(5));
    await settle(page);
    await assertCanvasIs(page, pictures[0], 'played: the start');
    const presses = [['PageDown', 1], ['PageDown', 2], ['PageUp', 1], ['PageDown', 2],
      ['PageDown', 3], ['PageDown', 4], ['PageDown', 4], ['PageUp', 3]];
    for (const [key, step] of presses) {
      await page.keyboard.press(key);
      await settle(page);
      assert.equal(await page.evaluate(() => Zukei.status.note),
        `${key === 'PageDown' ? '次へ' : '前へ'} ${step} / 4`);
      await afterTheLine(page);
      await assertCanvasIs(page, pictures[step], `${key} to step ${step}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
