// The key bar in the web page, on a touch screen in Debian's Chromium: taps on its buttons
// and a finger drawing on the picture give the same canvas as a headless run of the same
// touches, pixel for pixel, on a 16:9 and a 4:3 page; a held ▶ turns the figure and stops
// when the finger lifts; the handle and F2 put the bar away and bring it back; 保存
// downloads the board, also on a page smaller than the smallest picture; 全画面 goes to full
// screen and back; 終了 asks once; 戻す and 進む (and Ctrl+Z, Ctrl+Y) undo and redo as the
// headless run's undo and redo do.
//
// node key_bar_test.mjs --site SITE_DIR --zukei ZUKEI --places ZUKEI_KEY_BAR_PLACES
//   --pointer-path ZUKEI_POINTER_PATH --work DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startServer } from './static_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function option(name) {
  const index = process.argv.indexOf(name);
  if (index < 0 || index + 1 >= process.argv.length) {
    console.error('usage: node key_bar_test.mjs --site DIR --zukei BINARY --places BINARY ' +
      `--pointer-path BINARY --work DIR (missing ${name})`);
    process.exit(2);
  }
  return path.resolve(process.argv[index + 1]);
}

const site = option('--site');
const zukei = option('--zukei');
const placesTool = option('--places');
const pointerPath = option('--pointer-path');
const work = option('--work');

function loadPlaywright() {
  try {
    return createRequire(path.join(here, 'package.json'))('playwright-core');
  } catch (error) {
    console.error(`playwright-core is not installed: run  npm ci --prefix ${here}`);
    process.exit(1);
  }
}

