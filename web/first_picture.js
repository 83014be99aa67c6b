// Keeps the lesson's first picture for the next start at the same size (index.html shows
// it there until the lesson's own first frame replaces it). Loaded at idle once the service
// worker is ready, after a start whose canvas still holds nothing but the fresh lesson's
// first frame: the frame's parts that are not black are encoded as one PNG (a byte a pixel
// where that is lossless) and handed to the worker, which keeps it in its version's cache
// (an update drops it); the page's local storage lists the kept pictures, newest first, with
// the canvas size each was for and where its parts go.
'use strict';

(function () {
  const keep = 4;
  const first = ZukeiFirstPicture;
  const frame = first.firstFrame;
  const canvas = document.getElementById('screen');
  const status = Zukei.status;

  // The canvas still holds the first frame of a fresh run, drawn from the inputs the start
  // read: nothing taken in, nothing drawn since, no new size.
  function untouched() {
    return frame && frame.key !== null && frame.key === first.key &&
      first.fingerprint() === frame.key && status.lastPictureAt === frame.at &&
      status.received === 0 && status.runs === 1 && !status.ended && !status.failed &&
      canvas.width === frame.width && canvas.height === frame.height;
  }

  // A short name from the fingerprint (FNV-1a); the list holds the whole fingerprint.
  function nameOf(key) {
    let hash = 0x811c9dc5;
    for (let i = 0; i < key.length; ++i) {
      hash ^= key.charCodeAt(i);
      hash = Math.imul(hash, 0x01000193) >>> 0;
    }
    return 'first-picture-' + hash.toString(16).padStart(8, '0') + '.png';
  }

  // The parts of a picture that are not black, as rectangles [x, y, width, height]: bands of
  // rows cut where at least `gap` black rows lie between, each band cut likewise where black
  // columns lie between, and each piece cut down to the rows and columns it uses. Shown over
  // black at their places they are the picture, pixel for pixel; the next start decodes and
  // draws only them, which in a new renderer is most of what its first frame costs.
  const gap = 16;
  function runs(length, used) {
    const found = [];
    for (let i = 0; i < length; ++i) {
      if (!used(i)) continue;
      const last = found[found.length - 1];
      if (last && i - last[1] <= gap) last[1] = i + 1;
      else found.push([i, i + 1]);
    }
    return found;
  }
  function partsOf(pixels, width, height) {
    const lit = (x, y) => {
      const i = (y * width + x) * 4;
      return (pixels[i] | pixels[i + 1] | pixels[i + 2]) !== 0;
    };
    const rowLit = (y, from, to) => {
      for (let x = from; x < to; ++x) if (lit(x, y)) return true;
      return false;
    };
    const columnLit = (x, from, to) => {
      for (let y = from; y < to; ++y) if (lit(x, y)) return true;
      return false;
    };
    const parts = [];
    for (const [top, bottom] of runs(height, (y) => rowLit(y, 0, width))) {
      for (const [left, right] of runs(width, (x) => columnLit(x, top, bottom))) {
        const rows = runs(bottom - top, (y) => rowLit(top + y, left, right));
        const y0 = top + rows[0][0];
        parts.push([left, y0, right - left, top + rows[rows.length - 1][1] - y0]);
      }
    }
    return parts;
  }

  // CRC-32 of PNG chunks.
  const crcTable = new Int32Array(256).map(function (zero, n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  function chunk(type, data) {
    const bytes = new Uint8Array(12 + data.length);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) bytes[4 + i] = type.charCodeAt(i);
    bytes.set(data, 8);
    let crc = -1;
    for (let i = 4; i < 8 + data.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 255] ^ (crc >>> 8);
    view.setUint32(8 + data.length, ~crc >>> 0);
    return bytes;
  }

  // Opaque RGBA pixels as an 8-bit PNG: grey where every pixel is grey, else indexed where
  // there are at most 256 colours (a byte a pixel, a third of RGB or less); null otherwise.
  function compactPng(pixels, width, height) {
    if (typeof CompressionStream !== 'function') return null;
    // Each row a filter byte (none: the quickest to decode) and a byte a pixel.
    const rows = new Uint8Array((width + 1) * height);
    const colours = new Map();
    let grey = true;
    for (let y = 0, i = 0, o = 0; y < height; ++y) {
      rows[o++] = 0;
      for (let x = 0; x < width; ++x, i += 4) {
        const colour = pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2];
        let index = colours.get(colour);
        if (index === undefined) {
          if (colours.size === 256) return null;
          index = colours.size;
          colours.set(colour, index);
        }
        grey = grey && pixels[i] === pixels[i + 1] && pixels[i] === pixels[i + 2];
        rows[o++] = index;
      }
    }
    const header = new Uint8Array(13);
    new DataView(header.buffer).setUint32(0, width);
    new DataView(header.buffer).setUint32(4, height);
    header[8] = 8;
    header[9] = grey ? 0 : 3;
    const palette = new Uint8Array(colours.size * 3);
    for (const [colour, index] of colours) palette.set([colour >> 16, colour >> 8 & 255, colour & 255], index * 3);
    if (grey) {
      // The pixel's value in place of its index.
      const value = new Uint8Array(256);
      for (const [colour, index] of colours) value[index] = colour & 255;
      for (let y = 0, o = 0; y < height; ++y) {
        ++o;
        for (let x = 0; x < width; ++x, ++o) rows[o] = value[rows[o]];
      }
    }
    const deflated = new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Response(deflated).arrayBuffer().then(function (data) {
      return new Blob([new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
        ...(grey ? [] : [chunk('PLTE', palette)]), chunk('IDAT', new Uint8Array(data)),
        chunk('IEND', new Uint8Array(0))], { type: 'image/png' });
    });
  }

  // The canvas's picture kept as its parts (partsOf) one below the other in one PNG, as wide
  // as the widest: { parts, blob }, or null for a picture with no part that is not black.
  function encode() {
    const { width, height } = canvas;
    const pixels = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let parts = partsOf(pixels, width, height);
    if (parts.length === 0) return Promise.resolve(null);
    // Many small parts: one around them all instead (index.html takes at most 256).
    if (parts.length > 64) {
      const left = Math.min(...parts.map((part) => part[0]));
      const top = Math.min(...parts.map((part) => part[1]));
      const right = Math.max(...parts.map((part) => part[0] + part[2]));
      const bottom = Math.max(...parts.map((part) => part[1] + part[3]));
      parts = [[left, top, right - left, bottom - top]];
    }
    const spriteWidth = Math.max(...parts.map((part) => part[2]));
    const spriteHeight = parts.reduce((sum, part) => sum + part[3], 0);
    const sprite = new Uint8ClampedArray(spriteWidth * spriteHeight * 4);
    for (let i = 3; i < sprite.length; i += 4) sprite[i] = 255;
    let row = 0;
    for (const [x, y, w, h] of parts) {
      for (let line = 0; line < h; ++line, ++row) {
        const from = ((y + line) * width + x) * 4;
        sprite.set(pixels.subarray(from, from + w * 4), row * spriteWidth * 4);
      }
    }
    const compact = compactPng(sprite, spriteWidth, spriteHeight);
    const blob = compact || new Promise(function (resolve) {
      const copy = document.createElement('canvas');
      copy.width = spriteWidth;
      copy.height = spriteHeight;
      copy.getContext('2d', { alpha: false }).putImageData(new ImageData(sprite, spriteWidth, spriteHeight), 0, 0);
      copy.toBlob(resolve, 'image/png');
    });
    return blob.then(function (png) { return png && { parts: parts, blob: png }; });
  }

  function writeList(list) {
    try {
      localStorage.setItem(first.listKey, JSON.stringify(list));
      return true;
    } catch (error) {
      return false;
    }
  }

  function tellWorker(message, transfer) {
    return navigator.serviceWorker.ready.then(function (registration) {
      if (!registration.active) throw new Error('no active worker');
      return new Promise(function (resolve, reject) {
        const channel = new MessageChannel();
        channel.port1.onmessage = function (event) {
          if (event.data === true) resolve();
          else reject(new Error('the worker kept no picture'));
        };
        registration.active.postMessage(message, [channel.port2, ...(transfer || [])]);
      });
    });
  }

  // The next start in this window, a reload, finds the renderer as this page leaves it. One
  // that has drawn no such picture yet gives the picture's tiles and its decoded image new
  // memory, and there its first frame's raster and decode took 7 to 9 ms longer (17 tiles in
  // 5 ms against 1, the image in 4.5 against 1), long enough to miss the page's newest
  // surface, so that the picture showed only with the lesson's frame (docs/web.md, "A
  // reload's new surface"). So once kept, the picture is drawn here once over the canvas,
  // the same pixels, at an opacity that changes none (a thousandth: under half a level of
  // 255), until two frames after its decode.
  function drawOnce(entry, png) {
    // Not on a first visit (a page from the server): there it would be one more image of the
    // page's load as audits of that load see it (Lighthouse counts it as a PNG to convert).
    if (document.visibilityState !== 'visible' || !first.fromWorker) return;
    // From the PNG in hand: no request (nor a resource of the page) for it.
    const source = URL.createObjectURL(png);
    const box = first.pictureOf(Object.assign({}, entry, { name: source }));
    const place = canvas.getBoundingClientRect();
    Object.assign(box.style, { position: 'fixed', left: place.left + 'px', top: place.top + 'px',
      opacity: '0.001', pointerEvents: 'none' });
    const gone = function () { box.remove(); URL.revokeObjectURL(source); };
    document.body.appendChild(box);
    box.querySelector('img').decode().then(function () {
      requestAnimationFrame(function () { requestAnimationFrame(gone); });
    }, gone);
    setTimeout(gone, 1000);
  }

  if (!frame || frame.key === null || frame.key !== first.key) return;
  const list = first.keptList().filter(function (entry) { return entry && entry.key !== frame.key; });
  if (first.wasShown) {
    // Shown at this start: it is the newest again.
    const entry = first.keptList().filter(function (e) { return e && e.key === frame.key; })[0];
    if (entry) writeList([entry].concat(list).slice(0, keep));
    return;
  }
  if (!untouched()) return;
  encode().then(function (picture) {
    if (!picture || !untouched()) return;
    const entry = { key: frame.key, name: nameOf(frame.key), width: frame.width, height: frame.height,
      parts: picture.parts };
    const kept = [entry].concat(list.filter(function (e) { return e.name !== entry.name; })).slice(0, keep);
    tellWorker({ firstPicture: entry.name, query: location.search, blob: picture.blob, keep: kept.map(function (e) { return e.name; }) })
      .then(function () { if (writeList(kept)) drawOnce(entry, picture.blob); }, function () {});
  }, function () {});
})();
