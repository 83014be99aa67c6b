// A scripted teacher's room for the pages' class tests: the teacher (zukei-class teach)
// publishing the first N of a list of actions, pages at the room's join address, and the
// check that a page shows the record so far.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { chromiumSession, collectErrors, waitForPicture } from './chromium_session.mjs';
import { compareCanvas, headlessPicture, scaleQuery, work } from './harness.mjs';

// Resolves to a room opened on the broker (no actions yet) with:
// - teach(count): publishes the first count actions (those in the room already are stored
//   once) and gives the teacher's digest of the picture after the last;
// - address(ws): the join address, through another WebSocket address when given (a relay);
// - picture(count): the headless picture of the record after count actions (a data: URL).
export async function openClassRoom({ zukeiClass, broker, actions, name }) {
  const room = execFileSync(zukeiClass, ['room'], { encoding: 'utf8' }).trim();
  const { server } = await chromiumSession();
  const joinAddress = execFileSync(zukeiClass, ['join-address', '--credentials', broker.teacher,
    '--room', room, '--page', `${server.url}/index.html${scaleQuery}`],
  { encoding: 'utf8' }).trim();
  const pictures = new Map();
  const teach = (count) => {
    const keys = path.join(work, `${name}-teacher-${count}.keys`);
    fs.writeFileSync(keys, actions.slice(0, count).join('\n') + '\n');
    const said = execFileSync(zukeiClass, ['teach', '--credentials', broker.teacher,
      '--room', room, '--keys', keys], { encoding: 'utf8' });
    const last = said.split('\n').filter((line) => line.startsWith('action ')).pop();
    return last ? last.split(' ')[2] : '';
  };
  teach(0);  // the teacher opens the room (配信) before the pupils scan its address
  return {
    room,
    teach,
    address(ws = broker.ws) {
      const field = `ws=${broker.ws}&`;
      assert.ok(joinAddress.includes(field), `the join address names ${broker.ws}`);
      return joinAddress.replace(field, `ws=${ws}&`);
    },
    picture(count) {
      if (!pictures.has(count)) {
        pictures.set(count, headlessPicture(`${name}-record-${count}`, actions.slice(0, count)));
      }
      return pictures.get(count);
    },
  };
}

// A page of its own (a pupil's tablet, the teacher's) at an address, once it shows its
// first picture.
export async function openPageAt(address) {
  const { browser } = await chromiumSession();
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.goto(address);
  await waitForPicture(page);
  return { page, errors, context };
}

// Runs in the page: every action received so far taken and shown.
export function followed(count) {
  return ZukeiClassPage.followStatus.actions >= count && ZukeiClassPage.followedPending() === 0 &&
    Zukei.status.waiting && Zukei.queueLength() === 0;
}

// Waits until a page has followed count actions, and asserts that it took no more.
export async function waitForActions(page, count, label, timeout = 30000) {
  await page.waitForFunction(followed, count, { timeout }).catch(async (error) => {
    const seen = await page.evaluate(() => JSON.stringify({
      follow: ZukeiClassPage.followStatus, pending: ZukeiClassPage.followedPending(), status: Zukei.status,
    }));
    throw new Error(`${label}: the page did not follow (${seen}): ${error.message}`);
  });
  assert.equal(await page.evaluate(() => ZukeiClassPage.followStatus.actions), count, label);
}

// Waits until a page has followed count actions and asserts that it shows exactly a picture
// (a data: URL; 0 pixels differ): the headless picture of the record so far, or the
// teaching page's own.
export async function assertPageFollows(page, count, reference, label) {
  await waitForActions(page, count, label);
  const result = await page.evaluate(compareCanvas, { reference, tolerance: 0 });
  assert.deepEqual(result.actualSize, result.expectedSize, `${label}: picture size`);
  assert.equal(result.different, 0, `${label}: pixels differ`);
}
