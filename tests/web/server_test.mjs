// The site on a school's server: Debian's nginx on loopback with https, configured as
// docs/web.md says, sends the right types, the precompressed copies and the cache rules; an
// update reaches the first launch after it, or a run in use through its note; two folders
// are two apps. audit_test.mjs adds Lighthouse and html-validate on the served page.
//
// node server_test.mjs --site SITE_DIR --zukei ZUKEI_BINARY --pointer-path BINARY --work DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import zlib from 'node:zlib';

import {
  chromiumArgs, collectErrors, waitForPicture, waitForWorker,
} from './chromium_session.mjs';
import {
  findProgram, removeProfile, repository, requirePackage, requireSite, site, work,
} from './harness.mjs';
import { fetchServed, startNginx } from './nginx_server.mjs';

import './audit_test.mjs';

const root = path.join(work, 'served');
const folders = ['zukei', 'zukei-test'];
let server = null;
let browser = null;

// A build of the site in directory: the one built, or, with a label, the same with a
// changed page, finished by the build's own steps (a new worker, new compressed copies).
function putBuild(directory, label = null) {
  fs.rmSync(directory, { recursive: true, force: true });
  fs.cpSync(site, directory, { recursive: true });
  if (label === null) return;
  const page = path.join(directory, 'index.html');
  fs.writeFileSync(page,
    fs.readFileSync(page, 'utf8').replace('</body>', `<!-- build ${label} -->\n</body>`));
  for (const [script, ...args] of [
    ['write_service_worker.js', path.join(repository, 'web/service_worker.js'), directory],
    ['compress_site.js', directory],
  ]) {
    execFileSync(process.execPath, [path.join(repository, 'web', script), ...args]);
  }
}