function findChromium() {
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(directory, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  console.error('Chromium was not found on PATH (Debian package chromium)');
  process.exit(1);
}

// Where the bar puts the picture and its buttons on a page of this size.
function places(width, height, side) {
  const lines = execFileSync(placesTool, [String(width), String(height), '1', ...(side ? [side] : [])],
    { encoding: 'utf8' });
  const result = { buttons: [] };
  for (const line of lines.trim().split('\n')) {
    const words = line.split(' ');
    if (words[0] === 'picture') {
      const [x, y, w, h, scale] = words.slice(1).map(Number);
      result.picture = { x, y, width: w, height: h, scale };
    } else if (words[0] === 'handle') {
      result.handle = { x: Number(words[1]), y: Number(words[2]) };
    } else if (words[0] === 'button') {
      result.buttons.push({ label: words[2], key: words[3], x: Number(words[4]), y: Number(words[5]) });
    }
  }
  return result;
}

function button(layout, label, key) {
  const found = layout.buttons.find((b) => b.label === label && (!key || b.key === key));
  assert.ok(found, `no button ${label}`);
  return found;
}

let browser;
let server;

// A picture as a data: URL, which the page loads without asking the server.
function dataUrl(file) {
  return 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
}

before(async () => {
  for (const file of ['index.html', 'zukei.js', 'zukei.wasm', 'page.js']) {
    if (!fs.existsSync(path.join(site, file))) {
      console.error(`${path.join(site, file)} is missing: build the web page first (make web)`);
      process.exit(1);
    }
  }
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  server = await startServer(site);
  const { chromium } = loadPlaywright();
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--force-color-profile=srgb'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// A page on a touch screen of the given size, one device pixel to a CSS pixel, and what it
// takes to drive it: taps, a finger held or drawn, the headless script of the same steps.
class TouchPage {
  // fineMainPointer: a desktop with a touch screen, whose main pointer is its mouse.
  // side: the edge the page is expected to put the bar on (as zukei --key-bar-side).
  static async open(width, height, { fineMainPointer = false, side = '', context = null } = {}) {
    context = context || await browser.newContext({
      viewport: { width, height }, deviceScaleFactor: 1, hasTouch: true, acceptDownloads: true,
    });
    if (fineMainPointer) {
      await context.addInitScript(() => {
        const original = window.matchMedia.bind(window);
        window.matchMedia = (query) => query === '(pointer: coarse)'
          ? { matches: false, media: query, addEventListener() {}, removeEventListener() {} }
          : original(query);
      });
    }
    const page = await context.newPage();
    const touch = new TouchPage(context, page, width, height, side);
    page.on('console', (message) => {
      if (message.type() === 'error') touch.errors.push(message.text());
    });
    page.on('pageerror', (error) => touch.errors.push(String(error)));
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => Zukei.status.firstPictureMs !== null);
    touch.cdp = await context.newCDPSession(page);
    return touch;
  }

  constructor(context, page, width, height, side) {
    this.context = context;
    this.page = page;
    this.width = width;
    this.height = height;
    this.side = side;
    this.layout = places(width, height, side);
    this.errors = [];
    this.steps = [];  // { button: [label, key] } or { token: '...' }
  }

  // Waits until the lesson has taken every event the page received and sleeps again.
  async settle() {
    await this.page.waitForFunction(() => Zukei.status.waiting && Zukei.queueLength() === 0 &&
      Zukei.status.taken === Zukei.status.received);
  }

  async finger(type, x, y) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
    });
  }

  // Several contacts at once, each { id, x, y, radius }: the ones still down after the
  // event (a contact's radius is half its width and height in CSS pixels).
  async contacts(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(({ id, x, y, radius = 1 }) => ({ id, x, y, radiusX: radius, radiusY: radius })),
    });
  }

  async tap(x, y) {
    await this.finger('touchStart', x, y);
    await this.finger('touchEnd', x, y);
    await this.settle();
  }

  async press(label, key) {
    const { x, y } = button(this.layout, label, key);
    await this.tap(x + 0.5, y + 0.5);
    this.steps.push({ button: [label, key] });
  }

  async pressHandle() {
    await this.tap(this.layout.handle.x + 0.5, this.layout.handle.y + 0.5);
    this.steps.push({ handle: true });
  }

  // The page pixel at the middle of a unit of the picture.
  pixel(x, y) {
    const p = this.layout.picture;
    return [p.x + (x + 0.5) * p.scale, p.y + (y + 0.5) * p.scale];
  }

  // The pen drawn through points of the picture (its units), one pass of the loop each. The
  // page also hands the lesson the positions on the way between two with the finger down,
  // for a pen of the radius given; the script names them (zukei-pointer-path).
  async draw(radius, ...points) {
    await this.finger('touchStart', ...this.pixel(...points[0]));
    await this.settle();
    this.steps.push({ token: `move ${points[0][0]} ${points[0][1]} none press none` });
    for (let i = 1; i < points.length; ++i) {
      await this.finger('touchMove', ...this.pixel(...points[i]));
      await this.settle();
      this.strokeSteps(radius, points[i - 1], points[i]);
    }
    await this.finger('touchEnd', 0, 0);
    await this.settle();
    this.steps.push({ token: 'release none' });
  }

  // The script's steps for the pen moving on with the finger down from one point to the next:
  // the positions the page puts on the way, then the point.
  strokeSteps(radius, [fromX, fromY], [x, y]) {
    const between = execFileSync(pointerPath,
      [String(radius), String(fromX), String(fromY), String(x), String(y)], { encoding: 'utf8' });
    for (const line of between.split('\n').filter((l) => l.trim() !== '')) {
      this.steps.push({ token: `move ${line.trim()} none` });
    }
    this.steps.push({ token: `move ${x} ${y} none` });
  }

  // One pass of the lesson's loop that draws nothing: the mouse moves onto the picture. Any
  // event gives a pass, and a pass prints the help lines again (in the hint's colour once
  // the hint was shown), so the page and the script make one before a comparison.
  async pass() {
    await this.page.mouse.move(...this.pixel(5, 5));
    await this.settle();
    this.steps.push({ token: 'move 5 5 none' });
  }

  // The headless key script of the steps at this page's size.
  script() {
    return this.steps.map((step) => {
      if (step.token) return step.token;
      const at = step.handle ? this.layout.handle : button(this.layout, ...step.button);
      return `touch ${at.x} ${at.y} lift`;
    }).join('\n') + '\n';
  }

  // The canvas as a PNG file, and how many of its pixels differ from the headless screen of
  // the same steps.
  async compare(name, { crop } = {}) {
    const keys = path.join(work, `${name}.keys`);
    const expected = path.join(work, `${name}.expected.png`);
    fs.writeFileSync(keys, this.script());
    execFileSync(zukei, ['--headless', '--key-bar', '--size', `${this.width}x${this.height}`,
      ...(this.side ? ['--key-bar-side', this.side] : []), '--keys', keys, '--png', expected],
    { stdio: 'inherit' });
    const result = await this.page.evaluate(async ({ reference, crop }) => {
      const image = new Image();
      image.src = reference;
      await image.decode();
      const canvas = document.getElementById('screen');
      const width = crop ? crop.width : image.width;
      const height = crop ? crop.height : image.height;
      const copy = new OffscreenCanvas(width, height);
      const copyContext = copy.getContext('2d');
      copyContext.drawImage(image, crop ? -crop.x : 0, crop ? -crop.y : 0);
      const expected = copyContext.getImageData(0, 0, width, height).data;
      const actual = crop
        ? await (async () => {
          const saved = new Image();
          saved.src = crop.saved;
          await saved.decode();
          const other = new OffscreenCanvas(saved.width, saved.height).getContext('2d');
          other.drawImage(saved, 0, 0);
          return { data: other.getImageData(0, 0, saved.width, saved.height).data, size: [saved.width, saved.height] };
        })()
        : { data: canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data,
          size: [canvas.width, canvas.height] };
      let different = 0;
      for (let i = 0; i < expected.length && i < actual.data.length; i += 4) {
        for (let c = 0; c < 3; ++c) {
          if (expected[i + c] !== actual.data[i + c]) {
            ++different;
            break;
          }
        }
      }
      return { expectedSize: [width, height], actualSize: actual.size, different };
    }, { reference: dataUrl(expected), crop });
    if (!crop) await this.page.locator('#screen').screenshot({ path: path.join(work, `${name}.page.png`) });
    console.log(`${name}: ${result.actualSize.join('x')} against ${result.expectedSize.join('x')}, ` +
      `${result.different} pixels differ`);
    assert.deepEqual(result.actualSize, result.expectedSize, `${name}: sizes`);
    return result.different;
  }

  // Before the first step: the bar is up from the start where the main pointer is coarse,
  // else the first touch brings it up and does nothing else.
  async bringUpTheBar() {
    const coarse = await this.page.evaluate(() => matchMedia('(pointer: coarse)').matches);
    if (!coarse) {
      const [x, y] = this.pixel(300, 300);
      await this.tap(x, y);
      // It gave the lesson's loop its passes, but nothing for the pen to draw.
      this.steps.push({ token: 'none' });
    }
    return coarse;
  }
}

