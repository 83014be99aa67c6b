// A TCP relay on loopback between pages and their broker's WebSocket port, as a school's
// Wi-Fi stands between a tablet and the server. A test cuts the link and restores it:
// 'drop' closes every connection and refuses new ones (the tablet left the network),
// 'hold' keeps the connections open but carries nothing either way (the radio went quiet),
// and what was held goes on at the restore. It counts the bytes it carries each way.
import net from 'node:net';

// Resolves to { port, ws, bytes: { up, down }, cut(mode), restore(), close() }; up is from
// the pages to the broker, down from the broker to the pages.
export function startLinkCutter(brokerPort) {
  const pairs = new Set();
  const bytes = { up: 0, down: 0 };
  let state = 'open';

  // One way of a connection: counted, and held back while the link is held.
  const carry = (from, to, way, pair) => {
    from.on('data', (chunk) => {
      if (state === 'hold') {
        pair.held.push([to, chunk, way]);
        return;
      }
      bytes[way] += chunk.length;
      to.write(chunk);
    });
  };

  const server = net.createServer((device) => {
    if (state === 'drop') {
      device.destroy();
      return;
    }
    const broker = net.connect(brokerPort, '127.0.0.1');
    const pair = { device, broker, held: [] };
    pairs.add(pair);
    const end = () => {
      device.destroy();
      broker.destroy();
      pairs.delete(pair);
    };
    for (const socket of [device, broker]) {
      socket.setNoDelay(true);
      socket.on('error', end);
      socket.on('close', end);
    }
    carry(device, broker, 'up', pair);
    carry(broker, device, 'down', pair);
  });

  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        port,
        ws: `ws://127.0.0.1:${port}`,
        bytes,
        cut(mode) {
          state = mode;
          if (mode !== 'drop') return;
          for (const { device, broker } of pairs) {
            device.destroy();
            broker.destroy();
          }
          pairs.clear();
        },
        restore() {
          state = 'open';
          for (const pair of pairs) {
            for (const [to, chunk, way] of pair.held.splice(0)) {
              bytes[way] += chunk.length;
              to.write(chunk);
            }
          }
        },
        close() {
          this.cut('drop');
          return new Promise((done) => server.close(done));
        },
      });
    });
  });
}
