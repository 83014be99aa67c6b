// The page around the lesson. Keys and pointer events wait in a queue until the console
// takes them; the console sleeps in Zukei.wait until one arrives; the picture it composes
// is put on the canvas as it is, pixel for pixel. Loaded before zukei.js, which picks up
// the Module object defined here.
'use strict';

var Zukei = (function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const keyInput = document.getElementById('keys');
  const textRows = document.getElementById('texts');
  const againButton = document.getElementById('again');
  const picker = document.getElementById('open-file');
  const playOffer = document.getElementById('play-opened');
  const noteLine = document.getElementById('note');

  // The arrow keys as the lesson reads them: the characters 28 to 31.
  const arrowTexts = {
    ArrowRight: '\x1c', ArrowLeft: '\x1d', ArrowUp: '\x1e', ArrowDown: '\x1f',
  };

  // A typed character goes to the lesson as it is: the console folds full-width forms from
  // an input method to ASCII with the same table as the window console.
  function keyFor(character) {
    return [...character].length === 1 ? character : null;
  }

  // Events wait here only until the console next takes them, which it does whenever it has
  // control back (after a sleep or a brief yield); its own queue keeps them for the lesson,
  // with its limit and its rule for merging.
  const queue = [];
  let wakeSleeper = null;
  // What the page shows of the run; a test reads it to know when the lesson has caught up.
  const status = {
    waiting: false, firstPictureMs: null, ended: false, failed: false, received: 0, taken: 0,
    runs: 1, wakeUps: 0, opened: 0, note: '',
    module: '', threads: 0,  // the module loaded; the threads the threaded one was given
    lastPictureAt: 0,  // when a picture last went on the canvas, on the machine's clock (ms)
  };

  function wake() {
    if (wakeSleeper) wakeSleeper();
  }

  function pushKey(text, repeat) {
    ++status.received;
    queue.push({ key: text, repeat: !!repeat });
    wake();
  }

  // What only the console's key bar and the page do: F2 shows and hides the bar, Ctrl+S
  // saves the board, Ctrl+O chooses one to open, Ctrl+Z and Ctrl+Y undo and redo, Page Down
  // and Page Up play an opened board step by step; a file to open or play comes by name.
  function pushCommand(command, name) {
    ++status.received;
    queue.push({ command: command, name: name });
    wake();
  }

  // Opening a board: a PNG that zukei saved or a key script, chosen with 開く (Ctrl+O) or
  // dropped on the page. The page holds the file's bytes under a name of its own until the
  // console takes them; the console reads and checks them, and says over the picture why a
  // file does not open. A file larger than a key script may be is not read at all.
  const maxFileBytes = 64 * 1024 * 1024;
  let held = null;        // { name, bytes (null: unread), tooLarge, file, command }
  let files = 0;
  let lastOpened = null;  // the file that opened last, for はじめから順に見せる
  let pickOnLift = false;
  let opening = null;     // the file the console took, until it says whether it opened

  function holdFile(file, command) {
    if (status.ended || status.failed || !file) return;
    hideOffer();
    const entry = {
      name: 'file-' + (++files), bytes: null, tooLarge: file.size > maxFileBytes, file: file,
      command: command,
    };
    held = entry;
    const give = function () {
      if (held === entry) pushCommand(command, entry.name);
    };
    if (entry.tooLarge) {
      give();
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      entry.bytes = new Uint8Array(buffer);
      give();
    }, give);  // unread: the console says it could not be read
  }

  // The console asked for a file (開く, Ctrl+O). A file picker opens only on the user's own
  // action: at once while the press or key that asked still counts as one (a mouse's press,
  // a key), else at the lift of the finger that pressed 開く.
  function chooseBoard() {
    if (status.ended || status.failed) return false;
    const activation = navigator.userActivation;
    if (!activation || activation.isActive) {
      picker.click();
    } else {
      pickOnLift = true;
    }
    return true;
  }
  function pickIfAsked() {
    if (!pickOnLift) return;
    pickOnLift = false;
    picker.click();
  }
  picker.addEventListener('change', function () {
    const file = picker.files && picker.files[0];
    picker.value = '';
    keyInput.focus({ preventScroll: true });
    holdFile(file, 'open');
  });

  // A file dragged onto the page opens as 開く's would; nothing else dropped is taken.
  function carriesFiles(event) {
    return !!(event.dataTransfer && [...event.dataTransfer.types].indexOf('Files') >= 0);
  }
  window.addEventListener('dragover', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = status.ended || status.failed ? 'none' : 'copy';
  });
  window.addEventListener('drop', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    holdFile(event.dataTransfer.files[0], 'open');
  });

  // Right after a board opened, as saved, one more choice: play it from its start instead,
  // step by step with 次へ and 前へ (Page Down, Page Up). It goes at the next action.
  // Every key hides it: the element is touched only when it shows (setting the attribute
  // again costs the key a style change).
  function hideOffer() {
    if (!playOffer.hidden) playOffer.hidden = true;
  }
  playOffer.addEventListener('click', function () {
    hideOffer();
    keyInput.focus({ preventScroll: true });
    if (lastOpened) holdFile(lastOpened, 'play');
  });

  function pushPointer(event, buttons, change) {
    const box = canvas.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return;
    const item = {
      x: (event.clientX - box.left) / box.width,
      y: (event.clientY - box.top) / box.height,
      buttons: buttons,
      change: change,  // 'press' or 'lift' of the left button, or 'move'
      // A finger: the first one brings up the key bar. A pen draws at once, as a mouse does.
      touch: event.pointerType === 'touch',
    };
    ++status.received;
    queue.push(item);
    wake();
  }

  // One key per character of a text that arrived as text, not as key events.
  function pushText(text) {
    if (status.ended || status.failed) return;
    for (const character of text || '') {
      // Line breaks and other controls are no keys of the lesson (Enter is none either).
      if (character < ' ') continue;
      const key = keyFor(character);
      if (key) pushKey(key);
    }
  }

  // The character of the last keydown taken, until its key goes up: a keyboard that sends
  // the character as an input event as well has typed it once, not twice.
  let keydownEcho = null;

  // Keys: the arrows by their key, typed characters by their character. Shortcuts with
  // Ctrl, Alt or Meta stay the browser's; an input method's keys wait for its commit.
  window.addEventListener('keydown', function (event) {
    if (status.ended || status.failed) return;
    if (event.isComposing || event.keyCode === 229) return;
    if (event.key === 'F2' && !event.repeat) {
      event.preventDefault();
      pushCommand('toggle-bar');
      return;
    }
    if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey &&
        (event.key.toLowerCase() === 's' || event.key.toLowerCase() === 'o')) {
      event.preventDefault();  // the board, not the page
      if (!event.repeat) pushCommand(event.key.toLowerCase() === 's' ? 'save' : 'choose');
      return;
    }
    if ((event.key === 'PageDown' || event.key === 'PageUp') &&
        !(event.ctrlKey || event.altKey || event.metaKey || event.shiftKey)) {
      event.preventDefault();
      hideOffer();
      pushCommand(event.key === 'PageDown' ? 'next' : 'previous');
      return;
    }
    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, as in the window; a held key repeats them.
    if ((event.ctrlKey || event.metaKey) && !event.altKey) {
      const letter = event.key.toLowerCase();
      const command = letter === 'z' ? (event.shiftKey ? 'redo' : 'undo')
                    : letter === 'y' && !event.shiftKey ? 'redo' : null;
      if (command) {
        event.preventDefault();
        pushCommand(command);
        return;
      }
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const text = arrowTexts[event.key] ||
      keyFor(event.key);
    if (!text) return;
    event.preventDefault();
    hideOffer();
    keydownEcho = text;
    // A held key's repeat: the console drops it while a key waits, so it stops when let go.
    pushKey(text, event.repeat);
  });
  window.addEventListener('keyup', function () {
    keydownEcho = null;
    pickIfAsked();
  });

  // Text typed into the hidden key field without a key event: an on-screen keyboard's
  // insertText, and an input method's commit. Browsers tell of a commit by compositionend
  // and, some of them, by an input event just before or after it, in the same turn of the
  // event loop; the commit is given once, a moment later, with the text last told.
  let commitText = null;
  let commitTimer = null;
  function commitSoon(text) {
    commitText = text;
    if (commitTimer !== null) return;
    commitTimer = setTimeout(function () {
      commitTimer = null;
      keyInput.value = '';
      pushText(commitText);
    }, 0);
  }
  keyInput.addEventListener('compositionend', function (event) { commitSoon(event.data); });
  keyInput.addEventListener('input', function (event) {
    if (event.isComposing) return;
    keyInput.value = '';
    if (event.inputType === 'insertCompositionText' || event.inputType === 'insertFromComposition') {
      commitSoon(event.data);
    } else if (event.inputType === 'insertText') {
      if (event.data === keydownEcho) {
        keydownEcho = null;
        return;
      }
      pushText(event.data);
    }
  });

  // Pointer: mouse, finger and pen alike; a finger or pen in contact is the left button.
  function buttonsOf(event) {
    if (event.pointerType === 'mouse') return event.buttons & 3;
    return event.buttons !== 0 ? 1 : 0;
  }
  // One contact at a time is the pen (or presses the bar): the first finger or pen that
  // touches, until it lifts. A contact wider or higher than a finger is a resting palm (or
  // the side of a hand): it is nobody's, and a finger or pen still draws beside it. Pointer
  // events give a contact's size in CSS pixels; the limit is about 25 mm at the nominal
  // 96 CSS pixels an inch. Where the browser gives no size (1 x 1), every contact counts.
  const palmLimit = 25 / 25.4 * 96;
  function isPalm(event) {
    return event.pointerType === 'touch' && (event.width > palmLimit || event.height > palmLimit);
  }
  let drawing = null;  // the pointerId of the contact that is the pen
  function ours(event) {
    return event.pointerType === 'mouse' ? event.isPrimary : event.pointerId === drawing;
  }
  // What the event did to the left button: a mouse's changes where event.button is 0 (a
  // pointerdown, a pointerup, or a move while another button is held); a finger's or a pen's
  // contact begins with pointerdown and ends with pointerup.
  function changeOf(event) {
    if (event.pointerType === 'mouse') {
      if (event.button !== 0) return 'move';
      return (event.buttons & 1) ? 'press' : 'lift';
    }
    if (event.type === 'pointerdown') return 'press';
    return event.type === 'pointerup' ? 'lift' : 'move';
  }
  canvas.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse') {
      if (!event.isPrimary) return;
    } else {
      // A palm, or a second contact while one draws, is left alone.
      if (drawing !== null || isPalm(event)) return;
      drawing = event.pointerId;
    }
    hideOffer();
    // A mouse click gives the keyboard to the page; a finger does not, so that a tablet
    // does not open its on-screen keyboard at every touch.
    if (event.pointerType === 'mouse') keyInput.focus({ preventScroll: true });
    canvas.setPointerCapture(event.pointerId);
    // No preventDefault here: in WebKit it ends a pen's stroke at its first point, and
    // touch-action: none already keeps gestures off the picture.
    pushPointer(event, buttonsOf(event), changeOf(event));
  });
  // A press on the picture leaves the keyboard focus in the key field and selects nothing.
  canvas.addEventListener('mousedown', function (event) { event.preventDefault(); });
  function contactEnds(event) {
    if (event.pointerType !== 'mouse') drawing = null;
  }
  canvas.addEventListener('pointermove', function (event) {
    if (!ours(event)) return;
    if (isPalm(event)) {
      // The contact spread into a palm: its stroke ends where it was a finger.
      pushPointer(event, 0, 'lift');
      contactEnds(event);
      return;
    }
    pushPointer(event, buttonsOf(event), changeOf(event));
  });
  canvas.addEventListener('pointerup', function (event) {
    pickIfAsked();
    if (!ours(event)) return;
    pushPointer(event, buttonsOf(event), changeOf(event));
    contactEnds(event);
  });
  canvas.addEventListener('pointercancel', function (event) {
    if (!ours(event)) return;
    pushPointer(event, 0, 'lift');
    contactEnds(event);
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // A new size of the page or of the picture's place in it: the console composes the
  // picture again at its next sleep.
  window.addEventListener('resize', wake);
  if (window.ResizeObserver) new ResizeObserver(wake).observe(stage);
  if (window.matchMedia) {
    // devicePixelRatio changes (zoom, another screen) fire no resize on every browser.
    let query = null;
    const watch = function () {
      if (query) query.removeEventListener('change', watch);
      query = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
      query.addEventListener('change', watch);
      wake();
    };
    watch();
  }

  // Yields through a message, which no timer clamping delays.
  const channel = new MessageChannel();
  let afterYield = null;
  channel.port1.onmessage = function () {
    const resume = afterYield;
    afterYield = null;
    if (resume) resume();
  };

  // The canvas takes the size of a whole output.
  // Whether the canvas was sized anew, which clears it to black (its context is opaque).
  function resize(width, height) {
    const sized = canvas.width !== width || canvas.height !== height;
    if (sized) {
      canvas.width = width;
      canvas.height = height;
    }
    // One canvas pixel on one device pixel: sharp on high-density screens.
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    return sized;
  }

  // A whole output is on the canvas.
  function shown() {
    status.lastPictureAt = performance.timeOrigin + performance.now();
    if (status.firstPictureMs === null) {
      status.firstPictureMs = performance.now();
      ZukeiFirstPicture.lessonShown(canvas, status.lastPictureAt);
      setTimeout(registerServiceWorker, 0);
      if (Module._zukei_start_threads) setTimeout(startThreads, 0);
    }
    if (!status.ended) document.body.classList.add('running');
  }

  // The threaded module's threads, started once the first picture is up so that their
  // workers load meanwhile, off its path: as many as the device has cores, at most eight
  // (a tablet's; a desktop with more gets no more workers than that).
  function startThreads() {
    status.threads = Math.min(navigator.hardwareConcurrency || 1, 8);
    Module._zukei_start_threads(status.threads);
  }

  // Without threads (a page that is not cross-origin isolated, or one opened from a folder),
  // workers draw a long list's whole picture (a resize after a long pen trail) in bands of
  // rows, each in its own instance of the module from its copy of the display list, which
  // the lesson keeps up to date with what it adds (shape_worker.js); the bands go into the
  // lesson's frame, which lays the text over them. Started when the lesson first asks, once
  // its list has grown long (a page's start never waits for them, and a reload while they
  // run took 9 ms longer to its first picture, so a lesson that never draws a long trail
  // has none): as many as the device has cores, at most eight, none with fewer than four
  // (two or three drew no sooner than the lesson alone). A worker that fails ends them all
  // for good, and the lesson draws on its own thread as before.
  const shapes = { workers: [], ready: 0, drawing: null, asked: false };
  status.shapeWorkers = 0;  // the workers started; status.shapeDraws, the pictures they drew
  status.shapeDraws = 0;
  function startShapeWorkers() {
    if (shapes.asked) return;
    shapes.asked = true;
    // The class page's replays inside a page (one a pupil) draw small and seldom whole.
    const count = window.parent === window ? Math.min(navigator.hardwareConcurrency || 1, 8) : 1;
    const layout = count >= 4 && typeof Worker === 'function' ? moduleLayout() : null;
    if (!layout) return;
    // The module as the page compiled it (from the worker's cache or the browser's).
    const source = function () { return fetch('zukei.wasm', { credentials: 'same-origin' }); };
    const compiled = location.protocol === 'file:'
      ? WebAssembly.compile(Module.wasmBinary || wasmBinary)
      : WebAssembly.compileStreaming(source()).catch(function () {
        return source().then(function (response) { return response.arrayBuffer(); })
          .then(function (bytes) { return WebAssembly.compile(bytes); });
      });
    // A page from a folder may start no worker from a file, but one from the text of a
    // script it loads.
    const script = location.protocol !== 'file:' ? Promise.resolve() : new Promise(function (done, failed) {
      const element = document.createElement('script');
      element.src = 'shape_worker.js';
      element.onload = done;
      element.onerror = failed;
      document.body.appendChild(element);
    });
    Promise.all([compiled, script]).then(function ([module]) {
      if (status.failed) return;
      for (let k = 0; k < count; ++k) {
        const worker = location.protocol !== 'file:' ? new Worker('shape_worker.js')
          : new Worker(URL.createObjectURL(new Blob(['(' + zukeiShapeWorker + ')()'],
                                                    { type: 'text/javascript' })));
        worker.onmessage = shapeMessage;
        worker.onerror = endShapeWorkers;
        worker.postMessage({ kind: 'start', module: module, imports: layout.imports,
                             exports: layout.exports });
        shapes.workers.push(worker);
      }
      status.shapeWorkers = shapes.workers.length;
    }).catch(function (error) {
      console.warn('The picture is drawn without workers: ' + error);
      endShapeWorkers();
    });
  }

  // The names this build gave the module's imports (the functions of zukei.js's, by their
  // own names) and the exports a worker calls; null where they cannot be told.
  function moduleLayout() {
    if (typeof asmLibraryArg !== 'object' || !Module.asm) return null;
    const imports = {};
    for (const key of Object.keys(asmLibraryArg)) imports[key] = asmLibraryArg[key].name;
    const exported = function (name) {
      const raw = Object.keys(Module.asm).find(function (key) { return Module.asm[key] === Module[name]; });
      const wrapped = /Module\["asm"\]\["([^"]+)"\]/.exec(String(Module[name]));
      return raw || (wrapped && wrapped[1]);
    };
    const exports = {
      memory: Object.keys(Module.asm).find(function (key) { return Module.asm[key] instanceof WebAssembly.Memory; }),
      table: Object.keys(Module.asm).find(function (key) { return Module.asm[key] instanceof WebAssembly.Table; }),
      ctors: exported('___wasm_call_ctors'),
      input: exported('_zukei_band_input'),
      takeFlat: exported('_zukei_band_take_flat'),
      draw: exported('_zukei_band_draw'),
    };
    return Object.values(exports).every(Boolean) ? { imports: imports, exports: exports } : null;
  }

  function shapeMessage(event) {
    const message = event.data;
    if (message.kind === 'ready') {
      ++shapes.ready;
    } else if (message.kind === 'band') {
      const drawing = shapes.drawing;
      if (!drawing || message.id !== drawing.id) return;
      HEAPU8.set(new Uint8Array(message.pixels), drawing.places[message.band]);
      if (--drawing.left > 0) return;
      shapes.drawing = null;
      clearTimeout(drawing.watchdog);
      ++status.shapeDraws;
      drawing.wakeUp(1);
    } else if (message.kind === 'failed') {
      console.warn('The picture is drawn without workers: ' + message.why);
      endShapeWorkers();
    }
  }

  function endShapeWorkers() {
    for (const worker of shapes.workers) worker.terminate();
    shapes.workers = [];
    shapes.ready = 0;
    status.shapeWorkers = 0;
    const drawing = shapes.drawing;
    shapes.drawing = null;
    if (drawing) {
      clearTimeout(drawing.watchdog);
      drawing.wakeUp(0);
    }
  }

  // A worker's own copy of a message's bytes, moved to it (not copied again on the way).
  function postCopy(worker, message, bytes, field) {
    const copy = bytes.slice();
    message[field] = copy.buffer;
    worker.postMessage(message, [copy.buffer]);
  }

  // The picture's bands at the scale, drawn in the workers: band k by worker k, from
  // (bands[5k], bands[5k + 1]) to (bands[5k + 2], bands[5k + 3]), its pixels put row after
  // row at bands[5k + 4] in the module's memory; wakeUp(1) once all are in, wakeUp(0) if the
  // workers failed.
  let drawId = 0;
  function drawShapes(live, scale, bands, wakeUp) {
    const count = bands.length / 5;
    if (shapes.workers.length < count || shapes.drawing) {
      wakeUp(0);
      return;
    }
    shapes.drawing = { id: ++drawId, left: count, places: [], wakeUp: wakeUp };
    // The lesson sleeps until the bands are in: a worker that never answers (stuck, or
    // ended by the browser without an error) must not hold the page, so after a second the
    // workers are ended and the lesson draws the picture itself.
    const id = drawId;
    shapes.drawing.watchdog = setTimeout(function () {
      if (!shapes.drawing || shapes.drawing.id !== id) return;
      console.warn('The picture is drawn without workers: a band did not come back');
      endShapeWorkers();
    }, 1000);
    for (let k = 0; k < count; ++k) {
      const [left, top, right, bottom, place] = bands.slice(5 * k, 5 * k + 5);
      shapes.drawing.places.push(place >>> 0);
      postCopy(shapes.workers[k], { kind: 'draw', id: drawId, band: k, scale: scale, left: left,
                                    top: top, right: right, bottom: bottom }, live, 'live');
    }
  }

  // rgba: a Uint8ClampedArray view of the composed image.
  function show(rgba, width, height) {
    resize(width, height);
    showPart(rgba, width, height, 0, 0, 0, 0, width, height);
    shown();
  }

  // A whole output as its parts (the picture, the bar, a message), each put as showPart
  // puts it, on black: no composed image of the whole goes through the page.
  function showWhole(width, height, parts) {
    // A canvas sized anew is black already: filling it again cost a resize 1 to 1.5 ms.
    if (!resize(width, height)) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, width, height);
    }
    for (const part of parts) showPart.apply(null, part);
    shown();
  }

  // Part of an image put where it goes on the canvas as last shown: after a key only the
  // picture, after a press only the buttons that changed.
  function showPart(rgba, width, height, x, y, left, top, partWidth, partHeight) {
    if (shared(rgba)) {
      putShared(rgba, width, height, x, y, left, top, partWidth, partHeight);
    } else {
      context.putImageData(imageOf(rgba, width, height), x, y, left, top, partWidth, partHeight);
    }
  }

  // The threaded module's memory is shared, which an ImageData may not hold: the part put
  // is copied into an ImageData of its own size (the last few sizes kept) and put whole.
  // (Copied into one of the canvas's size and put with a dirty rectangle, a key cost
  // 0.05 to 0.07 ms more.)
  function shared(rgba) {
    return typeof SharedArrayBuffer === 'function' && rgba.buffer instanceof SharedArrayBuffer;
  }
  const copies = new Map();
  function sharedCopy(width, height) {
    const key = width + 'x' + height;
    let copy = copies.get(key);
    if (!copy) {
      if (copies.size >= 4) copies.clear();
      copy = new ImageData(width, height);
      copies.set(key, copy);
    }
    return copy;
  }
  function putShared(rgba, width, height, x, y, left, top, partWidth, partHeight) {
    const fromX = Math.max(x + Math.max(left, 0), 0);
    const fromY = Math.max(y + Math.max(top, 0), 0);
    const toX = Math.min(x + Math.min(left + partWidth, width), canvas.width);
    const toY = Math.min(y + Math.min(top + partHeight, height), canvas.height);
    if (toX <= fromX || toY <= fromY) return;
    const copy = sharedCopy(toX - fromX, toY - fromY);
    const row = (toX - fromX) * 4;
    for (let at = fromY; at < toY; ++at) {
      const from = ((at - y) * width + fromX - x) * 4;
      copy.data.set(rgba.subarray(from, from + row), (at - fromY) * row);
    }
    context.putImageData(copy, fromX, fromY);
  }

  // The ImageData over an image in the module's memory, kept while the image stays where it
  // is (a grown memory is a new buffer): the picture after each key is the same image.
  const images = new Map();
  function imageOf(rgba, width, height) {
    const kept = images.get(rgba.byteOffset);
    if (kept && kept.data.buffer === rgba.buffer && kept.width === width &&
        kept.height === height) {
      return kept;
    }
    const image = new ImageData(rgba, width, height);
    images.set(rgba.byteOffset, image);
    return image;
  }

  // The text grid's rows as text, one element a row; empty rows are hidden, so the text
  // reads as one line per row that holds something.
  function showTextRow(row, text) {
    while (textRows.children.length <= row) {
      const line = document.createElement('p');
      line.hidden = true;
      textRows.appendChild(line);
    }
    const line = textRows.children[row];
    line.textContent = text;
    line.hidden = text === '';
  }

  // The board as a PNG download, named for the moment it was saved: png, a view of the
  // file the console wrote (its record in it), is copied before the module goes on.
  function save(png) {
    if (!(png.length > 0)) return;
    const blob = new Blob([png.slice()], { type: 'image/png' });
    const now = new Date();
    const two = function (n) { return String(n).padStart(2, '0'); };
    const name = 'zukei-' + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) +
      '-' + two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + '.png';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    return name;
  }

  // Full screen on and off; a browser that refuses (no recent touch, not allowed) keeps the
  // page as it is.
  function toggleFullScreen() {
    const request = document.fullscreenElement
      ? document.exitFullscreen && document.exitFullscreen()
      : document.documentElement.requestFullscreen && document.documentElement.requestFullscreen();
    if (request && request.catch) request.catch(function () {});
  }

  function showEnded() {
    status.ended = true;
    hideOffer();
    queue.length = 0;
    textRows.replaceChildren();
    document.body.classList.remove('running');
    document.body.classList.add('ended');
    againButton.focus();
  }

  // はじめから: the lesson from its start-up, in the module already loaded.
  function runAgain() {
    if (!status.ended || status.failed) return;
    if (Updates.beforeRun()) return;
    status.ended = false;
    ++status.runs;
    queue.length = 0;
    document.body.classList.remove('ended');
    keyInput.focus({ preventScroll: true });
    Module._zukei_run_again();
  }
  againButton.addEventListener('click', runAgain);

  const barSideKey = 'zukei.keyBarSide';

  // The fatal-error text from the module, if it can still give it.
  function fatalText() {
    try {
      return UTF8ToString(Module._zukei_fatal_text()).trim();
    } catch (error) {
      return '続行不可能なエラーが発生しました';
    }
  }

  function fail() {
    if (status.failed) return;
    status.failed = true;
    const dialog = document.getElementById('fatal');
    document.getElementById('fatal-title').textContent = document.title;
    document.getElementById('fatal-text').textContent = fatalText();
    document.body.classList.add('failed');
    dialog.showModal();
  }
  window.addEventListener('error', fail);
  window.addEventListener('unhandledrejection', fail);

  return {
    status: status,
    wake: wake,
    queueLength: function () { return queue.length; },
    // The space the picture may fill, in device pixels.
    availableWidth: function () {
      return Math.floor(stage.clientWidth * (window.devicePixelRatio || 1));
    },
    availableHeight: function () {
      return Math.floor(stage.clientHeight * (window.devicePixelRatio || 1));
    },
    takeEvent: function () {
      const event = queue.shift();
      if (event) ++status.taken;
      return event;
    },
    // Sleeps until an event or a new size wakes it, or the timeout passes; a negative
    // timeout (nothing but an event is due) sets no timer, so an idle lesson leaves the page
    // nothing to do.
    wait: function (timeoutMs, wakeUp) {
      if (queue.length > 0) {
        wakeUp();
        return;
      }
      const timer = timeoutMs >= 0 ? setTimeout(finish, timeoutMs) : null;
      status.waiting = true;
      wakeSleeper = finish;
      function finish() {
        if (timer !== null) clearTimeout(timer);
        wakeSleeper = null;
        status.waiting = false;
        ++status.wakeUps;
        wakeUp();
      }
    },
    yieldBriefly: function (wakeUp) {
      afterYield = wakeUp;
      channel.port2.postMessage(0);
    },
    show: show,
    showPart: function () {
      showPart.apply(null, arguments);
      status.lastPictureAt = performance.timeOrigin + performance.now();
    },
    showWhole: showWhole,
    shapeWorkers: function () { return shapes.workers.length; },
    startShapeWorkers: startShapeWorkers,
    shapeWorkersReady: function () {
      return shapes.workers.length > 0 && shapes.ready === shapes.workers.length;
    },
    feedShapes: function (bytes) {
      for (const worker of shapes.workers) postCopy(worker, { kind: 'flat' }, bytes, 'bytes');
    },
    drawShapes: drawShapes,
    showTextRow: showTextRow,
    ended: showEnded,
    fail: fail,
    // A device whose main pointer is a finger shows the key bar from the start.
    coarsePointer: function () {
      return !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);
    },
    toggleFullScreen: toggleFullScreen,
    save: save,
    chooseBoard: chooseBoard,
    // The file held under name: its size, or -1 (none held by that name), -2 (it could not
    // be read), -3 (too large to take in); the last two are forgotten once told.
    heldFileSize: function (name) {
      if (!held || held.name !== name) return -1;
      const size = held.tooLarge ? -3 : held.bytes ? held.bytes.length : -2;
      if (size < 0) held = null;
      return size;
    },
    takeHeldFile: function (name, copy) {
      if (!held || held.name !== name || !held.bytes) return;
      copy(held.bytes);
      opening = held;
      held = null;
    },
    // A line over the picture (a file refused, where playing stands), for screen readers
    // and tests.
    note: function (line) {
      status.note = line;
      noteLine.textContent = line;
    },
    // The console opened the file it took last (or refused it). One opened as saved brings
    // the choice to play it from its start.
    opened: function (done) {
      ++status.opened;
      if (done && opening) lastOpened = opening.file;
      playOffer.hidden = !(done && opening && opening.command === 'open');
      opening = null;
    },
    // Where the teacher put the key bar, kept between visits. Local storage may be missing
    // or refused (a folder's page, private browsing); then the choice lasts the visit.
    storedBarSide: function () {
      try {
        const side = localStorage.getItem(barSideKey);
        return ['left', 'right', 'bottom'].indexOf(side) >= 0 ? side : '';
      } catch (error) {
        return '';
      }
    },
    storeBarSide: function (side) {
      try {
        localStorage.setItem(barSideKey, side);
      } catch (error) {
        // Kept for this visit only.
      }
    },
  };
})();