for (const [width, height] of [[1280, 720], [1024, 768]]) {
  test(`on a ${width} x ${height} touch screen the bar's presses draw what the headless run draws`,
    async () => {
      const touch = await TouchPage.open(width, height);
      const coarse = await touch.bringUpTheBar();
      console.log(`(pointer: coarse) ${coarse ? 'matches: the bar was up from the start' : 'does not match: the first touch brought the bar up'}`);
      await touch.pass();
      assert.equal(await touch.compare(`${width}x${height}-start`), 0);
      await touch.press('▶');
      await touch.press('▶');
      await touch.press('線分');
      await touch.press('合同', '61');
      await touch.press('▲');
      await touch.draw(3, [100, 300], [140, 320], [180, 330], [220, 325]);
      await touch.press('大');
      await touch.press('色');
      await touch.draw(4, [400, 250], [420, 260], [440, 280]);
      await touch.press('ヒント');
      await touch.pass();
      assert.equal(await touch.compare(`${width}x${height}-pressed`), 0);

      // The handle puts the bar away; F2 brings it back.
      await touch.pressHandle();
      await touch.pass();
      assert.equal(await touch.compare(`${width}x${height}-hidden`), 0);
      await touch.page.keyboard.press('F2');
      await touch.settle();
      touch.steps.push({ handle: true });
      await touch.pass();
      assert.equal(await touch.compare(`${width}x${height}-back`), 0);
      assert.deepEqual(touch.errors, []);
      await touch.context.close();
    });
}

