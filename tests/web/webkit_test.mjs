// The web build in WebKit, the engine of iPad Safari: Debian's WebKitWebDriver drives its
// MiniBrowser under Xvfb, through the pinned selenium-webdriver. The start picture, a few
// keys, a pen stroke (pointerType "pen") and the page opened from a folder each give the
// picture of a headless run of the same keys.
//
// node webkit_test.mjs --site SITE_DIR --zukei ZUKEI_BINARY --work SCRATCH_DIR
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  assertSamePicture, compareCanvas, dragScript, findProgram, freePort, headlessPicture,
  kChannelTolerance, lessonSettled, requirePackage, requireSite, scaleQuery, site,
  unitToPixel, work,
} from './harness.mjs';
import { startServer } from './static_server.mjs';

// The pen's stroke, in pointer units.
const stroke = [[180, 300], [220, 310], [260, 320], [300, 330], [340, 340]];

function findMiniBrowser() {
  for (const directory of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']) {
    if (!fs.existsSync(directory)) continue;
    for (const name of fs.readdirSync(directory).filter((entry) => entry.startsWith('webkit2gtk-'))) {
      const candidate = path.join(directory, name, 'MiniBrowser');
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  console.error('WebKitGTK\'s MiniBrowser was not found (Debian package webkit2gtk-driver)');
  process.exit(1);
}

// Starts a program and ends it (by its own process id) when the test ends, also when it
// ends early.
const children = [];
function endChildren() {
  for (const child of children.reverse()) {
    if (child.exitCode === null) child.kill();
  }
  children.length = 0;
}
process.on('exit', endChildren);
function startChild(program, args, options = {}) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  children.push(child);
  let output = '';
  child.stdout.on('data', (data) => { output += data; });
  child.stderr.on('data', (data) => { output += data; });
  child.output = () => output;
  return child;
}

// Xvfb on a display it picks itself (-displayfd), so runs in parallel do not collide.
async function startXvfb() {
  const xvfb = startChild(findProgram(['Xvfb'], 'xvfb'),
    ['-displayfd', '1', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp']);
  const display = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdout.on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(':' + text.trim());
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${xvfb.output()}`)));
  });
  return display;
}

async function waitForDriver(url, driverProcess) {
  for (let tries = 0; tries < 100; ++tries) {
    if (driverProcess.exitCode !== null) {
      throw new Error(`WebKitWebDriver ended: ${driverProcess.output()}`);
    }
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch (error) {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`WebKitWebDriver did not answer at ${url}`);
}

let driver;
let server;
let webdriver;
let input;  // its pointer devices

before(async () => {
  requireSite();
  webdriver = requirePackage('selenium-webdriver');
  input = requirePackage('selenium-webdriver/lib/input');
  const driverProgram = findProgram(['WebKitWebDriver'], 'webkit2gtk-driver');
  const miniBrowser = findMiniBrowser();
  const display = await startXvfb();
  const port = await freePort();
  const driverProcess = startChild(driverProgram, [`--port=${port}`, '--host=127.0.0.1'],
    { env: { ...process.env, DISPLAY: display } });
  const url = `http://127.0.0.1:${port}`;
  await waitForDriver(url, driverProcess);

  server = await startServer(site);
  const capabilities = new webdriver.Capabilities();
  capabilities.set('browserName', 'MiniBrowser');
  capabilities.set('webkitgtk:browserOptions', { binary: miniBrowser, args: ['--automation'] });
  driver = await new webdriver.Builder().usingServer(url).withCapabilities(capabilities).build();
  // Room for the picture at scale 2 (1280 x 890) in the page.
  await driver.manage().window().setRect({ width: 1500, height: 1100 });
});

after(async () => {
  if (driver) await driver.quit().catch(() => {});
  if (server) await server.close();
  endChildren();
});

async function until(condition, what) {
  for (let tries = 0; tries < 200; ++tries) {
    if (await driver.executeScript(`return (${condition})()`)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function open(url) {
  await driver.get(url);
  await until(() => window.Zukei && Zukei.status.firstPictureMs !== null &&
    document.body.classList.contains('running'), 'the first picture');
  await settle();
}

const settle = () => until(lessonSettled, 'the lesson to take its input');

async function assertCanvasIs(reference, label) {
  const result = await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     (${compareCanvas})(arguments[0]).then(done, (error) => done({ error: String(error) }));`,
    { reference, tolerance: kChannelTolerance });
  assert.equal(result.error, undefined, `${label}: ${result.error}`);
  try {
    assertSamePicture(result, `WebKit, ${label}`);
  } catch (error) {
    // The canvas as WebKit drew it, kept beside the headless picture for a look.
    const drawn = await driver.executeScript(
      "return document.getElementById('screen').toDataURL('image/png')");
    const file = path.join(work, `webkit-${label.replace(/[^a-z0-9]+/gi, '-')}.png`);
    fs.writeFileSync(file, Buffer.from(drawn.split(',')[1], 'base64'));
    console.log(`# WebKit's canvas kept as ${file}`);
    throw error;
  }
}

async function pageErrors() {
  return driver.executeScript('return Zukei.status.failed');
}

test('the start picture and a few keys as in the headless run', async () => {
  const start = headlessPicture('start', []);
  const keys = headlessPicture('webkit-keys', ['right d a up']);
  await open(`${server.url}/index.html${scaleQuery}`);
  await assertCanvasIs(start, 'start');
  const { Key } = webdriver;
  for (const key of [Key.ARROW_RIGHT, 'd', 'a', Key.ARROW_UP]) {
    await driver.actions().sendKeys(key).perform();
    await settle();
  }
  await assertCanvasIs(keys, 'keys');
  assert.equal(await pageErrors(), false);
});

test('a pen stroke is whole, as the headless drag', async () => {
  const picture = headlessPicture('webkit-pen', dragScript(stroke));
  await open(`${server.url}/index.html${scaleQuery}`);
  await driver.executeScript(() => {
    window.seenPointerTypes = new Set();
    document.getElementById('screen').addEventListener('pointerdown', (event) => {
      window.seenPointerTypes.add(event.pointerType);
    });
  });
  const box = await driver.executeScript(() => {
    const rectangle = document.getElementById('screen').getBoundingClientRect();
    return { x: rectangle.left, y: rectangle.top };
  });
  const at = ([x, y]) => ({
    x: Math.round(box.x + unitToPixel(x)), y: Math.round(box.y + unitToPixel(y)), duration: 0,
  });
  const pen = new input.Pointer('pen', input.Pointer.Type.PEN);
  const step = async (action) => {
    await driver.actions().insert(pen, action).perform();
    await settle();
  };
  await step(pen.move(at(stroke[0])));
  await step(pen.press(webdriver.Button.LEFT, 1, 1, 0.5));
  for (const point of stroke.slice(1)) await step(pen.move({ ...at(point), pressure: 0.5 }));
  await step(pen.release());
  await driver.actions().clear();
  assert.deepEqual(await driver.executeScript(() => [...window.seenPointerTypes]), ['pen']);
  await assertCanvasIs(picture, 'pen stroke');
  assert.equal(await pageErrors(), false);
});

test('from a folder (file:) the page draws and answers keys as from a server', async () => {
  const start = headlessPicture('start', []);
  const segments = headlessPicture('segments', ['d']);
  await open(pathToFileURL(path.join(site, 'index.html')).href + scaleQuery);
  await assertCanvasIs(start, 'file: start');
  await driver.actions().sendKeys('d').perform();
  await settle();
  await assertCanvasIs(segments, 'file: d');
  assert.equal(await pageErrors(), false);
});
