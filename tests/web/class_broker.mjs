// A class broker for the pages' tests and benchmarks: set up with scripts/class-broker in a
// temporary folder of its own, on loopback ports that were free, and stopped and removed by
// whoever started it.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function untilAccepts(port, broker) {
  for (;;) {
    assert.equal(broker.exitCode, null, 'the broker ended at its start');
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// A value of a credentials file (NAME=VALUE lines).
export function credential(file, key) {
  const line = fs.readFileSync(file, 'utf8').split('\n').find((entry) => entry.startsWith(`${key}=`));
  return line.slice(key.length + 1);
}

// Resolves to { dir, port, ws, wsPort, teacher, pupil (the credentials files), restart(),
// stop() }:
// restart stops the broker as an administrator does (SIGTERM) and starts it again on its
// ports, its stored rooms kept.
export async function startClassBroker(script) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zukei-class-pages-'));
  const dir = path.join(folder, 'broker');
  const port = await freePort();
  const wsPort = await freePort();
  execFileSync(script, ['init', dir, '--host', '127.0.0.1', '--port', String(port),
    '--ws-port', String(wsPort), '--name', 'pages'], { stdio: 'pipe' });
  let broker = null;
  const stop = () => {
    if (broker && broker.exitCode === null) broker.kill('SIGKILL');
    fs.rmSync(folder, { recursive: true, force: true });
  };
  const start = async () => {
    broker = spawn(script, ['start', dir], { stdio: 'ignore' });
    await untilAccepts(port, broker);
    await untilAccepts(wsPort, broker);
  };
  const restart = async () => {
    const ended = new Promise((resolve) => broker.once('exit', resolve));
    broker.kill('SIGTERM');
    await ended;
    await start();
  };
  try {
    await start();
  } catch (error) {
    stop();
    throw error;
  }
  return {
    dir, port, ws: `ws://127.0.0.1:${wsPort}`, wsPort, restart, stop,
    teacher: path.join(dir, 'teacher.credentials'), pupil: path.join(dir, 'pupil.credentials'),
  };
}

// Runs in a page with class-link.js loaded: publishes to a subject with the given
// credentials through the page's own clients; gives the error's text, '' when the broker
// took it.
export async function publishFromPage({ ws, user, password, subject, text }) {
  const { wsconnect, jetstream } = ZukeiClass.clients;
  // The teacher's replies come under an inbox prefix only the teacher may read.
  const inboxPrefix = user === 'teacher' ? '_ZUKEI_TEACHER' : '_INBOX';
  const connection = await wsconnect({ servers: ws, user, pass: password, inboxPrefix });
  try {
    await jetstream(connection).publish(subject, new TextEncoder().encode(text), { timeout: 2000 });
    return '';
  } catch (error) {
    return String(error && error.message);
  } finally {
    await connection.close();
  }
}