test('戻す and 進む, tapped and as Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, undo and redo as headless',
  async () => {
    const touch = await TouchPage.open(1280, 720);
    await touch.bringUpTheBar();
    await touch.press('▶');
    await touch.press('線分');
    await touch.draw(3, [100, 300], [140, 320], [180, 330]);
    await touch.press('色');
    await touch.press('戻す');
    await touch.press('戻す');
    await touch.pass();
    assert.equal(await touch.compare('undo-tapped'), 0);
    await touch.press('進む');
    await touch.pass();
    assert.equal(await touch.compare('redo-tapped'), 0);
    for (const [keys, token] of [['Control+z', 'undo'], ['Control+z', 'undo'], ['Control+y', 'redo'],
      ['Control+Shift+Z', 'redo']]) {
      await touch.page.keyboard.press(keys);
      await touch.settle();
      touch.steps.push({ token });
    }
    await touch.pass();
    assert.equal(await touch.compare('undo-redo-keys'), 0);
    await touch.page.keyboard.press('Control+z');
    await touch.settle();
    touch.steps.push({ token: 'undo' });
    await touch.pass();
    assert.equal(await touch.compare('undo-key'), 0);
    assert.deepEqual(touch.errors, []);
    await touch.context.close();
  });

test('開く, tapped, opens the file picker; the key script chosen gives the headless board',
  async () => {
    const touch = await TouchPage.open(1280, 720);
    await touch.bringUpTheBar();
    await touch.press('▶');
    const script = path.join(work, 'opened-by-tap.keys');
    fs.writeFileSync(script, 'left left d\nmove 100 300 press move 140 320 release\n');
    const chooser = touch.page.waitForEvent('filechooser');
    await touch.press('開く');
    await (await chooser).setFiles(script);
    await touch.page.waitForFunction(() => Zukei.status.opened > 0);
    await touch.settle();
    // The board opened in place of the one shown: the script's alone.
    touch.steps = [{ token: fs.readFileSync(script, 'utf8') }];
    await touch.pass();
    assert.equal(await touch.compare('opened-by-tap'), 0);
    assert.deepEqual(touch.errors, []);
    await touch.context.close();
  });

test('where the main pointer is fine, the first touch brings up the bar and draws nothing',
  async () => {
    const touch = await TouchPage.open(1280, 720, { fineMainPointer: true });
    const before = await touch.page.evaluate(() => document.getElementById('screen').width);
    assert.equal(before, 1280, 'the canvas fills the page');
    assert.equal(await touch.bringUpTheBar(), false);
    await touch.pass();
    assert.equal(await touch.compare('first-touch'), 0);
    await touch.press('▶');
    await touch.pass();
    assert.equal(await touch.compare('first-touch-then-a-press'), 0);
    assert.deepEqual(touch.errors, []);
    await touch.context.close();
  });

test('a held ▶ turns the figure while held and stops when the finger lifts', async () => {
  const touch = await TouchPage.open(1280, 720);
  await touch.bringUpTheBar();
  const right = button(touch.layout, '▶');
  await touch.finger('touchStart', right.x + 0.5, right.y + 0.5);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await touch.finger('touchEnd', 0, 0);
  await touch.settle();
  const takenAtLift = await touch.page.evaluate(() => Zukei.status.taken);
  await new Promise((resolve) => setTimeout(resolve, 500));
  await touch.settle();
  assert.equal(await touch.page.evaluate(() => Zukei.status.taken), takenAtLift,
    'nothing more after the lift');
  await touch.pass();
  const before = touch.steps.slice();
  let turns = null;
  for (let n = 4; n <= 20 && turns === null; ++n) {
    touch.steps = [{ token: Array(n).fill('right').join(' ') }, ...before];
    if (await touch.compare(`held-${n}`) === 0) turns = n;
  }
  console.log(`held ▶ for 1 s: ${turns} turns`);
  assert.ok(turns !== null, 'the canvas matched no number of turns from 4 to 20');
  assert.ok(turns >= 8 && turns <= 13, `a held ▶ for 1 s gave ${turns} turns (about 11 expected)`);
  assert.deepEqual(touch.errors, []);
  await touch.context.close();
});

