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

  // The arrow keys as the lesson reads them: the characters 28 to 31.
  const arrowTexts = {
    ArrowRight: '\x1c', ArrowLeft: '\x1d', ArrowUp: '\x1e', ArrowDown: '\x1f',
  };

  // A typed character goes to the lesson as it is: the console folds full-width forms from
  // an input method to ASCII with the same table as the window console.
  function keyFor(character) {
    return [...character].length === 1 ? character : null;
  }

  // A scale in the address (?scale=2) fixes the picture's size: a fixed size for
  // worksheets and for comparing the picture with a headless run.
  const fixedScale = (function () {
    const value = Number(new URLSearchParams(location.search).get('scale'));
    return Number.isFinite(value) && value >= 0.25 && value <= 16 ? value : 0;
  })();

  const queue = [];
  // Keeps a burst of events from growing without bound while the lesson does not read
  // input (a long run of statements); pointer moves beyond it are merged.
  const queueLimit = 4096;
  let wakeSleeper = null;
  // What the page shows of the run; a test reads it to know when the lesson has caught up.
  const status = {
    waiting: false, firstPictureMs: null, ended: false, failed: false, received: 0, taken: 0,
  };

  function wake() {
    if (wakeSleeper) wakeSleeper();
  }

  function pushKey(text) {
    ++status.received;
    queue.push({ key: text });
    wake();
  }

  // What only the console's key bar and the page do: F2 shows and hides the bar, Ctrl+S
  // saves the board.
  function pushCommand(command) {
    ++status.received;
    queue.push({ command: command });
    wake();
  }

  function pushPointer(event, buttons) {
    const box = canvas.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return;
    const item = {
      x: (event.clientX - box.left) / box.width,
      y: (event.clientY - box.top) / box.height,
      buttons: buttons,
      // A finger or a pen: the first one brings up the key bar.
      touch: event.pointerType !== 'mouse',
    };
    // With no button held, only the last position matters to the lesson.
    const last = queue[queue.length - 1];
    const mergeable = last && last.key === undefined && last.command === undefined &&
      last.buttons === buttons && last.touch === item.touch;
    if (mergeable && (buttons === 0 || queue.length >= queueLimit)) {
      queue[queue.length - 1] = item;
    } else {
      ++status.received;
      queue.push(item);
    }
    wake();
  }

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
        event.key.toLowerCase() === 's') {
      event.preventDefault();  // the board, not the page
      if (!event.repeat) pushCommand('save');
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const text = arrowTexts[event.key] ||
      keyFor(event.key);
    if (!text) return;
    event.preventDefault();
    // A held key repeats only as fast as the lesson answers, so it stops when let go.
    if (event.repeat && queue.some(function (item) { return item.key !== undefined; })) return;
    pushKey(text);
  });

  // An input method commits its text into the hidden text field: one key per character.
  keyInput.addEventListener('compositionend', function (event) {
    for (const character of event.data || '') {
      const text = keyFor(character);
      if (text) pushKey(text);
    }
    keyInput.value = '';
  });
  keyInput.addEventListener('input', function (event) {
    if (!event.isComposing) keyInput.value = '';
  });

  // Pointer: mouse, finger and pen alike; a finger or pen in contact is the left button.
  function buttonsOf(event) {
    if (event.pointerType === 'mouse') return event.buttons & 3;
    return event.buttons !== 0 ? 1 : 0;
  }
  canvas.addEventListener('pointerdown', function (event) {
    if (!event.isPrimary) return;
    // A mouse click gives the keyboard to the page; a finger does not, so that a tablet
    // does not open its on-screen keyboard at every touch.
    if (event.pointerType === 'mouse') keyInput.focus({ preventScroll: true });
    canvas.setPointerCapture(event.pointerId);
    event.preventDefault();
    pushPointer(event, buttonsOf(event));
  });
  canvas.addEventListener('pointermove', function (event) {
    if (event.isPrimary) pushPointer(event, buttonsOf(event));
  });
  canvas.addEventListener('pointerup', function (event) {
    if (event.isPrimary) pushPointer(event, buttonsOf(event));
  });
  canvas.addEventListener('pointercancel', function (event) {
    if (event.isPrimary) pushPointer(event, 0);
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // A new size of the page: the console composes the picture again at its next sleep.
  window.addEventListener('resize', wake);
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

  // rgba: a Uint8ClampedArray view of the composed image.
  function show(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    // One canvas pixel on one device pixel: sharp on high-density screens.
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    context.putImageData(new ImageData(rgba, width, height), 0, 0);
    if (status.firstPictureMs === null) {
      status.firstPictureMs = performance.now();
      document.body.classList.add('running');
    }
  }

  // The board as a PNG download, named for the moment it was saved.
  function save(rgba, width, height) {
    const board = document.createElement('canvas');
    board.width = width;
    board.height = height;
    board.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    const now = new Date();
    const two = function (n) { return String(n).padStart(2, '0'); };
    const name = 'zukei-' + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) +
      '-' + two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + '.png';
    board.toBlob(function (blob) {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }, 'image/png');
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
    document.body.classList.remove('running');
    document.body.classList.add('ended');
  }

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
    queueLength: function () { return queue.length; },
    fixedScale: function () { return fixedScale; },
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
    wait: function (timeoutMs, wakeUp) {
      if (queue.length > 0) {
        wakeUp();
        return;
      }
      const timer = setTimeout(finish, timeoutMs);
      status.waiting = true;
      wakeSleeper = finish;
      function finish() {
        clearTimeout(timer);
        wakeSleeper = null;
        status.waiting = false;
        wakeUp();
      }
    },
    yieldBriefly: function (wakeUp) {
      afterYield = wakeUp;
      channel.port2.postMessage(0);
    },
    show: show,
    ended: showEnded,
    fail: fail,
    // A device whose main pointer is a finger shows the key bar from the start.
    coarsePointer: function () {
      return !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);
    },
    toggleFullScreen: toggleFullScreen,
    save: save,
  };
})();

var Module = {
  onAbort: function () { Zukei.fail(); },
};

// The module itself. A page opened from a folder (file:) may not fetch the .wasm, so there
// it comes inside a script as well; a server sends the .wasm, which compiles as it arrives.
(function () {
  const scripts = location.protocol === 'file:' ? ['wasm-inline.js', 'zukei.js'] : ['zukei.js'];
  for (const source of scripts) {
    const script = document.createElement('script');
    script.src = source;
    script.async = false;  // in order
    document.body.appendChild(script);
  }
})();
