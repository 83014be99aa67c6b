// Text that reaches the key field without a key event of its own: an on-screen keyboard's
// insertText, an input method's commit (told by compositionend, and in some browsers by an
// input event as well), and a keyboard that sends a keydown and then the same character as
// input. Each character is one key, folded as typed keys are ("ｄ" is "d").
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { assertCanvasIs, openPage, settle } from './chromium_session.mjs';
import { headlessPicture, scaleQuery } from './harness.mjs';

// Each way of sending the one key "d", which shows the segments CE and BD; twice would
// hide them again.
const ways = [
  {
    name: 'insertText, as an on-screen keyboard sends it',
    send: (page) => page.keyboard.insertText('d'),
  },
  {
    name: 'a full-width commit of an input method',
    send: async (page) => {
      const client = await page.context().newCDPSession(page);
      await client.send('Input.imeSetComposition', { text: 'ｄ', selectionStart: 1, selectionEnd: 1 });
      await client.send('Input.insertText', { text: 'ｄ' });
    },
  },
  {
    name: 'a commit told by compositionend and again by an input event after it',
    send: (page) => page.evaluate(() => {
      const field = document.getElementById('keys');
      field.dispatchEvent(new CompositionEvent('compositionstart', { data: '' }));
      field.dispatchEvent(new CompositionEvent('compositionend', { data: 'ｄ' }));
      field.dispatchEvent(new InputEvent('input',
        { inputType: 'insertCompositionText', data: 'ｄ', isComposing: false }));
    }),
  },
  {
    name: 'a commit told by an input event before compositionend',
    send: (page) => page.evaluate(() => {
      const field = document.getElementById('keys');
      field.dispatchEvent(new InputEvent('input',
        { inputType: 'insertFromComposition', data: 'ｄ', isComposing: false }));
      field.dispatchEvent(new CompositionEvent('compositionend', { data: 'ｄ' }));
    }),
  },
  {
    name: 'a keydown followed by its own input event',
    send: async (page) => {
      await page.evaluate(() => {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'd', cancelable: true }));
      });
      await page.keyboard.insertText('d');
      await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keyup', { key: 'd' })));
    },
  },
];

test('text from any keyboard gives each character once', async (t) => {
  const segments = headlessPicture('segments', ['d']);
  for (const way of ways) {
    await t.test(way.name, async () => {
      const { page, errors, context } = await openPage(scaleQuery);
      await page.focus('#keys');
      await settle(page);
      const before = await page.evaluate(() => Zukei.status.received);
      await way.send(page);
      // A commit is given a moment after its events; wait for it, then for the lesson.
      await page.waitForFunction((count) => Zukei.status.received > count, before);
      await page.waitForTimeout(50);
      await settle(page);
      assert.equal(await page.evaluate(() => Zukei.status.received) - before, 1, 'one key');
      assert.equal(await page.inputValue('#keys'), '', 'the key field is left empty');
      await assertCanvasIs(page, segments, way.name);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

test('after the end, typed text starts nothing', async () => {
  const { page, errors, context } = await openPage(scaleQuery);
  await page.keyboard.press('1');
  await page.locator('#ended').waitFor({ state: 'visible' });
  await page.focus('#keys');
  const before = await page.evaluate(() => Zukei.status.received);
  await page.keyboard.insertText('9d');
  await page.waitForTimeout(50);
  assert.equal(await page.evaluate(() => Zukei.status.received), before);
  assert.ok(await page.locator('#ended').isVisible());
  assert.deepEqual(errors, []);
  await context.close();
});
