// The site folder as a teacher copies it: plain files only, exactly those docs/web.md
// lists; the zip holds the same files; the manifest, the icons and the service worker's
// list agree with them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { findProgram, repository, requireSite, site } from './harness.mjs';

// The file names in the first column of docs/web.md's table of the site folder.
function documentedFiles() {
  const lines = fs.readFileSync(path.join(repository, 'docs/web.md'), 'utf8').split('\n');
  const start = lines.findIndex((line) => /^\| file in `site\/` \|/.test(line));
  assert.ok(start >= 0, 'docs/web.md has a table headed "| file in `site/` |"');
  const names = [];
  for (const line of lines.slice(start + 2)) {
    if (!line.startsWith('|')) break;
    const firstColumn = line.split('|')[1];
    for (const match of firstColumn.matchAll(/`([^`]+)`/g)) names.push(match[1]);
  }
  return names.sort();
}

// Width and height from a PNG's header.
function pngSize(file) {
  const data = fs.readFileSync(file);
  assert.equal(data.toString('latin1', 1, 4), 'PNG', `${file} is a PNG`);
  return `${data.readUInt32BE(16)}x${data.readUInt32BE(20)}`;
}

test('site/ holds plain files, exactly those docs/web.md lists, and the zip holds the same', () => {
  requireSite();
  const entries = fs.readdirSync(site, { withFileTypes: true });
  const notFiles = entries.filter((entry) => !entry.isFile()).map((entry) => entry.name);
  assert.deepEqual(notFiles, [], 'no links or folders in site/');
  const names = entries.map((entry) => entry.name).sort();
  assert.deepEqual(names, documentedFiles());

  const zip = path.join(site, '..', 'zukei-web.zip');
  const listed = zipEntries(zip).map((entry) => entry.name);
  assert.deepEqual(listed, names, 'zukei-web.zip holds the files of site/');
});

test('the manifest, its icons and the service worker agree with the site', () => {
  requireSite();
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, '図形の証明');
  assert.equal(manifest.short_name, '図形');
  assert.equal(manifest.display, 'fullscreen');
  assert.deepEqual(manifest.display_override, ['fullscreen', 'standalone']);
  assert.equal(manifest.orientation, 'landscape');
  assert.equal(manifest.background_color, '#000000');
  const icons = manifest.icons.map((icon) =>
    [icon.src, icon.sizes, icon.purpose, pngSize(path.join(site, icon.src))]);
  assert.deepEqual(icons, [
    ['icon-192.png', '192x192', 'any', '192x192'],
    ['icon-512.png', '512x512', 'any', '512x512'],
    ['icon-maskable-512.png', '512x512', 'maskable', '512x512'],
  ]);

  // The home-screen icon of an iPad: opaque, since iPadOS fills transparent corners black.
  const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  assert.match(html, /<link rel="apple-touch-icon" href="apple-touch-icon.png">/);
  const identify = findProgram(['identify'], 'imagemagick');
  assert.equal(execFileSync(identify, ['-format', '%[opaque] %wx%h',
    path.join(site, 'apple-touch-icon.png')], { encoding: 'utf8' }).toLowerCase(), 'true 180x180');

  const worker = fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8');
  const cached = JSON.parse(worker.match(/^const files = (\[.*\]);$/m)[1]);
  // Not the worker itself, the copies a server sends in place of files, or the module for
  // pages opened from a folder.
  const loaded = fs.readdirSync(site).filter((name) => name !== 'service-worker.js' &&
    name !== 'wasm-inline.js' && !/\.(gz|br)$/.test(name)).sort();
  assert.deepEqual(cached, loaded, 'the worker caches every file a served page loads');
});

// The entries of a zip's central directory: [{ name, mode, extra, time, date }].
function zipEntries(file) {
  const data = fs.readFileSync(file);
  const entries = [];
  for (let at = data.indexOf('PK\x01\x02'); at >= 0; at = data.indexOf('PK\x01\x02', at + 46)) {
    const nameLength = data.readUInt16LE(at + 28);
    entries.push({
      name: data.toString('utf8', at + 46, at + 46 + nameLength),
      mode: (data.readUInt32LE(at + 38) >>> 16).toString(8),
      extra: data.readUInt16LE(at + 30),
      time: data.readUInt16LE(at + 12),
      date: data.readUInt16LE(at + 14),
    });
  }
  return entries;
}

test('the zip holds plain modes and one date, and the same files give the same zip', () => {
  requireSite();
  const zip = path.join(site, '..', 'zukei-web.zip');
  for (const entry of zipEntries(zip)) {
    assert.deepEqual([entry.mode, entry.extra, entry.time, entry.date], ['100644', 0, 0, 0x21],
      `${entry.name}: mode, extra fields, time and date`);
  }
  for (const name of fs.readdirSync(site)) {
    assert.equal((fs.statSync(path.join(site, name)).mode & 0o777).toString(8), '644', name);
  }

  // The site's files again, made otherwise (executable, written in another order at another
  // time), finished by the build's last steps: the same zip, byte for byte.
  const again = fs.mkdtempSync(path.join(os.tmpdir(), 'zukei-site-'));
  try {
    const names = fs.readdirSync(site).filter((name) => !/\.(gz|br)$/.test(name)).reverse();
    for (const name of names) {
      fs.copyFileSync(path.join(site, name), path.join(again, name));
      fs.chmodSync(path.join(again, name), 0o755);
    }
    const zipAgain = path.join(again, '..', `${path.basename(again)}.zip`);
    const steps = [['compress_site.js', again], ['zip_site.js', again, zipAgain]];
    for (const [script, ...args] of steps) {
      execFileSync(process.execPath, [path.join(repository, 'web', script), ...args]);
    }
    const same = fs.readFileSync(zipAgain).equals(fs.readFileSync(zip));
    fs.rmSync(zipAgain, { force: true });
    assert.ok(same, 'the zip of the same files is byte-identical');
  } finally {
    fs.rmSync(again, { recursive: true, force: true });
  }
});
