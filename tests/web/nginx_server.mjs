// Debian's nginx on 127.0.0.1 at a free port, with https from a certificate made for the
// test, serving folders of copies of the site through the configuration docs/web.md gives a
// school's server (taken from the page itself, so the tested configuration is the documented
// one). Everything it writes stays in a scratch folder; it stops with the test.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';

import { findProgram, freePort, repository } from './harness.mjs';

// The fenced block that follows the line "<!-- nginx: NAME -->" in docs/web.md.
export function documentedConfiguration(name) {
  const text = fs.readFileSync(path.join(repository, 'docs/web.md'), 'utf8');
  const marker = `<!-- nginx: ${name} -->`;
  const start = text.indexOf(marker);
  assert.ok(start >= 0, `docs/web.md has the line ${marker}`);
  const block = text.slice(start + marker.length).match(/^\s*```nginx\n([\s\S]*?)\n```/);
  assert.ok(block, `a fenced nginx block follows ${marker} in docs/web.md`);
  return block[1];
}

// A self-signed certificate for 127.0.0.1 and localhost, and the base64 SHA-256 of its
// public key, which Chromium is told to trust (--ignore-certificate-errors-spki-list): that
// certificate alone, so the page is a secure context and its service worker runs.
export function makeCertificate(directory) {
  const openssl = findProgram(['openssl'], 'openssl');
  const key = path.join(directory, 'key.pem');
  const certificate = path.join(directory, 'certificate.pem');
  execFileSync(openssl, ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256',
    '-nodes', '-keyout', key, '-out', certificate, '-days', '2', '-subj', '/CN=localhost',
    '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost'], { stdio: 'ignore' });
  const publicKey = crypto.createPublicKey(fs.readFileSync(certificate))
    .export({ type: 'spki', format: 'der' });
  const spki = crypto.createHash('sha256').update(publicKey).digest('base64');
  return { key, certificate, spki };
}

// One https request, with the test's certificate trusted: { status, headers, body }.
export function fetchServed(url, certificate, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = https.get(url, { ca: fs.readFileSync(certificate), headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks),
      }));
    });
    request.on('error', reject);
    request.setTimeout(10000, () => request.destroy(new Error(`${url}: no answer`)));
  });
}

// Starts nginx on root, each of folders (names under root) served with the documented
// snippet. Resolves to { url, certificate, spki, close() }.
export async function startNginx(work, root, folders) {
  const nginx = findProgram(['nginx'], 'nginx');
  const module = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';
  assert.ok(fs.existsSync(module),
    `${module} is missing (Debian package libnginx-mod-http-brotli-static)`);
  const prefix = path.join(work, 'nginx');
  fs.rmSync(prefix, { recursive: true, force: true });
  fs.mkdirSync(prefix, { recursive: true });
  const { key, certificate, spki } = makeCertificate(prefix);
  const snippet = path.join(prefix, 'zukei.conf');
  fs.writeFileSync(snippet, documentedConfiguration('snippets/zukei.conf') + '\n');
  const locations = folders.map((folder) => `    location /${folder}/ { include ${snippet}; }`);

  // A few tries: another program may take the free port between the look and nginx's start.
  for (let attempt = 0; attempt < 5; ++attempt) {
    const port = await freePort();
    const configuration = path.join(prefix, 'nginx.conf');
    fs.writeFileSync(configuration, [
      `load_module ${module};`,
      // Run by root, nginx would hand its workers to "nobody"; the test's own user serves
      // its own files, as for any other user.
      ...(process.getuid?.() === 0 ? ['user root;'] : []),
      'daemon off;',
      'worker_processes 1;',
      `pid ${prefix}/nginx.pid;`,
      `error_log ${prefix}/error.log warn;`,
      'events { worker_connections 64; }',
      'http {',
      `  access_log ${prefix}/access.log;`,
      ...['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((name) =>
        `  ${name}_temp_path ${prefix}/${name}-temp;`),
      '  server {',
      `    listen 127.0.0.1:${port} ssl http2;`,
      '    server_name localhost;',
      `    ssl_certificate ${certificate};`,
      `    ssl_certificate_key ${key};`,
      `    root ${root};`,
      ...locations,
      '  }',
      '}',
    ].join('\n') + '\n');
    const child = spawn(nginx, ['-p', prefix, '-c', configuration, '-e', `${prefix}/error.log`],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (data) => { stderr += data; });
    const exited = new Promise((resolve) => child.once('exit', resolve));
    const url = `https://127.0.0.1:${port}`;
    const up = await waitForServer(url, certificate, exited);
    if (up) {
      return {
        url, certificate, spki,
        close: async () => {
          child.kill('SIGTERM');
          await exited;
        },
      };
    }
    child.kill('SIGTERM');
    await exited;
    const logFile = `${prefix}/error.log`;
    const log = fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : '';
    if (!/Address already in use/.test(log + stderr)) {
      assert.fail(`nginx did not start:\n${stderr}\n${log}`);
    }
  }
  assert.fail('nginx found no free port in five tries');
}

// True once the server answers, false if nginx exits first; at most ten seconds.
async function waitForServer(url, certificate, exited) {
  let gone = false;
  exited.then(() => { gone = true; });
  for (let tries = 0; tries < 100 && !gone; ++tries) {
    try {
      await fetchServed(url + '/', certificate);
      return true;
    } catch (error) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  return false;
}
