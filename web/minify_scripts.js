// Minifies scripts of the site in place with terser (Debian's node-terser), keeping their
// behaviour: names at the top level stay (page.js's Zukei and Module are read by zukei.js and
// by the tests), and comments go.
// Usage: node minify_scripts.js FILE...
'use strict';
const fs = require('fs');

let terser;
try {
  terser = require('terser');
} catch (error) {
  console.error('minify_scripts.js needs terser (Debian package node-terser)');
  process.exit(1);
}

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node minify_scripts.js FILE...');
  process.exit(2);
}

(async () => {
  for (const file of files) {
    const result = await terser.minify(fs.readFileSync(file, 'utf8'), {
      ecma: 2020,
      compress: { passes: 2 },
      mangle: true,
      toplevel: false,
      format: { comments: false },
    });
    fs.writeFileSync(file, result.code + '\n');
  }
})().catch((error) => {
  console.error(`minify_scripts.js: ${error.message || error}`);
  process.exit(1);
});
