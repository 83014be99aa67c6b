// Writes the precompressed copies a web server may send in place of a file of the site
// (FILE.gz and FILE.br, for nginx's gzip_static and brotli_static), for the files a served
// page loads whose type compresses; sets every file of the site to a plain mode (rw-r--r--),
// whatever the umask or the file it was copied from.
// Usage: node compress_site.js SITE
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const site = process.argv[2];
if (!site || process.argv.length !== 3) {
  console.error('usage: node compress_site.js SITE');
  process.exit(2);
}

const compressible = new Set(['.html', '.css', '.js', '.wasm', '.webmanifest']);
// Loaded only from a folder (file:), where no server sends anything.
const notServed = new Set(['wasm-inline.js']);
const copies = [
  ['.gz', (data) => zlib.gzipSync(data, { level: 9 })],
  ['.br', (data) => zlib.brotliCompressSync(data, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  })],
];

const isCopy = (name) => copies.some(([suffix]) => name.endsWith(suffix));

// Copies of an earlier run go first: they are made again from the files as they are now.
for (const name of fs.readdirSync(site).filter(isCopy)) fs.rmSync(path.join(site, name));

for (const name of fs.readdirSync(site).sort()) {
  const file = path.join(site, name);
  fs.chmodSync(file, 0o644);
  if (!compressible.has(path.extname(name)) || notServed.has(name)) continue;
  const data = fs.readFileSync(file);
  for (const [suffix, compress] of copies) {
    const packed = compress(data);
    // A copy no smaller than the file would only cost the server a look-up.
    if (packed.length >= data.length) continue;
    fs.writeFileSync(file + suffix, packed, { mode: 0o644 });
    fs.chmodSync(file + suffix, 0o644);
  }
}
