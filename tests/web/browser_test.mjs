// The web build in Debian's Chromium: keys and a pointer drag give the same picture as a
// headless run of the same key script, the page logs no errors, "1" shows the end page and
// はじめから runs the lesson again, a fault shows the fatal-error dialog, without a fixed
// scale the picture fills the page, and the address fixes only scales the screen model
// composes. The other files hold the app, text input, accessibility and site tests; this
// one runs them all.
//
// node browser_test.mjs --site SITE_DIR --zukei ZUKEI_BINARY --work SCRATCH_DIR
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import {
  assertCanvasIs, chromiumSession, dragOnPage, openPage, settle, waitForPicture,
} from './chromium_session.mjs';
import { dragScript, headlessPicture, scaleQuery, work } from './harness.mjs';

import './app_test.mjs';
import './text_input_test.mjs';
import './accessibility_test.mjs';
import './site_test.mjs';
import './frames_test.mjs';

test('keys and a drag draw the same picture as the headless run; はじめから starts afresh', async () => {
  const dragged = headlessPicture('drag', ['right d a up', ...dragScript()]);
  const start = headlessPicture('start', []);
  const segments = headlessPicture('segments', ['d']);
  const { page, errors, context } = await openPage(scaleQuery);
  for (const key of ['ArrowRight', 'd', 'a', 'ArrowUp']) {
    await page.keyboard.press(key);
    await settle(page);
  }
  await dragOnPage(page);
  await page.locator('#screen').screenshot({ path: path.join(work, 'drag-chromium.png') });
  await assertCanvasIs(page, dragged, 'drag');
  assert.deepEqual(errors, []);

  await page.keyboard.press('1');
  await page.locator('#ended').waitFor({ state: 'visible' });
  assert.equal(await page.locator('#ended p').textContent(), '終了しました');
  assert.equal(await page.locator('#screen').isVisible(), false);
  const again = page.locator('#again');
  assert.equal(await again.textContent(), 'はじめから');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again',
    'the button has the keyboard focus');
  await page.screenshot({ path: path.join(work, 'ended-chromium.png') });

  // A fresh run in the loaded module: the start-up picture, and keys answered again.
  const { server } = await chromiumSession();
  const requests = server.requests();
  await again.click();
  await waitForPicture(page);
  await settle(page);
  await assertCanvasIs(page, start, 'again');
  await page.keyboard.press('d');
  await settle(page);
  await assertCanvasIs(page, segments, 'again, then d');
  assert.equal(server.requests(), requests, 'はじめから loads nothing');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a fault shows the fatal-error text in a dialog', async () => {
  const { page, context } = await openPage('');
  await page.keyboard.press('d');
  await settle(page);
  // What the module does on any fault it cannot recover from; abort also throws.
  await page.evaluate(() => {
    try {
      abort('fault for the test');
    } catch (error) {
      // the dialog is what this test looks at
    }
  });
  const dialog = page.locator('#fatal');
  await dialog.waitFor({ state: 'visible' });
  assert.match(await page.locator('#fatal-text').textContent(),
    /^続行不可能なエラーが発生しました ZUKEI \[\d+行\]$/);
  assert.equal(await page.locator('#fatal-title').textContent(), await page.title());
  await context.close();
});

test('without a fixed scale the picture fills the page at the device pixel density', async () => {
  const { page, errors, context } = await openPage('', { width: 900, height: 700 }, 2);
  const size = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height };
  });
  // 1800 x 1400 device pixels: the width limits the picture (640 : 445 is wider than 9 : 7).
  assert.ok(size.width <= 1800 && size.width >= 1795, `canvas width ${size.width}`);
  assert.ok(size.height <= 1400, `canvas height ${size.height}`);
  assert.ok(Math.abs(size.cssWidth * 2 - size.width) < 1, 'one canvas pixel per device pixel');
  assert.ok(Math.abs(size.cssHeight * 2 - size.height) < 1, 'one canvas pixel per device pixel');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the address fixes exactly the scales the screen model composes', async () => {
  // From the smallest to the largest; beyond them the picture fills the page instead.
  const cases = [
    { query: '?scale=0.25', width: 160 },
    { query: '?scale=12', width: 7680 },
    { query: '?a=1&scale=%31.5', width: 960 },
    { query: '?scale=16', fills: true },
    { query: '?scale=12.5', fills: true },
    { query: '?scale=0.2', fills: true },
    { query: '?scale=1e1', fills: true },
  ];
  for (const c of cases) {
    const { page, errors, context } = await openPage(c.query, { width: 900, height: 700 });
    const state = await page.evaluate(() => ({
      width: document.getElementById('screen').width, failed: Zukei.status.failed,
    }));
    if (c.fills) {
      assert.ok(state.width <= 900 && state.width >= 895, `${c.query}: canvas width ${state.width}`);
    } else {
      assert.equal(state.width, c.width, c.query);
    }
    assert.equal(state.failed, false, c.query);
    assert.deepEqual(errors, [], c.query);
    await context.close();
  }
});
