// The page as nginx serves it (docs/web.md's configuration, https): Lighthouse 12 (mobile,
// its default) finds no failing audit, and index.html passes html-validate's recommended
// rules. Both pinned in package-lock.json; Chromium is Debian's.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { chromiumArgs } from './chromium_session.mjs';
import {
  findProgram, importPackage, removeProfile, requirePackage, requireSite, site, work,
} from './harness.mjs';
import { fetchServed, startNginx } from './nginx_server.mjs';

// Chromium with its DevTools port open for Lighthouse; resolves to { port, close() }.
async function startChromium(profile, spki) {
  const executable = findProgram(['chromium', 'chromium-browser'], 'chromium');
  const args = [...chromiumArgs, '--headless', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, `--ignore-certificate-errors-spki-list=${spki}`];
  // Chromium refuses to start as root with its sandbox; no user of the page is root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const child = spawn(executable, [...args, 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const port = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`Chromium opened no DevTools port:\n${text}`)),
      30000);
    child.stderr.on('data', (data) => {
      text += data;
      const match = text.match(/DevTools listening on ws:\/\/127\.0\.0\.1:(\d+)\//);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.once('exit', () => reject(new Error(`Chromium ended:\n${text}`)));
  });
  // A browser that does not end within ten seconds of SIGTERM (seen once on a loaded
  // machine, holding the test until ctest's timeout) is killed.
  const close = async () => {
    child.kill('SIGTERM');
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(() => resolve('late'), 10000); });
    if (await Promise.race([exited, late]) === 'late') child.kill('SIGKILL');
    clearTimeout(timer);
    await exited;
  };
  return { port, close };
}

// Audits that count: those with a score (not informative, manual or not applicable).
const scored = (audit) => audit.score !== null &&
  !['informative', 'manual', 'notApplicable', 'error'].includes(audit.scoreDisplayMode);

// Audits scored by times measured on this shared machine: printed, not asserted (speed is
// the benchmarks' business, bench/web/page_side_by_side.mjs).
const timed = new Set(['first-contentful-paint', 'largest-contentful-paint', 'speed-index',
  'total-blocking-time', 'max-potential-fid', 'interactive', 'bootup-time',
  'mainthread-work-breakdown', 'server-response-time', 'long-tasks']);

test('Lighthouse finds no failing audit and index.html passes html-validate', async () => {
  requireSite();
  const root = path.join(work, 'audited');
  fs.rmSync(root, { recursive: true, force: true });
  fs.cpSync(site, path.join(root, 'zukei'), { recursive: true });
  const server = await startNginx(path.join(work, 'audit'), root, ['zukei']);
  const profile = fs.mkdtempSync(path.join(work, 'lighthouse-profile-'));
  let chromium = null;
  try {
    const address = `${server.url}/zukei/index.html`;

    const { HtmlValidate } = requirePackage('html-validate');
    const validator = new HtmlValidate({ extends: ['html-validate:recommended'] });
    const html = (await fetchServed(address, server.certificate)).body.toString('utf8');
    const report = await validator.validateString(html, 'index.html');
    const messages = report.results.flatMap((result) => result.messages)
      .map((message) => `${message.line}:${message.column} ${message.ruleId}: ${message.message}`);
    console.log('html-validate (recommended) on the served index.html: ' +
      `${messages.length} findings`);
    assert.deepEqual(messages, []);

    chromium = await startChromium(profile, server.spki);
    const { default: lighthouse } = await importPackage('lighthouse');
    // The network and processor slowed in the browser itself (not simulated afterwards), as
    // a tablet on a school's network sees the page: from the loopback at full speed the
    // module can be ready before the browser's first frame, and then the page has no
    // largest contentful paint, which leaves Lighthouse's byte audits unrun.
    const { lhr } = await lighthouse(address, {
      port: chromium.port, output: 'json', logLevel: 'error', throttlingMethod: 'devtools',
    });
    // Left beside the pictures for a look (Lighthouse's viewer reads it).
    fs.writeFileSync(path.join(work, 'lighthouse.json'), JSON.stringify(lhr, null, 1));
    assert.deepEqual(lhr.runtimeError ?? null, null, 'Lighthouse ran');
    for (const [name, category] of Object.entries(lhr.categories)) {
      console.log(`Lighthouse ${lhr.lighthouseVersion} ${name}: ` +
        `${Math.round(category.score * 100)}`);
    }
    const describe = (audit) => `${audit.id} (${audit.score}): ${audit.title}` +
      (audit.displayValue ? ` — ${audit.displayValue}` : '');
    for (const id of timed) {
      const audit = lhr.audits[id];
      if (!audit) continue;
      console.log(`timed: ${describe(audit)}` +
        (audit.errorMessage ? ` ${audit.errorMessage}` : ''));
    }
    const failing = Object.values(lhr.audits)
      .filter((audit) => !timed.has(audit.id) && scored(audit) && audit.score < 0.9)
      .map(describe);
    for (const line of failing) console.log(`failing: ${line}`);
    assert.deepEqual(failing, []);
    // Audits that could not run, listed in docs/web.md: those that read parts of Chromium's
    // trace that this Lighthouse does not find in this Chromium's.
    const broken = Object.values(lhr.audits).filter((audit) => audit.scoreDisplayMode === 'error')
      .map((audit) => `${audit.id}: ${audit.errorMessage}`);
    for (const line of broken) console.log(`did not run: ${line}`);
    assert.ok(broken.every((line) => /frame_sequence/.test(line)), 'the other audits ran');
  } finally {
    await chromium?.close();
    await server.close();
    removeProfile(profile);
  }
});
