// Writes wasm-inline.js: the module's .wasm as base64 inside a script, for a page opened
// from a folder, where the browser refuses to fetch the .wasm file.
// Usage: node embed_wasm.js IN.wasm OUT.js
'use strict';
const fs = require('fs');
const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node embed_wasm.js IN.wasm OUT.js');
  process.exit(2);
}
const base64 = fs.readFileSync(input).toString('base64');
fs.writeFileSync(output,
  '// The module for a page opened from a folder (made from zukei.wasm at build time).\n' +
  'Module.wasmBinary = Uint8Array.from(atob("' + base64 + '"), function (c) {\n' +
  '  return c.charCodeAt(0);\n});\n');