// A page smaller than the smallest picture: the bar's buttons lie on it, 保存 and Ctrl+S each
// download the board at the smallest scale (160 x 111), and the lesson goes on.
for (const [width, height] of [[150, 100], [50, 20]]) {
  test(`on a ${width} x ${height} page 保存 and Ctrl+S download the board and the lesson goes on`,
    async () => {
      const touch = await TouchPage.open(width, height);
      await touch.bringUpTheBar();
      for (const b of touch.layout.buttons) {
        assert.ok(b.x >= 0 && b.x < width && b.y >= 0 && b.y < height,
          `${b.label} at ${b.x}, ${b.y} lies off the page`);
      }
      const downloads = [];
      for (const save of [() => touch.press('保存'), () => touch.page.keyboard.press('Control+s')]) {
        const download = touch.page.waitForEvent('download');
        await save();
        await touch.settle();
        downloads.push(await download);
      }
      for (const [i, saved] of downloads.entries()) {
        assert.match(saved.suggestedFilename(), /^zukei-\d{8}-\d{6}\.png$/);
        const file = path.join(work, `tiny-${width}x${height}-${i}.png`);
        await saved.saveAs(file);
        const header = fs.readFileSync(file);
        assert.deepEqual([header.readUInt32BE(16), header.readUInt32BE(20)], [160, 111]);
      }
      const taken = await touch.page.evaluate(() => Zukei.status.taken);
      await touch.press('線分');
      assert.ok(await touch.page.evaluate(() => Zukei.status.taken) > taken, 'the lesson took 線分');
      assert.equal(await touch.page.evaluate(() => Zukei.status.failed), false);
      assert.deepEqual(touch.errors, []);
      await touch.context.close();
    });
}

test('保存 downloads the board; 全画面 goes to full screen and back; 終了 asks once', async () => {
  const touch = await TouchPage.open(1024, 768);
  await touch.bringUpTheBar();
  await touch.press('▶');
  await touch.draw(3, [200, 300], [230, 310]);
  const download = touch.page.waitForEvent('download');
  await touch.press('保存');
  const saved = await download;
  assert.match(saved.suggestedFilename(), /^zukei-\d{8}-\d{6}\.png$/);
  const file = path.join(work, 'saved.png');
  await saved.saveAs(file);
  const p = touch.layout.picture;
  assert.equal(await touch.compare('saved', {
    crop: { x: p.x, y: p.y, width: p.width, height: p.height, saved: dataUrl(file) },
  }), 0, 'the downloaded board is the picture as the headless run draws it');

  await touch.press('全画面');
  await touch.page.waitForFunction(() => document.fullscreenElement !== null);
  await touch.settle();
  const layoutBefore = touch.layout;
  touch.layout = places(...await touch.page.evaluate(() => [innerWidth, innerHeight]));
  await touch.press('全画面');
  await touch.page.waitForFunction(() => document.fullscreenElement === null);
  touch.layout = layoutBefore;

  await touch.press('終了');
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(await touch.page.evaluate(() => Zukei.status.ended), false,
    'one press of 終了 must not end the lesson');
  // The second press ends the lesson: the page shows its end, and nothing waits for input.
  const quit = button(touch.layout, '終了');
  await touch.finger('touchStart', quit.x + 0.5, quit.y + 0.5);
  await touch.finger('touchEnd', 0, 0);
  await touch.page.locator('#ended').waitFor({ state: 'visible' });
  assert.deepEqual(touch.errors, []);
  await touch.context.close();
});

