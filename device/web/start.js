// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Starts the page: checks that the browser can run the program, then loads it (web_page.js
// and the compiled program, in telvardiquosmena.js, and its .wasm, both asked for at once)
// and the worker that keeps the site for offline starts. Failures are told in the line in
// plain words. Runs in the page's head, so that the layout (touch controls or not, the line's
// controls) is settled before the first paint and nothing moves afterwards.
(function () {
  'use strict';
  var root = document.documentElement;
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) root.classList.add('touch');
  var ready = (window.tvqReady = new Promise(function (resolve) {
    document.addEventListener('DOMContentLoaded', resolve);
  }));
  // One sentence in the line and, where trying again can help, a control that reloads.
  function show(text, action) {
    ready.then(function () {
      var line = document.getElementById('line');
      root.classList.remove('run');
      line.textContent = text;
      if (!action) return;
      line.appendChild(document.createTextNode(' '));
      var again = document.createElement('a');
      again.href = '';
      again.textContent = action;
      again.addEventListener('click', function (e) {
        e.preventDefault();
        location.reload();
      });
      line.appendChild(again);
    });
  }
  window.tvqShow = show;
  var lacks = 'The colour mixer needs WebAssembly and a canvas, which this browser lacks.';
  // Without an origin of its own (a sandboxed frame, a file opened from the disk) the page may
  // not read its own files.
  var trouble =
    typeof WebAssembly !== 'object'
      ? lacks
      : window.origin !== 'null'
        ? ''
        : location.protocol === 'file:'
          ? 'The colour mixer starts only from a web server, not from a file on the disk.'
          : 'The colour mixer cannot start in this frame, which keeps it from its own files.';
  if (trouble) {
    show(trouble);
    return;
  }
  root.classList.add('run');
  window.tvqCanRun = true;
  window.tvqWasm = fetch('telvardiquosmena.wasm', { credentials: 'same-origin' });
  window.tvqWasm.catch(function () {});  // told when the program reads it
  var script = document.createElement('script');
  script.src = 'telvardiquosmena.js';
  script.onerror = function () {
    show('The program could not be downloaded: check the connection and try again.', 'Try again');
  };
  document.head.appendChild(script);
  ready.then(function () {
    var canvas = document.getElementById('screen');
    if (!(canvas.getContext && canvas.getContext('2d'))) {
      window.tvqCanRun = false;
      show(lacks);
    }
  });
  try {
    if (navigator.serviceWorker) {
      // Two seconds after the page has loaded: keeping the site's files is no work for the
      // start itself, nor for a start again at once.
      window.addEventListener('load', function () {
        setTimeout(function () {
          navigator.serviceWorker.register('sw.js').catch(function () {});
        }, 2000);
      });
    }
  } catch (e) {
    // a sandboxed or private context keeps no worker; the page runs without one
  }
})();
