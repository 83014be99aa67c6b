// Writes the site's files into one zip, at its top, so that unpacking it gives the folder's
// contents. The same files give the same zip, byte for byte: names in sorted order, one
// fixed date, plain modes (rw-r--r--), no owner or extra fields.
// Usage: node zip_site.js SITE ZIP
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [site, zipFile] = process.argv.slice(2);
if (!site || !zipFile || process.argv.length !== 4) {
  console.error('usage: node zip_site.js SITE ZIP');
  process.exit(2);
}

const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(data) {
  let c = 0xffffffff;
  for (const byte of data) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const kDosTime = 0;  // 00:00:00
const kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the first date a zip can hold
const kMadeByUnix = (3 << 8) | 20;
const kNeeded = 20;
const kUtf8Names = 0x0800;
const kPlainFile = (0o100644 << 16) >>> 0;

const locals = [];
const centrals = [];
let offset = 0;
for (const name of fs.readdirSync(site).sort()) {
  const file = path.join(site, name);
  if (!fs.lstatSync(file).isFile()) {
    console.error(`${file}: the site holds plain files only`);
    process.exit(1);
  }
  const data = fs.readFileSync(file);
  const deflated = zlib.deflateRawSync(data, { level: 9 });
  const stored = deflated.length >= data.length;
  const body = stored ? data : deflated;
  const nameBytes = Buffer.from(name, 'utf8');
  const crc = crc32(data);

  // The fields the local header and the central directory's entry share, from `at` on.
  const common = (header, at) => {
    header.writeUInt16LE(kNeeded, at);
    header.writeUInt16LE(kUtf8Names, at + 2);
    header.writeUInt16LE(stored ? 0 : 8, at + 4);
    header.writeUInt16LE(kDosTime, at + 6);
    header.writeUInt16LE(kDosDate, at + 8);
    header.writeUInt32LE(crc, at + 10);
    header.writeUInt32LE(body.length, at + 14);
    header.writeUInt32LE(data.length, at + 18);
    header.writeUInt16LE(nameBytes.length, at + 22);
    // then the extra field's length: none
  };
  const local = Buffer.alloc(30);
  local.writeUInt32LE(0x04034b50, 0);
  common(local, 4);
  locals.push(local, nameBytes, body);

  const central = Buffer.alloc(46);
  central.writeUInt32LE(0x02014b50, 0);
  central.writeUInt16LE(kMadeByUnix, 4);
  common(central, 6);
  // extra field, comment, disk number, internal attributes: none
  central.writeUInt32LE(kPlainFile, 38);
  central.writeUInt32LE(offset, 42);
  centrals.push(central, nameBytes);

  offset += local.length + nameBytes.length + body.length;
}

const directory = Buffer.concat(centrals);
const end = Buffer.alloc(22);
end.writeUInt32LE(0x06054b50, 0);
end.writeUInt16LE(centrals.length / 2, 8);
end.writeUInt16LE(centrals.length / 2, 10);
end.writeUInt32LE(directory.length, 12);
end.writeUInt32LE(offset, 16);
fs.writeFileSync(zipFile, Buffer.concat([...locals, directory, end]));
