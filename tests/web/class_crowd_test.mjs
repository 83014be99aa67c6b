// A class of 40 on a broker of its own on loopback: 10 pupils' pages in one Debian Chromium
// and 30 native followers (zukei-class follow) behind a scripted teacher (zukei-class teach).
// After every action each page shows exactly the headless picture of the record so far and
// each native follower the teacher's own picture (the same digest).
//
// node class_crowd_test.mjs --site SITE_DIR --zukei ZUKEI --pointer-path BINARY --work DIR
//                           --zukei-class ZUKEI_CLASS --class-broker SCRIPT
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startClassBroker } from './class_broker.mjs';
import { assertPageFollows, openClassRoom, openPageAt } from './class_room.mjs';
import { startNativeFollower } from './native_follower.mjs';

function option(name) {
  const index = process.argv.indexOf(name);
  assert.ok(index > 0 && index + 1 < process.argv.length, `${name} PATH is needed`);
  return path.resolve(process.argv[index + 1]);
}
const zukeiClass = option('--zukei-class');

const kPages = 10;
const kNativeFollowers = 30;
const actions = [
  'right', 'd', 'a', 'up',
  'move 200 250 none press none move 240 262 none move 280 274 none release',
  'none right', 'left',
];

const state = { natives: [] };
before(async () => {
  state.broker = await startClassBroker(option('--class-broker'));
});

after(() => {
  for (const native of state.natives) native.stop();
  if (state.broker) state.broker.stop();
});

test(`${kPages} pages and ${kNativeFollowers} native followers equal the teacher after every action`, async () => {
  const room = await openClassRoom({ zukeiClass, broker: state.broker, actions, name: 'crowd' });
  const pupils = await Promise.all(Array.from({ length: kPages }, () => openPageAt(room.address())));
  // The native followers join one after another once the first action is in the room: each
  // connection's password check (bcrypt) takes the broker a while, and 30 at once would
  // outlast a native device's connect timeout.
  const first = room.teach(1);
  for (let i = 0; i < kNativeFollowers; ++i) {
    const native = startNativeFollower(zukeiClass, state.broker.pupil, room.room, actions.length);
    state.natives.push(native);
    await native.reached(1);
  }
  for (let count = 1; count <= actions.length; ++count) {
    const digest = count === 1 ? first : room.teach(count);
    await Promise.all(state.natives.map((native) => native.reached(count)));
    for (const [index, native] of state.natives.entries()) {
      assert.equal(native.digests.get(count), digest, `native follower ${index + 1}, action ${count}`);
    }
    for (const [index, { page }] of pupils.entries()) {
      await assertPageFollows(page, count, room.picture(count), `page ${index + 1}, action ${count}`);
    }
  }
  for (const native of state.natives) assert.equal(await native.ended, 0);
  for (const { errors, context } of pupils) {
    assert.deepEqual(errors, []);
    await context.close();
  }
});
