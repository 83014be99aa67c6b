// A shape worker: its own instance of zukei.wasm, with a copy of the lesson's display list,
// draws bands of a whole picture for the page (page.js), which shares no memory with it.
// The page gives it the compiled module and the names that the module's imports and the
// exports it needs have in this build. Only the drawing runs here: an import that anything
// else would need stops it with an error, which the page takes as the worker's end.
'use strict';

function zukeiShapeWorker() {
  let calls = null;  // the module's exports it calls
  let memory = null;
  let table = null;
  let tempRet = 0;
  const bytes = function () { return new Uint8Array(memory.buffer); };
  const own = {
    _emscripten_resize_heap: function (requested) {
      const have = memory.buffer.byteLength;
      requested >>>= 0;
      if (requested <= have) return 1;
      try {
        memory.grow(Math.ceil((requested - have) / 65536));
        return 1;
      } catch (error) {
        return 0;
      }
    },
    _emscripten_memcpy_big: function (to, from, count) { bytes().copyWithin(to, from, from + count); },
    _emscripten_get_now: function () { return performance.now(); },
    _getTempRet0: function () { return tempRet; },
    _setTempRet0: function (value) { tempRet = value; },
  };
  function host(name) {
    if (own[name]) return own[name];
    // A call that may throw goes through JavaScript; nothing drawn here throws.
    if (name.startsWith('invoke_')) {
      return function (index, ...rest) { return table.get(index)(...rest); };
    }
    return function () { throw new Error(name + ' is not for a shape worker'); };
  }
  function start(message) {
    const imports = {};
    for (const { module, name, kind } of WebAssembly.Module.imports(message.module)) {
      if (kind !== 'function') continue;
      (imports[module] = imports[module] || {})[name] = host(message.imports[name] || name);
    }
    const exports = new WebAssembly.Instance(message.module, imports).exports;
    const named = message.exports;
    memory = exports[named.memory];
    table = exports[named.table];
    exports[named.ctors]();
    calls = { input: exports[named.input], takeFlat: exports[named.takeFlat], draw: exports[named.draw] };
  }
  // A message's bytes into the module's input: their count.
  function put(buffer) {
    const view = new Uint8Array(buffer);
    const at = calls.input(view.length) >>> 0;
    bytes().set(view, at);
    return view.length;
  }
  self.onmessage = function (event) {
    const message = event.data;
    try {
      if (message.kind === 'start') {
        start(message);
        postMessage({ kind: 'ready' });
      } else if (message.kind === 'flat') {
        if (!calls.takeFlat(put(message.bytes))) throw new Error('not a message of shapes');
      } else if (message.kind === 'draw') {
        const at = calls.draw(put(message.live), message.scale, message.left, message.top,
                              message.right, message.bottom) >>> 0;
        if (!at) throw new Error('the band could not be drawn');
        const size = (message.right - message.left) * (message.bottom - message.top) * 4;
        const pixels = bytes().slice(at, at + size);
        postMessage({ kind: 'band', id: message.id, band: message.band, pixels: pixels.buffer },
                    [pixels.buffer]);
      }
    } catch (error) {
      calls = null;
      postMessage({ kind: 'failed', why: String(error && error.message || error) });
    }
  };
}

// In a worker it runs; in a page opened from a folder, which may start no worker from a
// file, the page makes one from this function's text.
if (typeof WorkerGlobalScope === 'function' && self instanceof WorkerGlobalScope) zukeiShapeWorker();
