// Starts the page: checks that the browser can run the program, then loads it (web_page.js
// and the compiled program, in telvardiquosmena.js) and the worker that keeps the site for
// offline starts. Failures are told in the line in plain words.
(function () {
  'use strict';
  var line = document.getElementById('line');
  // One sentence in the line and, where trying again can help, a control that reloads.
  window.tvqShow = function (text, action) {
    line.textContent = text + ' ';
    var again = document.createElement('a');
    again.href = '';
    again.textContent = action;
    again.addEventListener('click', function (e) {
      e.preventDefault();
      location.reload();
    });
    line.appendChild(again);
  };
  var canvas = document.getElementById('screen');
  if (typeof WebAssembly !== 'object' || !canvas.getContext || !canvas.getContext('2d')) {
    line.textContent = 'The colour mixer needs WebAssembly and a canvas, which this browser lacks.';
    return;
  }
  // Without an origin of its own (a sandboxed frame, a file opened from the disk) the page may
  // not read its own files.
  if (window.origin === 'null') {
    line.textContent = location.protocol === 'file:'
      ? 'The colour mixer starts only from a web server, not from a file on the disk.'
      : 'The colour mixer cannot start in this frame, which keeps it from its own files.';
    return;
  }
  document.documentElement.classList.add('run');
  var script = document.createElement('script');
  script.src = 'telvardiquosmena.js';
  script.onerror = function () {
    window.tvqShow('The program could not be downloaded: check the connection and try again.', 'Try again');
  };
  document.body.appendChild(script);
  try {
    if (navigator.serviceWorker) {
      window.addEventListener('load', function () {
        navigator.serviceWorker.register('sw.js').catch(function () {});
      });
    }
  } catch (e) {
    // a sandboxed or private context keeps no worker; the page runs without one
  }
})();
