// Writes SITE/service-worker.js from the template: the list of the files a served page
// loads (every other file but the precompressed copies, which a server sends in their place,
// and wasm-inline.js, which only a page opened from a folder loads), and a version made from
// the names and contents of the files, so that any change to the site gives a new worker,
// which replaces the cache of the old one.
// Usage: node write_service_worker.js TEMPLATE SITE
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const workerName = 'service-worker.js';
const [template, site] = process.argv.slice(2);
if (!template || !site) {
  console.error('usage: node write_service_worker.js TEMPLATE SITE');
  process.exit(2);
}

const isCopy = (name) => /\.(gz|br)$/.test(name);
const folderOnly = 'wasm-inline.js';

const versioned = fs.readdirSync(site, { withFileTypes: true })
  .filter((entry) => entry.name !== workerName && !isCopy(entry.name))
  .map((entry) => {
    if (!entry.isFile()) {
      console.error(`${path.join(site, entry.name)}: the site holds plain files only`);
      process.exit(1);
    }
    return entry.name;
  })
  .sort();

const files = versioned.filter((name) => name !== folderOnly);

const hash = crypto.createHash('sha256');
for (const name of versioned) {
  const data = fs.readFileSync(path.join(site, name));
  hash.update(`${name}\0${data.length}\0`);
  hash.update(data);
}
const version = hash.digest('hex').slice(0, 16);

const text = fs.readFileSync(template, 'utf8');
const filled = text
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("['@FILES@']", JSON.stringify(files));
if (filled.includes('@VERSION@') || filled.includes('@FILES@')) {
  console.error(`${template}: the placeholders were not all replaced`);
  process.exit(1);
}
fs.writeFileSync(path.join(site, workerName), filled);