// The classroom's outputs: the bar shows in each section which buttons act there and what
// is on, a tap on a dimmed one shows the note, and every picture is the headless one of
// the same touches. A 4K touch board has the bar along its bottom, within reach.
const classroomOutputs = [
  { name: 'ipad', width: 1180, height: 820 },
  { name: 'ipad-portrait', width: 820, height: 1180 },
  { name: 'chromebook', width: 1366, height: 768 },
  { name: '4k-board', width: 3840, height: 2160, side: 'bottom' },
  { name: 'projector', width: 1024, height: 768 },
];
for (const output of classroomOutputs) {
  test(`${output.name} (${output.width} x ${output.height}): live buttons, state and notes as headless`,
    async () => {
      const touch = await TouchPage.open(output.width, output.height, { side: output.side });
      assert.equal(await touch.bringUpTheBar(), true);
      await touch.press('線分');
      await touch.press('合同', '61');
      await touch.press('色');
      await touch.press('大');
      await touch.pass();
      assert.equal(await touch.compare(`${output.name}-problem1`), 0);
      if (output.side === 'bottom') {
        for (const b of touch.layout.buttons) assert.ok(b.y >= output.height / 2, `${b.label} within reach`);
      }
      await touch.press('＋');
      await touch.press('ヒント');  // dimmed here: the note, no key
      assert.equal(await touch.compare(`${output.name}-transition-note`), 0);
      await touch.press('▲');  // live: takes the note away
      await touch.pass();
      assert.equal(await touch.compare(`${output.name}-transition`), 0);
      for (let step = 0; step < 30; ++step) await touch.press('＋');
      await touch.press('合同', '73');  // dimmed in the second problem
      await touch.press('▶');
      await touch.pass();
      assert.equal(await touch.compare(`${output.name}-problem2`), 0);
      assert.deepEqual(touch.errors, []);
      await touch.context.close();
    });
}

// A resting palm is nobody's: the finger beside it draws its stroke, as if the palm were not
// there; a second finger while one draws is left alone too.
test('a palm resting on the screen, and a second finger, leave no mark', async () => {
  const touch = await TouchPage.open(1280, 720);
  await touch.bringUpTheBar();
  const [palmX, palmY] = touch.pixel(320, 330);
  const palm = { id: 7, x: palmX, y: palmY, radius: 80 };
  await touch.contacts('touchStart', [palm]);
  await touch.settle();
  const finger = (x, y) => ({ id: 8, x: touch.pixel(x, y)[0], y: touch.pixel(x, y)[1], radius: 4 });
  const stroke = [[100, 300], [140, 320], [180, 330]];
  await touch.contacts('touchStart', [palm, finger(...stroke[0])]);
  await touch.settle();
  touch.steps.push({ token: `move ${stroke[0][0]} ${stroke[0][1]} none press none` });
  for (let i = 1; i < stroke.length; ++i) {
    await touch.contacts('touchMove', [palm, finger(...stroke[i])]);
    await touch.settle();
    touch.strokeSteps(3, stroke[i - 1], stroke[i]);
  }
  // A second finger lands and moves while the first still draws.
  const other = (x, y) => ({ id: 9, x: touch.pixel(x, y)[0], y: touch.pixel(x, y)[1], radius: 4 });
  await touch.contacts('touchStart', [palm, finger(...stroke[2]), other(500, 200)]);
  await touch.contacts('touchMove', [palm, finger(...stroke[2]), other(530, 220)]);
  await touch.settle();
  await touch.contacts('touchEnd', [palm, other(530, 220)]);
  await touch.settle();
  touch.steps.push({ token: 'release none' });
  await touch.contacts('touchEnd', [palm]);
  await touch.contacts('touchEnd', []);
  await touch.settle();
  await touch.pass();
  assert.equal(await touch.compare('palm-and-second-finger'), 0);
  assert.deepEqual(touch.errors, []);
  await touch.context.close();
});

// The bar dragged by its handle to the left edge is there again after a reload.
test('the bar dragged to another edge stays there after a reload', async () => {
  const touch = await TouchPage.open(1280, 720);
  await touch.bringUpTheBar();
  const { x, y } = touch.layout.handle;
  await touch.contacts('touchStart', [{ id: 1, x: x + 0.5, y: y + 0.5 }]);
  await touch.contacts('touchMove', [{ id: 1, x: 600, y: 400 }]);
  await touch.contacts('touchMove', [{ id: 1, x: 4, y: 400 }]);
  await touch.contacts('touchEnd', []);
  await touch.settle();
  assert.equal(await touch.page.evaluate(() => localStorage.getItem('zukei.keyBarSide')), 'left');
  await touch.page.close();
  const again = await TouchPage.open(1280, 720, { side: 'left', context: touch.context });
  await again.pass();
  assert.equal(await again.compare('moved-left-after-reload'), 0);
  assert.deepEqual(again.errors, []);
  await touch.context.close();
});
