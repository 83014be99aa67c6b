// The site folder as a teacher copies it: plain files only, exactly those docs/web.md
// lists; the zip holds the same files; the manifest, the icons and the service worker's
// list agree with them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { repository, requireSite, site } from './harness.mjs';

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
  const listed = execFileSync('cmake', ['-E', 'tar', 'tf', zip], { encoding: 'utf8' })
    .split('\n').filter(Boolean).sort();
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

  const worker = fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8');
  const cached = JSON.parse(worker.match(/^const files = (\[.*\]);$/m)[1]);
  const others = fs.readdirSync(site).filter((name) => name !== 'service-worker.js').sort();
  assert.deepEqual(cached, others, 'the worker caches every other file of the site');
});
