// The page for screen readers, text zoom and translation: the text grid as real text (one
// line per row that holds text, in row order), the picture as an image with a name, and no
// violation of the WCAG 2.1 A and AA rules that axe-core checks, while the lesson runs and
// on the end page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';

import { openPage, settle } from './chromium_session.mjs';
import { here, hiddenTextLines, requirePackage } from './harness.mjs';

const hint = [
  '合同な三角形は どの三角形 と どの三角形 ですか？',
  '対応する辺や角は、どれ と どれ ですか？',
  'Ａキー　や　Ｓキー　を押すと　合同な三角形を表示します。',
  '↑↓キー　で　△ＣＡＥが回転します。',
];
const problem = [
  '△ＡＢＣと△ＡＤＥは、大きさの決まった正三角形とする。また、点ＣとＥ，',
  'ＢとＤを結び、△ＡＤＥを点Ａを中心に回転していく図形を考える時、',
  'ＢＤ＝ＣＥであることを証明しなさい。  （終了＝１，助言＝３，復帰＝９）',
];

async function axeViolations(page) {
  requirePackage('axe-core');
  const source = path.join(path.dirname(
    createRequire(path.join(here, 'package.json')).resolve('axe-core')), 'axe.min.js');
  await page.addScriptTag({ content: fs.readFileSync(source, 'utf8') });
  return page.evaluate(async () => {
    const result = await axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
    });
    return result.violations.map((violation) => ({
      id: violation.id,
      nodes: violation.nodes.map((node) => node.html),
    }));
  });
}

test('the texts are real text and the page has no accessibility violations', async () => {
  const { page, errors, context } = await openPage('');
  const canvas = page.locator('#screen');
  assert.equal(await canvas.getAttribute('role'), 'img');
  assert.equal(await canvas.getAttribute('aria-label'), '図形の証明の図');
  assert.equal(await page.locator('#texts').getAttribute('aria-live'), 'polite');
  assert.deepEqual((await page.evaluate(hiddenTextLines)).slice(0, 3), problem);

  await page.keyboard.press('3');
  await settle(page);
  const lines = await page.evaluate(hiddenTextLines);
  const at = lines.indexOf(hint[0]);
  assert.ok(at > problem.length, `the hint follows the problem: ${JSON.stringify(lines)}`);
  assert.deepEqual(lines.slice(at, at + 4), hint);
  assert.deepEqual(lines.slice(0, 3), problem);
  assert.ok(lines.every((line) => line !== ''), 'no empty lines');
  // Out of sight: the picture shows these texts already.
  const box = await page.locator('#texts').boundingBox();
  assert.ok(box.width <= 1 && box.height <= 1, `the text copy is hidden: ${JSON.stringify(box)}`);

  assert.deepEqual(await axeViolations(page), [], 'while the lesson runs');

  await page.keyboard.press('1');
  await page.locator('#ended').waitFor({ state: 'visible' });
  assert.deepEqual(await page.evaluate(hiddenTextLines), [], 'the end page has no picture');
  assert.deepEqual(await axeViolations(page), [], 'on the end page');
  assert.deepEqual(errors, []);
  await context.close();
});
