// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The page's half of the browser host (WebHost in web_host.cpp): the picture's place, the
// events the program reads, the touch controls, the colour in the line, the tone, the end.
// Set up (Module.tvq) once the page is parsed and the program's code has arrived, just before
// the program starts.
function tvqPage() {
  'use strict';
  var $ = document.getElementById.bind(document);
  var canvas = $('screen');
  var stage = $('stage');
  var root = document.documentElement;
  var context = null;
  var image = null;
  var queue = [];
  var wake = null;
  var ended = false;
  var opened = false;
  var altLeft = false;
  var altRight = false;
  var audio = null;
  var toneEnd = 0;
  var sounding = null;  // the oscillator of the tone that sounds, if any
  var pointerX = 0;
  var pointerY = 0;
  // The core's numbers (web_events.h, beep_tone.h), handed over by open.
  var K = {};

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

  // Keys whose browser default (scrolling, moving focus, a menu bar on Alt or F10, ...) must
  // not happen while the program has them. Other function keys (reload, full screen, the
  // developer tools), Ctrl and the system key keep the browser's shortcuts.
  var ownKeys = /^(Arrow(Up|Down|Left|Right)|Space|Tab|Backspace|Enter|Home|End|PageUp|PageDown|Alt(Left|Right)|F10)$/;
  var altKeys = /^F([1-9]|1[0-2])$/;
  // Inside a frame the page takes the keyboard only when the user clicks or taps it.
  var framed = window.top !== window;

  var channel = new MessageChannel();
  var afterMessage = [];
  channel.port1.onmessage = function () {
    var next = afterMessage.shift();
    if (next) next();
  };

  function push(event) {
    if (ended || !opened) return;
    queue.push(event);
    if (wake) wake();
  }

  function focusCanvas() {
    if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
  }

  // The picture's place in device pixels, by the program's own fit rule (FitPicture, which
  // web_host.cpp hands out as the picture's width): edges fall on whole device pixels, so
  // every screen pixel shows as a sharp block. The program's code answers once it runs.
  var fitWidth = null;
  function fit() {
    if (!fitWidth) return;
    var ratio = window.devicePixelRatio || 1;
    var box = stage.getBoundingClientRect();
    var left = Math.ceil(box.left * ratio);
    var top = Math.ceil(box.top * ratio);
    var w = Math.floor(box.right * ratio) - left;
    var h = Math.floor(box.bottom * ratio) - top;
    var pw = Math.max(4, fitWidth(w, h));
    // A transform from the viewport's corner, not left/top/width/height inside the stage:
    // layout rounds lengths to 1/64 of a CSS pixel and snaps a box's offset, which misses
    // whole device pixels at ratios such as 2.625 and smooths the picture's edges.
    var x = (left + Math.floor((w - pw) / 2)) / ratio;
    var y = (top + Math.floor((h - (pw * 3) / 4) / 2)) / ratio;
    canvas.style.transform = 'translate(' + x + 'px,' + y + 'px) scale(' + pw / ratio / 640 + ')';
  }
  var resolution = null;
  function watchResolution() {
    if (resolution) resolution.removeEventListener('change', refit);
    if (!window.matchMedia) return;
    resolution = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    resolution.addEventListener('change', refit);
  }
  function refit() {
    fit();
    watchResolution();
  }
  watchResolution();
  window.addEventListener('resize', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  fit();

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
    if (e.shiftKey) flags |= K.shift;
    if (e.ctrlKey) flags |= K.ctrl;
    var altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if (!e.altKey && !altGraph) {
      altLeft = false;
      altRight = false;
    }
    var right = altRight || altGraph;
    var left = altLeft || (e.altKey && !right);
    if (left) flags |= K.leftAlt;
    if (right) flags |= K.rightAlt;
    if (e.getModifierState && e.getModifierState('NumLock')) flags |= K.numLock;
    return flags;
  }

  // Tab, Enter and Space on one of the page's own buttons work that button.
  function forButton(e) {
    var target = document.activeElement;
    return target && target.tagName === 'BUTTON' && /^(Tab|Enter|Space|NumpadEnter)$/.test(e.code);
  }

  window.addEventListener('keydown', function (e) {
    if (ended || forButton(e)) return;
    // Tab is the program's; Escape lets a keyboard reach the page's own controls.
    if (e.code === 'Escape' && document.activeElement === canvas) copy.focus();
    startAudio();
    if (e.code === 'AltLeft') altLeft = true;
    if (e.code === 'AltRight') altRight = true;
    if (e.metaKey) return;  // the system's key and its shortcuts are not the program's
    if (!e.ctrlKey && (ownKeys.test(e.code) || (e.altKey && altKeys.test(e.code)))) e.preventDefault();
    push({ type: K.keyDown, n: [keyFlags(e), e.repeat ? 1 : 0], code: e.code, key: e.key });
  });
  window.addEventListener('keyup', function (e) {
    if (ended) return;
    if (e.code === 'AltLeft') altLeft = false;
    if (e.code === 'AltRight') altRight = false;
    push({ type: K.keyUp, n: [], code: e.code, key: '' });
  });

  // Focus lost or the page hidden: the releases will go elsewhere, so keys, buttons and the
  // touch controls let go now.
  function letGo() {
    if (ended) return;
    altLeft = false;
    altRight = false;
    for (var i = 0; i < pad.length; ++i) release(pad[i]);
    push({ type: K.focusLost, n: [] });
  }
  window.addEventListener('blur', letGo);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) letGo();
  });

  // A pointer maps onto the picture as it shows now; off the picture, to its nearest pixel.
  function pointer(e) {
    if (ended) return;
    var box = canvas.getBoundingClientRect();
    if (box.width > 0 && box.height > 0) {
      pointerX = Math.floor(((e.clientX - box.left) * 640) / box.width);
      pointerY = Math.floor(((e.clientY - box.top) * 480) / box.height);
    }
    var buttons = e.type === 'pointercancel' ? 0 : e.buttons & 7;
    push({ type: K.pointer, n: [pointerX, pointerY, buttons] });
  }
  stage.addEventListener('pointerdown', function (e) {
    if (ended) return;
    if (e.pointerType === 'touch') useTouch();
    startAudio();
    e.preventDefault();  // no middle-button scrolling, no text selection
    focusCanvas();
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

  // The touch controls: each is the key a keyboard would send, down while pressed.
  var pad = Array.prototype.slice.call(document.querySelectorAll('#pad button'));
  function key(button, down) {
    var code = button.getAttribute('data-code');
    push({ type: down ? K.keyDown : K.keyUp, n: [0, 0], code: code, key: down ? button.getAttribute('data-key') : '' });
  }
  function release(button) {
    if (!button.tvqHeld) return;
    button.tvqHeld = false;
    button.classList.remove('held');
    key(button, false);
  }
  pad.forEach(function (button) {
    button.addEventListener('pointerdown', function (e) {
      if (ended) return;
      if (e.pointerType === 'touch') useTouch();
      e.preventDefault();  // the keyboard stays with the picture
      startAudio();
      focusCanvas();
      if (button.setPointerCapture) button.setPointerCapture(e.pointerId);
      release(button);
      button.tvqHeld = true;
      button.classList.add('held');
      key(button, true);
    });
    var up = function () {
      release(button);
    };
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    button.addEventListener('contextmenu', function (e) {
      e.preventDefault();
    });
    // Enter or Space on a focused control: a key press of its own.
    button.addEventListener('click', function (e) {
      if (e.detail !== 0 || ended) return;
      key(button, true);
      key(button, false);
    });
  });

  // From the first touch on (start.js has shown them already on a coarse pointer).
  function useTouch() {
    root.classList.add('touch');
  }

  // The mix in the line, on the canvas's label, and said (at most twice a second) to a
  // screen reader.
  var hex = $('hex');
  var swatch = $('swatch');
  var say = $('say');
  var mix = '';
  var selected = -1;
  var names = ['blue', 'green', 'red'];
  var spoken = '';
  var sayTimer = 0;
  function level(byte) {
    var v = Math.round((parseInt(byte, 16) * 63) / 255);
    return (v < 16 ? '0' : '') + v.toString(16).toUpperCase();
  }
  function describe() {
    if (!mix) return;
    var label = mix + ' \u2014 blue ' + level(mix.substr(5, 2)) + ', green ' + level(mix.substr(3, 2)) + ', red ' + level(mix.substr(1, 2)) + (selected >= 0 ? '; ' + names[selected] + ' selected' : '');
    if (canvas.getAttribute('aria-label') === label) return;
    canvas.setAttribute('aria-label', label);
    hex.textContent = mix;
    swatch.style.background = mix;
    if (!sayTimer) {
      sayTimer = setTimeout(function () {
        sayTimer = 0;
        var now = canvas.getAttribute('aria-label');
        if (now !== spoken && !ended) say.textContent = spoken = now;
      }, 500);
    }
  }

  var copy = $('copy');
  if (!navigator.clipboard) copy.hidden = true;  // not offered where the browser has none
  copy.addEventListener('click', function () {
    if (!mix || !navigator.clipboard) return;
    navigator.clipboard.writeText(mix).then(
      function () {
        copy.textContent = 'Copied';
        setTimeout(function () {
          copy.textContent = 'Copy';
        }, 1500);
      },
      function () {}
    );
  });
  var full = $('full');
  if (document.fullscreenEnabled) full.hidden = false;
  full.addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else root.requestFullscreen().catch(function () {});
  });
  document.addEventListener('fullscreenchange', function () {
    full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });

  return {
    open: function (numbers) {
      context = canvas.getContext('2d', { alpha: false });
      if (!context) return 0;
      K = numbers;
      opened = true;
      fitWidth = _tvq_fit_width;
      refit();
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
    // Resolves as soon as an event arrives, or after timeout_ms (none when negative).
    wait: function (timeout_ms) {
      if (queue.length) return Promise.resolve();
      return new Promise(function (resolve) {
        var timer = 0;
        var done = function () {
          clearTimeout(timer);
          wake = null;
          resolve();
        };
        if (timeout_ms >= 0) timer = setTimeout(done, timeout_ms);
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
    // Ends the task: resolves from the next message task, after whatever waits.
    yield: function () {
      return new Promise(function (resolve) {
        afterMessage.push(resolve);
        channel.port2.postMessage(0);
      });
    },
    present: function (rgba, caption) {
      // Memory growth replaces the heap's buffer and empties every view of the old one.
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
      }
      context.putImageData(image, 0, 0);
      if (stats.presents === 0) {
        canvas.style.visibility = 'visible';
        if (!framed) focusCanvas();  // the keys work at once
      }
      selected = caption;
      describe();
      var now = performance.now();
      if (stats.firstPresent < 0) stats.firstPresent = now;
      stats.lastPresent = now;
      stats.presents++;
      stats.presentTimes.push(now);
      if (stats.presentTimes.length > 200) stats.presentTimes.shift();
      requestAnimationFrame(shown);
    },
    // The core's beep (beep_tone.h), never queued: a beep while a tone sounds cuts it short
    // and, after the break, sounds a fresh one to the full length from the beep.
    beep: function () {
      if (!audio) return;
      try {
        if (audio.state === 'suspended') audio.resume();
        var now = audio.currentTime;
        var start = now;
        if (now < toneEnd && sounding) {
          sounding.stop(now);
          start = now + K.break_ms / 1000;
        }
        var tone = audio.createOscillator();
        var gain = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = K.beep_hz;
        gain.gain.value = 0.08;
        tone.connect(gain);
        gain.connect(audio.destination);
        toneEnd = now + K.beep_ms / 1000;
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
      var found = /#[0-9A-F]{6}/.exec(title);
      if (found) {
        mix = found[0];
        describe();
      }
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
      clearTimeout(sayTimer);
      if (audio) audio.close().catch(function () {});
      if (context) {
        context.fillStyle = '#000';
        context.fillRect(0, 0, 640, 480);
      }
      canvas.style.cursor = 'auto';
      canvas.setAttribute('aria-label', 'The program has ended');
      root.classList.add('ended');
      window.tvqShow(status === 0 ? 'The program has ended.' : 'The program stopped.', 'Start again', true);
      window.tvqEnded = status;
    },
  };
}

// The program's own file, fetched here so that a failure is told in plain words and a server
// that sends the wrong type still works.
Module.instantiateWasm = function (imports, done) {
  // start.js asked for the file as early as it could.
  var download = window.tvqWasm || fetch('telvardiquosmena.wasm', { credentials: 'same-origin' });
  var answered = false;  // the server sent the file: what fails now is its body
  download
    .then(function (response) {
      if (!response.ok) throw 0;
      answered = true;
      // Compiled as it arrives (and kept compiled by the browser for the next start) when
      // served as WebAssembly; read whole first otherwise.
      if (WebAssembly.instantiateStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type'))) {
        return WebAssembly.instantiateStreaming(response, imports);
      }
      return response.arrayBuffer().then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports);
      });
    })
    .then(function (result) {
      return window.tvqReady.then(function () {
        if (!window.tvqCanRun) return;
        Module.tvq = tvqPage();
        done(result.instance, result.module);
      });
    })
    .catch(function (e) {
      console.warn(e);
      window.tvqShow(
        answered
          ? 'The program did not arrive whole: check the connection and try again.'
          : 'The program could not be downloaded: check the connection and try again.',
        'Try again'
      );
    });
  return {};
};
// Developer output stays in the console.
Module.printErr = function (text) {
  console.warn(text);
};
Module.onAbort = function () {
  if (window.tvqEnded === undefined) window.tvqShow('The program stopped unexpectedly.', 'Start again');
};