before(async () => {
  requireSite();
  fs.rmSync(root, { recursive: true, force: true });
  for (const folder of folders) putBuild(path.join(root, folder));
  server = await startNginx(work, root, folders);
  const { chromium } = requirePackage('playwright-core');
  browser = await chromium.launch({
    executablePath: findProgram(['chromium', 'chromium-browser'], 'chromium'),
    headless: true,
    args: [...chromiumArgs, `--ignore-certificate-errors-spki-list=${server.spki}`],
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('nginx sends each file with its type, its precompressed copy, the cache rule and isolation', async () => {
  const cases = [
    // file, Accept-Encoding, Content-Type, Content-Encoding
    ['zukei.wasm', 'br, gzip', 'application/wasm', 'br'],
    ['zukei.wasm', 'gzip', 'application/wasm', 'gzip'],
    ['zukei.wasm', '', 'application/wasm', undefined],
    ['index.html', 'gzip, deflate, br', 'text/html; charset=utf-8', 'br'],
    ['page.js', 'gzip', 'text/javascript; charset=utf-8', 'gzip'],
    ['zukei.js', '', 'text/javascript; charset=utf-8', undefined],
    ['style.css', 'br', 'text/css; charset=utf-8', 'br'],
    ['manifest.webmanifest', 'br', 'application/manifest+json; charset=utf-8', 'br'],
    ['service-worker.js', 'br', 'text/javascript; charset=utf-8', 'br'],
    ['icon-192.png', 'br, gzip', 'image/png', undefined],
    ['zukei-threads.wasm', 'br, gzip', 'application/wasm', 'br'],
    ['zukei-threads.js', 'gzip', 'text/javascript; charset=utf-8', 'gzip'],
    ['zukei-threads.worker.js', '', 'text/javascript; charset=utf-8', undefined],
  ];
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
  for (const [file, encodings, type, encoding] of cases) {
    const label = `${file} (Accept-Encoding: ${encodings || 'none'})`;
    const url = `${server.url}/zukei/${file}`;
    const answer = await fetchServed(url, server.certificate, { 'Accept-Encoding': encodings });
    assert.equal(answer.status, 200, label);
    assert.equal(answer.headers['content-type'], type, label);
    assert.equal(answer.headers['content-encoding'], encoding, label);
    assert.equal(answer.headers['cache-control'], 'no-cache', label);
    assert.equal(answer.headers['cross-origin-opener-policy'], 'same-origin', label);
    assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp', label);
    if (!file.endsWith('.png')) assert.equal(answer.headers.vary, 'Accept-Encoding', label);
    const body = encoding ? decode[encoding](answer.body) : answer.body;
    assert.ok(body.equals(fs.readFileSync(path.join(site, file))), `${label}: the file's bytes`);

    // Asked again with the file's tag: "not modified", nothing sent.
    const again = await fetchServed(url, server.certificate,
      { 'Accept-Encoding': encodings, 'If-None-Match': answer.headers.etag });
    assert.equal(again.status, 304, `${label} again`);
  }
  const folder = await fetchServed(`${server.url}/zukei/`, server.certificate);
  assert.equal(folder.status, 200, 'the folder gives its index.html');
  assert.equal(folder.headers['content-type'], 'text/html; charset=utf-8');
});

// The build a page shows, from the label its index.html carries (null: the one built).
async function buildShown(page) {
  await waitForPicture(page);
  return page.evaluate(() => {
    for (const node of document.body.childNodes) {
      const match = node.nodeType === Node.COMMENT_NODE && node.data.match(/^ build (\S+) $/);
      if (match) return match[1];
    }
    return null;
  });
}

async function waitForBuild(page, label) {
  await page.waitForFunction((wanted) => [...document.body.childNodes].some((node) =>
    node.nodeType === Node.COMMENT_NODE && node.data === ` build ${wanted} `), label,
  { timeout: 30000 });
  assert.equal(await buildShown(page), label);
}

// Has the page's worker look for a new one now, as a navigation would.
async function lookForUpdate(page) {
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
}

const noteShown = (page) => page.evaluate(() => !document.getElementById('update').hidden);

test('an update reaches the next launch, a run in use by its note, the end by もう一度', async () => {
  const live = path.join(root, 'zukei');
  const address = `${server.url}/zukei/index.html`;
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    // The first visit installs the worker of the build on the server.
    putBuild(live, 'one');
    const errors = [];
    const open = async () => {
      const page = await context.newPage();
      const pageErrors = collectErrors(page);
      errors.push(pageErrors);
      return page;
    };
    let page = await open();
    await page.goto(address);
    assert.equal(await buildShown(page), 'one');
    // Served cross-origin isolated, the page runs the threaded module.
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    assert.equal(await page.evaluate(() => Zukei.status.module), 'zukei-threads');
    await waitForWorker(page);
    await page.close();

    // The server is updated; the next launch comes from the cache, with the old build,
    // and turns into the new one before anyone touches it.
    putBuild(live, 'two');
    page = await open();
    await page.goto(address);
    await waitForBuild(page, 'two');
    assert.equal(await noteShown(page), false);

    // A run in use: after a key the next update waits behind the note, and the run goes on.
    await page.keyboard.press('d');
    putBuild(live, 'three');
    await page.evaluate(() => { window.sameDocument = true; });
    await lookForUpdate(page);
    await page.waitForFunction(() => !document.getElementById('update').hidden);
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'no reload');
    assert.equal(await buildShown(page), 'two');
    await page.click('#update-now');
    await waitForBuild(page, 'three');
    assert.equal(await noteShown(page), false);

    // After the end ("1"), もう一度 brings the update that arrived meanwhile.
    await page.keyboard.press('d');
    await page.keyboard.press('1');
    await page.waitForFunction(() => Zukei.status.ended);
    putBuild(live, 'four');
    const changed = page.evaluate(() => new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    }));
    await lookForUpdate(page);
    await changed;
    assert.equal(await page.evaluate(() => Zukei.status.ended), true, 'still the end page');
    assert.equal(await noteShown(page), false);
    await page.click('#again');
    await waitForBuild(page, 'four');
    assert.deepEqual(errors.flat(), []);
  } finally {
    await context.close();
    putBuild(live);
  }
});

test('two folders of one server are two apps, each installable', async () => {
  const { chromium } = requirePackage('playwright-core');
  const ids = [];
  for (const folder of folders) {
    // An incognito context is never installable: a profile of its own.
    const profile = fs.mkdtempSync(path.join(work, 'profile-'));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: findProgram(['chromium', 'chromium-browser'], 'chromium'),
      headless: true,
      args: [...chromiumArgs, `--ignore-certificate-errors-spki-list=${server.spki}`],
    });
    try {
      const page = await context.newPage();
      await page.goto(`${server.url}/${folder}/index.html`);
      await waitForPicture(page);
      await waitForWorker(page);
      const client = await context.newCDPSession(page);
      const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], folder);
      const { appId } = await client.send('Page.getAppId');
      ids.push(appId);
    } finally {
      await context.close();
      removeProfile(profile);
    }
  }
  assert.deepEqual(ids, folders.map((folder) => `${server.url}/${folder}/index.html`));
});