var Module = {
  onAbort: function () { Zukei.fail(); },
};

// The module itself. A page opened from a folder (file:) may not fetch the .wasm, so there
// it comes inside a script as well; a server sends the .wasm, which compiles as it arrives.
// A cross-origin-isolated page (its server sends COOP and COEP, which the worker's cache
// keeps) loads the threaded module, which draws a whole picture's tiles on several threads;
// every other page, one opened from a folder and the class pages' replays inside a page, the
// module without.
(function () {
  const name = location.protocol !== 'file:' && self.crossOriginIsolated === true &&
    typeof SharedArrayBuffer === 'function' && window.parent === window ? 'zukei-threads' : 'zukei';
  Zukei.status.module = name;
  if (location.protocol !== 'file:') {
    // From a server the module downloads and compiles now, beside zukei.js's download, and
    // zukei.js instantiates it once it runs. Compiling the response as it streams in (its
    // type application/wasm) also lets the browser keep the compiled code for the next
    // start. A server that sends another type gets it compiled once it has all arrived.
    const source = function () { return fetch(name + '.wasm', { credentials: 'same-origin' }); };
    const compiled = WebAssembly.compileStreaming(source()).catch(function () {
      return source().then(function (response) {
        if (!response.ok) throw new Error(name + '.wasm: ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) { return WebAssembly.compile(bytes); });
    });
    Module.instantiateWasm = function (imports, receive) {
      compiled.then(function (module) {
        return ZukeiFirstPicture.framed().then(function () { return module; });
      }).then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (error) {
        console.error('The module could not be loaded: ' + error);
        Zukei.fail();
      });
      return {};
    };
  }
  const scripts = location.protocol === 'file:' ? ['wasm-inline.js', 'zukei.js'] : [name + '.js'];
  if (ZukeiClassPage.needsLink) scripts.unshift('class-link.js');
  for (const source of scripts) {
    const script = document.createElement('script');
    script.src = source;
    script.async = false;  // in order
    if (source === 'class-link.js') {
      script.onload = ZukeiClassPage.linkLoaded;
      script.onerror = ZukeiClassPage.linkFailed;
    }
    document.body.appendChild(script);
  }
})();

// From a server the page is an app that works offline: the service worker keeps its files.
// It is registered once the first picture is up, so that its download of every file does
// not delay the lesson's start. Browsers run none from a folder (file:) or, on a plain http
// server, from another machine; there the page works as it is, so a refusal is no fault.
function registerServiceWorker() {
  if (location.protocol === 'file:' || !('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('service-worker.js').then(function (registration) {
    // A page from the worker's cache: look for a new build on the server now (offline,
    // there is none to find).
    if (navigator.serviceWorker.controller) registration.update().catch(function () {});
  }, function (error) {
    console.warn('The page works without offline use: ' + error);
  });
}

// Updates. A new build on the server is a new service worker, which caches the new files and
// takes over from the old one while the page still runs the old build. The page then loads
// the new build as soon as that loses nothing: at once before the first action of a run, at
// もう一度 after the end, and otherwise when the note's button is pressed.
var Updates = (function () {
  const note = document.getElementById('update');
  let acted = false;    // a key, a touch, a click or typed text in this run
  let arrived = false;  // a new build controls the page
  for (const type of ['keydown', 'pointerdown', 'input']) {
    window.addEventListener(type, function () { acted = true; }, true);
  }
  document.getElementById('update-now').addEventListener('click', function () {
    location.reload();
  });

  // A page that an older worker served: a new controller brings a new build. (A first
  // visit's worker taking over brings the build the page already runs.)
  if ('serviceWorker' in navigator && navigator.serviceWorker.controller) {
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      arrived = true;
      if (Zukei.status.ended) return;  // もう一度 loads it
      if (!acted && !Zukei.status.failed) location.reload();
      else note.hidden = false;
    });
  }

  return {
    // A run is about to start again: true when the new build's page is loaded instead.
    beforeRun: function () {
      if (arrived) {
        location.reload();
        return true;
      }
      acted = false;
      return false;
    },
  };
})();
