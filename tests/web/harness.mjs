// What the browser tests share: their options, the headless pictures they compare with,
// the comparison itself (run inside the page, in any engine), and the scripted runs that
// give the same picture in a browser and headless.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const repository = path.resolve(here, '../..');

function option(name) {
  const index = process.argv.indexOf(name);
  if (index < 0 || index + 1 >= process.argv.length) {
    console.error(`usage: node ${path.basename(process.argv[1])} --site SITE_DIR --zukei BINARY ` +
      `--pointer-path BINARY --work DIR (missing ${name})`);
    process.exit(2);
  }
  return path.resolve(process.argv[index + 1]);
}

// site: build-web/site; zukei: the native program, for the headless pictures;
// pointer-path: zukei-pointer-path, for the positions a stroke gets between two it reports;
// work: a scratch folder, where the pictures are left for a look.
export const site = option('--site');
export const zukei = option('--zukei');
export const pointerPath = option('--pointer-path');
export const work = option('--work');
// --isolated: the tests' server sends COOP and COEP, so the page loads its threaded module.
export const isolated = process.argv.includes('--isolated');
export const isolationHeaders = {
  'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
};

export function requireSite() {
  for (const file of ['index.html', 'zukei.js', 'zukei.wasm', 'page.js', 'service-worker.js']) {
    if (!fs.existsSync(path.join(site, file))) {
      console.error(`${path.join(site, file)} is missing: build the web page first (make web)`);
      process.exit(1);
    }
  }
  fs.mkdirSync(work, { recursive: true });
}

// Removes a Chromium profile folder after its browser was closed. Chromium's last helper
// processes may still be writing into it for a while (seconds on a loaded machine): the
// removal is tried for up to 10 s, and a folder left then stays in the test's work folder
// (inside the build tree) with a line that says so, rather than failing a test that passed.
export function removeProfile(folder) {
  try {
    fs.rmSync(folder, { recursive: true, force: true, maxRetries: 50, retryDelay: 200 });
  } catch (error) {
    console.log(`# left the profile folder ${folder}: ${error.code ?? error.message}`);
  }
}

// A package pinned in tests/web/package-lock.json.
export function requirePackage(name) {
  try {
    return createRequire(path.join(here, 'package.json'))(name);
  } catch (error) {
    console.error(`${name} is not installed: run  npm ci --prefix ${here}`);
    process.exit(1);
  }
}

// A TCP port on 127.0.0.1 that nothing listens on just now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// A package of ES modules pinned there.
export async function importPackage(name) {
  try {
    return await import(name);
  } catch (error) {
    console.error(`${name} is not installed: run  npm ci --prefix ${here}`);
    process.exit(1);
  }
}

export function findProgram(names, packageName) {
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(directory, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  console.error(`${names[0]} was not found on PATH (Debian package ${packageName})`);
  process.exit(1);
}

// The runs compare at a fixed scale: index.html?scale=2 against --scale 2.
export const kScale = 2;
export const scaleQuery = `?scale=${kScale}`;

// Canvas pixel of the centre of a pointer unit: x * scale, y * scale (y in display units).
export const unitToPixel = (unit) => unit * kScale + kScale / 2;

// A drag in the units PfMOUSE1 reports; each position gets one pass of the loop.
export const drag = [[200, 250], [240, 262], [280, 274], [320, 286], [360, 298]];

// The pen's radius during the drags: the lesson's first.
const kPenRadius = 3;

// The key script of a drag. The browser console takes one pointer event per pass, so each
// mouse token is followed by the pass ("none") it gets in the browser; with the button held,
// a move also gets a pass for each position the browser inserts on the way from the last
// one, which zukei-pointer-path names.
export function dragScript(points = drag) {
  const lines = [`move ${points[0][0]} ${points[0][1]} none`, 'press none'];
  for (let i = 1; i < points.length; ++i) {
    const between = execFileSync(pointerPath,
      [kPenRadius, ...points[i - 1], ...points[i]].map(String), { encoding: 'utf8' });
    for (const position of between.split('\n').filter((line) => line)) {
      lines.push(`move ${position} none`);
    }
    lines.push(`move ${points[i][0]} ${points[i][1]} none`);
  }
  lines.push('release none');
  return lines;
}

// The headless run of a key script at the test scale (or as a screen of another size,
// ['--size', 'WxH']): its last picture as a data: URL, which a page can load with no
// network (the offline tests) and in any engine.
export function headlessPicture(name, lines, size = ['--scale', String(kScale)]) {
  const keys = path.join(work, `${name}.keys`);
  const png = path.join(work, `${name}-headless.png`);
  fs.writeFileSync(keys, lines.join('\n') + '\n');
  execFileSync(zukei, ['--headless', '--keys', keys, '--png', png, ...size],
    { stdio: 'inherit' });
  return 'data:image/png;base64,' + fs.readFileSync(png).toString('base64');
}

// The comparison allows for a last-bit difference in the maths libraries of the two builds
// moving an edge pixel: a pixel counts as different when a channel differs by more than
// kChannelTolerance, and at most kDifferentPixels such pixels may remain. One missing
// marker circle of the drag (radius 3, about 120 pixels at scale 2) exceeds it.
export const kChannelTolerance = 2;
export const kDifferentPixels = 40;

// Runs in the page: compares the canvas with a picture (a URL), on raw RGBA.
export async function compareCanvas({ reference, tolerance }) {
  const image = new Image();
  image.src = reference;
  await image.decode();
  const copy = document.createElement('canvas');
  copy.width = image.width;
  copy.height = image.height;
  const copyContext = copy.getContext('2d');
  copyContext.drawImage(image, 0, 0);
  const expected = copyContext.getImageData(0, 0, image.width, image.height).data;
  const canvas = document.getElementById('screen');
  const actual = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let different = 0;
  let largest = 0;
  let lit = 0;
  for (let i = 0; i < expected.length && i < actual.length; i += 4) {
    let delta = 0;
    for (let c = 0; c < 3; ++c) delta = Math.max(delta, Math.abs(expected[i + c] - actual[i + c]));
    if (delta > tolerance) ++different;
    largest = Math.max(largest, delta);
    if (actual[i] || actual[i + 1] || actual[i + 2]) ++lit;
  }
  return {
    expectedSize: [image.width, image.height],
    actualSize: [canvas.width, canvas.height],
    different, largest, lit,
  };
}

export function assertSamePicture(result, label) {
  console.log(`${label}: canvas ${result.actualSize.join('x')}, headless ` +
    `${result.expectedSize.join('x')}: ${result.different} pixels differ by more than ` +
    `${kChannelTolerance}, largest difference ${result.largest}`);
  assert.deepEqual(result.actualSize, result.expectedSize, `${label}: picture size`);
  assert.ok(result.lit > 1000, `${label}: the canvas shows a picture`);
  assert.ok(result.different <= kDifferentPixels,
    `${label}: ${result.different} pixels differ (at most ${kDifferentPixels} allowed)`);
}

// Runs in the page: whether the lesson has taken every event the page received and sleeps
// again, so that the canvas shows their result.
export function lessonSettled() {
  return Zukei.status.waiting && Zukei.queueLength() === 0 &&
    Zukei.status.taken === Zukei.status.received;
}

// Runs in the page: the lines of the hidden copy of the texts, as a screen reader gets them.
export function hiddenTextLines() {
  return [...document.getElementById('texts').children]
    .filter((line) => !line.hidden)
    .map((line) => line.textContent);
}
