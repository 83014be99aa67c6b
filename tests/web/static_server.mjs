// A static file server on 127.0.0.1 at a free port, for the browser tests: a site folder,
// which a test may swap for another (a second build) while the server runs.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Resolves to { url, setRoot(dir), requests(), close() }; requests() counts the requests
// served so far. headers: more headers for every answer; types: other Content-Types by file
// extension (a server that does not know .wasm).
export function startServer(root, { headers = {}, types: otherTypes = {} } = {}) {
  const typeOf = (file) => ({ ...types, ...otherTypes })[path.extname(file)] ||
    'application/octet-stream';
  let served = 0;
  const server = http.createServer((request, response) => {
    ++served;
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': typeOf(file),
        'Cache-Control': 'no-store',
        ...headers,
      });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        setRoot: (directory) => { root = directory; },
        requests: () => served,
        close: () => new Promise((done) => {
          server.closeAllConnections?.();
          server.close(done);
        }),
      });
    });
  });
}
