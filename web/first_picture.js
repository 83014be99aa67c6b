// Keeps the lesson's first picture for the next start at the same size (index.html shows
// it there until the lesson's own first frame replaces it). Loaded at idle once the service
// worker is ready, after a start whose canvas still holds nothing but the fresh lesson's
// first frame: the frame is encoded as PNG and handed to the worker, which keeps it in its
// version's cache (an update drops it); the page's local storage lists the kept pictures,
// newest first, with the canvas size each was for.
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

  if (!frame || frame.key === null || frame.key !== first.key) return;
  const list = first.keptList().filter(function (entry) { return entry && entry.key !== frame.key; });
  if (first.wasShown) {
    // Shown at this start: it is the newest again.
    const entry = first.keptList().filter(function (e) { return e && e.key === frame.key; })[0];
    if (entry) writeList([entry].concat(list).slice(0, keep));
    return;
  }
  if (!untouched()) return;
  canvas.toBlob(function (blob) {
    if (!blob || !untouched()) return;
    const entry = { key: frame.key, name: nameOf(frame.key), width: frame.width, height: frame.height };
    const kept = [entry].concat(list.filter(function (e) { return e.name !== entry.name; })).slice(0, keep);
    tellWorker({ firstPicture: entry.name, query: location.search, blob: blob, keep: kept.map(function (e) { return e.name; }) })
      .then(function () { writeList(kept); }, function () {});
  }, 'image/png');
})();
