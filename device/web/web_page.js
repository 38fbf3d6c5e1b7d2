// The page's half of the browser host (WebHost in web_host.cpp): the canvas, the events the
// program reads, the tone, the end. Runs before the program starts, inside its script.
Module.tvq = (function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var line = document.getElementById('line');
  var context = null;
  var image = null;
  var queue = [];
  var wake = null;
  var ended = false;
  var altLeft = false;
  var altRight = false;
  var audio = null;
  var toneEnd = 0;
  var sounding = null;  // the oscillator of the tone that sounds, if any

  // Measurements for the tests and the benchmark: when each frame reached the canvas, and
  // the animation frame after it (when the browser paints it).
  var stats = { presents: 0, firstPresent: -1, firstShown: -1, lastPresent: -1, presentTimes: [], frameTimes: [] };
  function shown() {
    var now = performance.now();
    if (stats.firstShown < 0) stats.firstShown = now;
    stats.frameTimes.push(now);
    if (stats.frameTimes.length > 200) stats.frameTimes.shift();
  }
  window.tvqStats = stats;

  // Keys whose browser default (scrolling, moving focus, help, reload, a menu bar on Alt or
  // F10, ...) must not happen while the program has them; Ctrl and the system key keep the
  // browser's shortcuts.
  var ownKeys = /^(Arrow(Up|Down|Left|Right)|Space|Tab|Backspace|Enter|Home|End|PageUp|PageDown|Alt(Left|Right)|F([1-9]|1[0-2]))$/;

  var channel = new MessageChannel();
  var afterMessage = [];
  channel.port1.onmessage = function () {
    var next = afterMessage.shift();
    if (next) next();
  };

  function push(event) {
    queue.push(event);
    if (wake) wake();
  }

  function stageSize() {
    var ratio = window.devicePixelRatio || 1;
    var w = stage.clientWidth;
    var h = stage.clientHeight;
    return [w, h, Math.round(w * ratio), Math.round(h * ratio)];
  }

  // Audio may only start after a gesture. Its start can hold the page up for tens of
  // milliseconds, so it waits until the page is idle (the program waiting for keys).
  var audioAsked = false;
  function startAudio() {
    if (audioAsked || ended) return;
    audioAsked = true;
    if (window.requestIdleCallback) requestIdleCallback(createAudio, { timeout: 1000 });
    else setTimeout(createAudio, 0);
  }
  function createAudio() {
    if (ended) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
    } catch (e) {
      audio = null;
    }
  }

  function keyFlags(e) {
    var flags = 0;
    if (e.shiftKey) flags |= 1;
    if (e.ctrlKey) flags |= 2;
    var altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if (!e.altKey && !altGraph) {
      altLeft = false;
      altRight = false;
    }
    var right = altRight || altGraph;
    var left = altLeft || (e.altKey && !right);
    if (left) flags |= 4;
    if (right) flags |= 8;
    if (e.getModifierState && e.getModifierState('NumLock')) flags |= 16;
    return flags;
  }

  window.addEventListener('keydown', function (e) {
    if (ended) return;
    startAudio();
    if (e.code === 'AltLeft') altLeft = true;
    if (e.code === 'AltRight') altRight = true;
    if (e.metaKey) return;  // the system's key and its shortcuts are not the program's
    if (!e.ctrlKey && ownKeys.test(e.code)) e.preventDefault();
    push({ type: 1, n: [keyFlags(e), e.repeat ? 1 : 0], code: e.code, key: e.key });
  });
  window.addEventListener('keyup', function (e) {
    if (ended) return;
    if (e.code === 'AltLeft') altLeft = false;
    if (e.code === 'AltRight') altRight = false;
    push({ type: 2, n: [], code: e.code, key: '' });
  });
  window.addEventListener('blur', function () {
    if (ended) return;
    altLeft = false;
    altRight = false;
    push({ type: 4, n: [] });
  });
  document.addEventListener('visibilitychange', function () {
    if (!ended && document.hidden) push({ type: 4, n: [] });
  });

  // The screen pixel under the pointer in the picture as shown now: the picture moves only
  // when the program has read a new stage size, so a point mapped later, with that size, could
  // land elsewhere (a press on RESET COLORS just after a resize read as one on EXIT TO DOS).
  // Points off the picture are clamped to its edge by the host.
  function pointer(e) {
    if (ended) return;
    var box = canvas.getBoundingClientRect();
    var buttons = e.type === 'pointercancel' ? 0 : e.buttons & 7;
    var x = box.width > 0 ? Math.floor(((e.clientX - box.left) * 640) / box.width) : 0;
    var y = box.height > 0 ? Math.floor(((e.clientY - box.top) * 480) / box.height) : 0;
    push({ type: 3, n: [x, y, buttons] });
  }
  stage.addEventListener('pointerdown', function (e) {
    if (ended) return;
    startAudio();
    e.preventDefault();  // no middle-button scrolling, no text selection
    canvas.focus();
    if (stage.setPointerCapture) stage.setPointerCapture(e.pointerId);
    pointer(e);
  });
  stage.addEventListener('pointermove', pointer);
  stage.addEventListener('pointerup', pointer);
  stage.addEventListener('pointercancel', pointer);
  stage.addEventListener('contextmenu', function (e) {
    if (!ended) e.preventDefault();
  });
  stage.addEventListener('mousedown', function (e) {
    if (!ended) e.preventDefault();
  });
  window.addEventListener('resize', function () {
    if (!ended) push({ type: 5, n: stageSize() });
  });

  return {
    open: function (out) {
      context = canvas.getContext('2d', { alpha: false });
      if (!context) return 0;
      HEAP32.set(stageSize(), out >> 2);
      return 1;
    },
    next: function (numbers, code, codeSize, key, keySize) {
      var event = queue.shift();
      if (!event) return 0;
      HEAP32.set(event.n, numbers >> 2);
      if (event.code !== undefined) {
        stringToUTF8(event.code, code, codeSize);
        stringToUTF8(event.key, key, keySize);
      }
      return event.type;
    },
    // Resolves after timeout_ms, or as soon as an event arrives.
    wait: function (timeout_ms) {
      if (queue.length) return Promise.resolve();
      return new Promise(function (resolve) {
        var timer = 0;
        var done = function () {
          clearTimeout(timer);
          wake = null;
          resolve();
        };
        timer = setTimeout(done, timeout_ms);
        wake = done;
      });
    },
    // A timer set from a timer's own callback waits at least 4 ms once they nest; set from
    // a message task instead, a 1 ms sleep lasts about 1 ms.
    sleep: function (duration_ms) {
      return new Promise(function (resolve) {
        afterMessage.push(function () {
          setTimeout(resolve, duration_ms);
        });
        channel.port2.postMessage(0);
      });
    },
    // The picture's place in device pixels of the stage, in CSS pixels for the canvas.
    place: function (x, y, w, h) {
      var ratio = window.devicePixelRatio || 1;
      var style = canvas.style;
      style.left = x / ratio + 'px';
      style.top = y / ratio + 'px';
      style.width = w / ratio + 'px';
      style.height = h / ratio + 'px';
      if (style.visibility !== 'visible') {
        style.visibility = 'visible';
        canvas.focus();  // the keys work at once
      }
    },
    present: function (rgba) {
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
      }
      context.putImageData(image, 0, 0);
      var now = performance.now();
      if (stats.firstPresent < 0) stats.firstPresent = now;
      stats.lastPresent = now;
      stats.presents++;
      stats.presentTimes.push(now);
      if (stats.presentTimes.length > 200) stats.presentTimes.shift();
      requestAnimationFrame(shown);
    },
    // About 0.2 s of 800 Hz, never queued: a beep while a tone sounds cuts it short and,
    // after 15 ms of silence, sounds a fresh one to 0.2 s from the beep, so a key held at a
    // limit is heard as a beep a step, as on the desktop.
    beep: function () {
      if (!audio) return;
      try {
        if (audio.state === 'suspended') audio.resume();
        var now = audio.currentTime;
        var start = now;
        if (now < toneEnd && sounding) {
          sounding.stop(now);
          start = now + 0.015;
        }
        var tone = audio.createOscillator();
        var gain = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = 800;
        gain.gain.value = 0.08;
        tone.connect(gain);
        gain.connect(audio.destination);
        toneEnd = now + 0.2;
        tone.start(start);
        tone.stop(toneEnd);
        sounding = tone;
      } catch (e) {
        // no sound, and nothing else fails
      }
    },
    hideCursor: function () {
      canvas.style.cursor = 'none';
    },
    setTitle: function (title) {
      document.title = title;
    },
    copy: function (text) {
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(function () {});
      }
    },
    // The program has ended: the screen goes back to black, one line offers a new start.
    end: function (status) {
      ended = true;
      queue.length = 0;
      wake = null;
      if (audio) audio.close().catch(function () {});
      if (context) {
        context.fillStyle = '#000';
        context.fillRect(0, 0, 640, 480);
      }
      canvas.style.cursor = 'auto';
      line.textContent = status === 0 ? 'The program has ended. ' : 'The program stopped. ';
      var again = document.createElement('a');
      again.href = '';
      again.textContent = 'Start again';
      again.addEventListener('click', function (e) {
        e.preventDefault();
        location.reload();
      });
      line.appendChild(again);
      window.tvqEnded = status;
    },
  };
})();

Module.printErr = function (text) {
  console.error(text);
  var line = document.getElementById('line');
  if (line) line.textContent = text;
};
