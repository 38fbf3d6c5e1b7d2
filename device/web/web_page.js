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
  var restTimer = 0;  // puts the audio to rest a while after the last tone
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
    var transform = 'translate(' + x + 'px,' + y + 'px) scale(' + pw / ratio / 640 + ')';
    var below = pw < 640 ? pw : 0;
    // The stage's first observation (and a resize that leaves the fit as it was) changes
    // nothing: the picture is not drawn again.
    if (transform === placed && below === small) return;
    placed = canvas.style.transform = transform;
    small = below;
    draw();
  }
  var placed = '';  // the transform fit last set (the style reads it back in its own form)
  // The last frame on the canvas: as it is from scale 1 up (the browser enlarges it, sharp),
  // below scale 1 at its size in device pixels, each pixel the core's average of the screen
  // pixels under it (DrawPicture), so that no one-pixel line is lost.
  var frame = 0;
  var small = 0;
  function draw() {
    if (!frame || ended) return;
    var w = small || 640;
    var h = (w * 3) / 4;
    var p = small ? _tvq_small_picture(w, h) : frame;
    if (canvas.width !== w) {
      canvas.width = w;
      canvas.height = h;
    }
    // Memory growth replaces the heap's buffer and empties every view of the old one.
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== p || image.width !== w) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, p, w * h * 4), w, h);
    }
    context.putImageData(image, 0, 0);
  }
  // The frame as the program drew it, for the tests.
  stats.frame = function () {
    return HEAPU8.subarray(frame, frame + 640 * 480 * 4);
  };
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
      console.warn('no sound: ' + e);
      audio = null;
      return;
    }
    restAudio(0);
  }
  // A running audio context keeps the sound server and the browser's audio process busy
  // (a few per cent of a core) even in silence: like the desktop's device, it rests a few
  // seconds after the last tone (or after it was made), and a beep wakes it.
  var kAudioRest_ms = 3000;
  function restAudio(after_ms) {
    clearTimeout(restTimer);
    restTimer = setTimeout(function () {
      restTimer = 0;
      if (audio && audio.state === 'running') audio.suspend().catch(warn);
    }, after_ms + kAudioRest_ms);
  }
  function warn(e) {
    console.warn(e);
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
    if (ended) return;
    // Alt+Enter: full screen, as on the desktop (F11 stays the browser's own).
    if (/^(Numpad)?Enter$/.test(e.code) && e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && document.fullscreenEnabled) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (forButton(e)) return;
    // Tab is the program's; Escape lets a keyboard reach the page's own controls.
    if (e.code === 'Escape' && document.activeElement === canvas) copy.focus();
    startAudio();
    if (e.code === 'AltLeft') altLeft = true;
    if (e.code === 'AltRight') altRight = true;
    if (e.metaKey) return;  // the system's key and its shortcuts are not the program's
    if (!e.ctrlKey && (ownKeys.test(e.code) || (e.altKey && altKeys.test(e.code)))) e.preventDefault();
    // Ctrl+C is the program's copy: the browser's own of an empty selection (WebKitGTK's)
    // would empty the clipboard after it.
    else if (e.ctrlKey && e.code === 'KeyC' && !String(getSelection())) e.preventDefault();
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

  // The driver's arrow is drawn while the last input was a mouse (or a pen): a finger needs
  // none, and an arrow left where the last touch was would only stand in the way.
  var arrowShown = true;
  function showArrow(shown) {
    if (shown === arrowShown) return;
    arrowShown = shown;
    push({ type: K.arrow, n: [shown ? 1 : 0] });
  }
  function lastInput(e) {
    if (e.pointerType === 'touch') {
      useTouch();
      showArrow(false);
    } else if (e.pointerType === 'mouse' || e.pointerType === 'pen') {
      showArrow(true);
    }
  }

  // A pointer maps onto the picture as it shows now; off the picture, to its nearest pixel.
  function pointer(e) {
    if (ended) return;
    lastInput(e);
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

  // The touch controls: each is the key a keyboard would send, down while pressed. "Exit" is
  // no key held: it asks first (exitButton).
  var pad = Array.prototype.slice.call(document.querySelectorAll('#pad button[data-code]'));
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
      lastInput(e);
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

  // "Exit" ends everything, so a slip of the thumb must not: the first press asks, a second
  // one within a few seconds ends the program as its E key does (E itself, and the picture's
  // EXIT TO DOS, stay immediate).
  var exitButton = $('exit');
  var exitAsked = 0;
  var kExitAsk_ms = 4000;
  function exitAsk(asking) {
    clearTimeout(exitAsked);
    exitAsked = asking ? setTimeout(function () {
      exitAsk(false);
    }, kExitAsk_ms) : 0;
    exitButton.textContent = asking ? 'Tap again to exit' : 'Exit';
    exitButton.classList.toggle('asking', asking);
  }
  exitButton.addEventListener('pointerdown', function (e) {
    if (ended) return;
    lastInput(e);
    e.preventDefault();
    focusCanvas();
  });
  exitButton.addEventListener('contextmenu', function (e) {
    e.preventDefault();
  });
  exitButton.addEventListener('click', function () {
    if (ended) return;
    if (!exitAsked) {
      exitAsk(true);
      return;
    }
    exitAsk(false);
    push({ type: K.keyDown, n: [0, 0], code: 'KeyE', key: 'e' });
    push({ type: K.keyUp, n: [], code: 'KeyE', key: '' });
  });

  // From the first touch on (start.js has shown them already on a coarse pointer).
  function useTouch() {
    root.classList.add('touch');
  }

  // The mix in the line, on the canvas's label, and said (at most twice a second) to a
  // screen reader, all from the core's reading of the screen (showReading).
  var hex = $('hex');
  var swatch = $('swatch');
  var say = $('say');
  var mix = '';
  var spoken = '';
  var sayTimer = 0;
  // The levels as a person counts them, "blue 0 of 63, green 26 of 63, red 63 of 63".
  function levelWords(reading) {
    return ['blue', 'green', 'red'].map(function (name) {
      return name + ' ' + reading.levels[name] + ' of 63';
    }).join(', ');
  }
  function describe(reading) {
    if (!mix) return;
    var label = levelWords(reading) + ' \u2014 ' + mix + (reading.marked ? '; ' + reading.marked + ' selected' : '');
    if (canvas.getAttribute('aria-label') === label) return;
    canvas.setAttribute('aria-label', label);
    hex.textContent = note || mix;
    swatch.style.background = mix;
    if (!sayTimer) {
      sayTimer = setTimeout(function () {
        sayTimer = 0;
        var now = canvas.getAttribute('aria-label');
        if (now !== spoken && !ended) say.textContent = spoken = now;
      }, 500);
    }
  }

  // Copy and Ctrl+C: what happened shows on the button for a moment (and is said), a refusal
  // too: a frame that does not allow the clipboard (no allow="clipboard-write") refuses.
  // start.js shows the button only where the browser has a clipboard.
  var copy = $('copy');
  var copyTimer = 0;
  function copyText(text) {
    if (!text || !navigator.clipboard || !navigator.clipboard.writeText) return;
    navigator.clipboard.writeText(text).then(
      function () {
        copied('Copied');
      },
      function (e) {
        console.warn('copy: ' + e);
        copied(framed ? 'This frame does not allow copying' : 'The browser did not allow copying');
      }
    );
  }
  function copied(words) {
    copy.textContent = words;
    say.textContent = spoken = words;
    clearTimeout(copyTimer);
    copyTimer = setTimeout(function () {
      copy.textContent = 'Copy';
    }, 2500);
  }
  copy.addEventListener('click', function () {
    copyText(mix);
  });
  // A paste (Ctrl+V, the browser's menu, or "Paste" where the page may read the clipboard)
  // goes to the core, which sets the colour by the program's own presses; what it made of the
  // text shows in the line for a few seconds (pasted).
  var note = '';
  var noteTimer = 0;
  function pasteText(text) {
    push({ type: K.paste, n: [], code: '', key: text.length > 200 ? '' : text });
  }
  document.addEventListener('paste', function (e) {
    if (ended || !e.clipboardData) return;
    e.preventDefault();
    pasteText(e.clipboardData.getData('text/plain'));
  });
  $('paste').addEventListener('click', function () {
    navigator.clipboard.readText().then(pasteText, warn);
  });
  var full = $('full');
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(warn);
    else root.requestFullscreen().catch(warn);
  }
  full.addEventListener('click', toggleFullScreen);
  document.addEventListener('fullscreenchange', function () {
    full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });

  return {
    open: function (numbers) {
      context = screenContext();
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
    // Resolves once the browser has painted the first picture: from the message task after
    // the animation frame, when the frame is on its way to the screen. A hidden page paints
    // nothing and goes on at once; a page hidden meanwhile, after a tenth of a second.
    painted: function () {
      return new Promise(function (resolve) {
        var done = false;
        function go() {
          if (done) return;
          done = true;
          if (!framed) focusCanvas();  // the keys work at once
          resolve();
        }
        if (document.visibilityState === 'hidden') return go();
        requestAnimationFrame(function () {
          afterMessage.push(go);
          channel.port2.postMessage(0);
        });
        setTimeout(go, 100);
      });
    },
    present: function (rgba) {
      frame = rgba;
      draw();
      if (stats.presents === 0) canvas.style.visibility = 'visible';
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
        if (audio.state === 'suspended') audio.resume().catch(warn);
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
        gain.gain.value = K.beep_amplitude / K.beep_full_scale;
        tone.connect(gain);
        gain.connect(audio.destination);
        toneEnd = now + K.beep_ms / 1000;
        tone.start(start);
        tone.stop(toneEnd);
        sounding = tone;
        restAudio(K.beep_ms);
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
    // What the screen shows, read by the core: "#RRGGBB" ("" before the mix is shown), each
    // level as a number and as the readout's two digits, the marked meter or "".
    showReading: function (reading) {
      mix = reading.mix;
      describe(reading);
    },
    copy: copyText,
    pasted: function (from, to) {
      note = !from ? 'not a colour' : from !== to ? 'pasted ' + from + ' \u2192 ' + to : '';
      if (note) say.textContent = spoken = note;
      hex.textContent = note || mix;
      clearTimeout(noteTimer);
      noteTimer = setTimeout(function () {
        note = '';
        hex.textContent = mix;
      }, 3000);
    },
    // The program has ended: the screen goes back to black, one line offers a new start.
    end: function (status) {
      ended = true;
      queue.length = 0;
      wake = null;
      clearTimeout(sayTimer);
      clearTimeout(restTimer);
      exitAsk(false);
      if (audio) audio.close().catch(warn);
      if (context) {
        canvas.width = 640;
        canvas.height = 480;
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

// The picture's canvas context, made opaque by the first call (a later one gets the same).
function screenContext() {
  var canvas = document.getElementById('screen');
  return canvas && canvas.getContext ? canvas.getContext('2d', { alpha: false }) : null;
}

// The program's own file, fetched here so that a failure is told in plain words and a server
// that sends the wrong type still works. Each step that can fail names itself: the line says
// what went wrong in plain words, the console why.
Module.instantiateWasm = function (imports, done) {
  var step = 'fetch';
  function failed(why) {
    var reason = why instanceof Error ? why.name + ': ' + why.message : String(why);
    // The violation event comes after the refusal; the refusal's own words name the policy.
    if (step === 'compile' && (window.tvqPolicyRefused || /Content.Security|CSP|unsafe-eval/i.test(reason))) step = 'policy';
    console.warn('telvardiquosmena: the ' + step + ' step failed: ' + reason);
    window.tvqFailedStep = step;
    var words = {
      fetch: ['The program could not be downloaded: check the connection and try again.', 'Try again'],
      compile: ['The program did not arrive whole: check the connection and try again.', 'Try again'],
      policy: ['The security policy of this site forbids WebAssembly, which the colour mixer needs.'],
      start: ['The program could not start in this browser.', 'Try again'],
    }[step];
    window.tvqShow(words[0], words[1]);
  }
  // Once the page's last element is there and its style applies, the program need not wait
  // for the end of the parse, which comes after the page's first layout and paint: the first
  // paint then shows the picture.
  // A page without a 2D canvas waits for the end of the parse, where start.js says so.
  function pageReady() {
    var style = document.querySelector('link[rel=stylesheet]');
    return document.getElementById('say') !== null && style !== null && style.sheet !== null && screenContext() !== null;
  }
  // The page's first layout (its fonts take most of it) is done now, while the program still
  // compiles, not in the program's first drawing.
  if (pageReady()) document.getElementById('stage').getBoundingClientRect();
  // start.js, which adds this script, asked for the file as early as it could, and compiled it
  // as it came when it was served as WebAssembly (the browser keeps it compiled for the next
  // start).
  window.tvqWasm
    .then(function (response) {
      if (!response.ok) throw new Error('the server answered ' + response.status + ' for ' + response.url);
      step = 'compile';
      return window.tvqModule.then(function (module) {
        if (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) {
            return { instance: instance, module: module };
          });
        }
        return response.arrayBuffer().then(function (bytes) {
          return WebAssembly.instantiate(bytes, imports);
        });
      });
    })
    .then(function (result) {
      step = 'start';
      return (pageReady() ? Promise.resolve() : window.tvqReady).then(function () {
        if (!window.tvqCanRun) return;
        Module.tvq = tvqPage();
        done(result.instance, result.module);
        // The build leaves main to the page (INVOKE_RUN=0): the runtime's own call ends, once
        // the program first waits, in a thrown exit status, which costs the first frame about a
        // millisecond. The program never returns from main.
        _main();
      });
    })
    .catch(failed);
  return {};
};
// Developer output stays in the console.
Module.printErr = function (text) {
  console.warn(text);
};
Module.onAbort = function () {
  if (window.tvqEnded === undefined) window.tvqShow('The program stopped unexpectedly.', 'Start again');
};
