// A native follower (zukei-class follow) of a class room, for the pages' class tests and
// benchmarks: the digest of each picture it reaches and when it reported it.
import { spawn } from 'node:child_process';
import readline from 'node:readline';

// A native follower of the room until it has shown count actions: { digests (number ->
// digest), shownAt (number -> when its line came, performance.timeOrigin + now() in ms),
// reached(n) (resolves once it has shown action n), ended (its exit status), stop() }.
export function startNativeFollower(zukeiClass, pupil, room, count) {
  const follower = spawn(zukeiClass, ['follow', '--credentials', pupil, '--room', room,
    '--actions', String(count)], { stdio: ['ignore', 'pipe', 'pipe'] });
  const digests = new Map();
  const shownAt = new Map();
  const waiting = [];
  let stderr = '';
  follower.stderr.on('data', (chunk) => { stderr += chunk; });
  // 'close': after its output has been read to the end, not only after it exited.
  const ended = new Promise((resolve) => follower.once('close', (status) => resolve(status)));
  readline.createInterface({ input: follower.stdout }).on('line', (line) => {
    const [word, number, digest] = line.split(' ');
    if (word !== 'action') return;
    shownAt.set(Number(number), performance.timeOrigin + performance.now());
    digests.set(Number(number), digest);
    for (const wait of waiting.filter((entry) => entry.n <= Number(number))) {
      waiting.splice(waiting.indexOf(wait), 1);
      wait.resolve();
    }
  });
  return {
    digests,
    shownAt,
    ended,
    stop: () => follower.kill('SIGTERM'),
    reached(n) {
      if ([...digests.keys()].some((number) => number >= n)) return Promise.resolve();
      return new Promise((resolve, reject) => {
        waiting.push({ n, resolve });
        ended.then((status) => reject(new Error(
          `a native follower ended (${status}) before action ${n}: ${stderr.trim()}`)));
      });
    },
  };
}
