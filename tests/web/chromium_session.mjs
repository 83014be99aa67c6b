// Debian's Chromium driven by the pinned playwright-core, and the site served on 127.0.0.1
// (cross-origin isolated with --isolated), started once for all the Chromium tests of a run
// and ended after them.
import path from 'node:path';
import { after } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  assertSamePicture, compareCanvas, drag, findProgram, isolated, isolationHeaders, kChannelTolerance,
  lessonSettled, requirePackage, requireSite, site, unitToPixel,
} from './harness.mjs';
import { startServer } from './static_server.mjs';

export const chromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--force-color-profile=srgb'];

let started = null;

// Resolves to { browser, server, chromium, executablePath }.
export function chromiumSession() {
  if (!started) {
    started = (async () => {
      requireSite();
      const { chromium } = requirePackage('playwright-core');
      const executablePath = findProgram(['chromium', 'chromium-browser'], 'chromium');
      const server = await startServer(site, isolated ? { headers: isolationHeaders } : {});
      const browser = await chromium.launch({ executablePath, headless: true, args: chromiumArgs });
      return { browser, server, chromium, executablePath };
    })();
  }
  return started;
}

after(async () => {
  if (!started) return;
  const { browser, server } = await started;
  await browser.close();
  await server.close();
});

// Collects a page's console errors and uncaught exceptions.
export function collectErrors(page) {
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  return errors;
}

// A page of the site in a new context, once the lesson shows its first picture.
// { initScript } runs before the page's own scripts; { fromFolder } opens the site's
// index.html from its folder (file:) instead of the server.
export async function openPage(query = '', viewport = { width: 1400, height: 1000 },
  deviceScaleFactor = 1, { initScript = null, fromFolder = false } = {}) {
  const { browser, server } = await chromiumSession();
  const context = await browser.newContext({ viewport, deviceScaleFactor });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.goto(fromFolder ? `${pathToFileURL(path.join(site, 'index.html')).href}${query}`
    : `${server.url}/index.html${query}`);
  await waitForPicture(page);
  return { page, errors, context };
}

export async function waitForPicture(page) {
  await page.waitForFunction(() => Zukei.status.firstPictureMs !== null &&
    document.body.classList.contains('running'));
}

// Resolves once a service worker controls the page (its cache filled: a worker is ready
// only once its install has cached the site).
export async function waitForWorker(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (navigator.serviceWorker.controller) return;
    await new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    });
  });
}

export async function settle(page) {
  await page.waitForFunction(lessonSettled);
}

// The mouse drags the pen along drag (the lesson's units) on the canvas, the page settled
// after each step, as dragScript writes it for a headless run.
export async function dragOnPage(page) {
  const box = await page.locator('#screen').boundingBox();
  const at = ([x, y]) => [box.x + unitToPixel(x), box.y + unitToPixel(y)];
  await page.mouse.move(...at(drag[0]));
  await settle(page);
  await page.mouse.down();
  await settle(page);
  for (const point of drag.slice(1)) {
    await page.mouse.move(...at(point));
    await settle(page);
  }
  await page.mouse.up();
  await settle(page);
}

// Asserts that the page's canvas shows the picture of a headless run.
export async function assertCanvasIs(page, reference, label) {
  assertSamePicture(
    await page.evaluate(compareCanvas, { reference, tolerance: kChannelTolerance }), label);
}
