// Writes into SITE/index.html the version of what the lesson's first picture is drawn from
// and kept by: every file of the site but the service worker, index.html as written (before
// the version goes in) included, and the worker's template. A kept first picture (index.html, first_picture.js) is shown only to a
// page of the version that kept it.
// Usage: node stamp_picture_version.js SITE WORKER_TEMPLATE
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [site, template] = process.argv.slice(2);
if (!site || !template) {
  console.error('usage: node stamp_picture_version.js SITE WORKER_TEMPLATE');
  process.exit(2);
}
const placeholder = "'@PICTURE_VERSION@'";
const page = path.join(site, 'index.html');
const text = fs.readFileSync(page, 'utf8');
if (text.split(placeholder).length !== 2) {
  console.error(`${page}: expected the placeholder ${placeholder} once`);
  process.exit(1);
}
const hash = crypto.createHash('sha256');
hash.update(fs.readFileSync(template));
const names = fs.readdirSync(site).filter((name) => name !== 'service-worker.js').sort();
for (const name of names) {
  const data = fs.readFileSync(path.join(site, name));
  hash.update(`${name}\0${data.length}\0`);
  hash.update(data);
}
fs.writeFileSync(page, text.replace(placeholder, JSON.stringify(hash.digest('hex').slice(0, 16))));
