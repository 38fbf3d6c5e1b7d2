// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Starts the page: checks that the browser can run the program, then loads it (web_page.js
// and the compiled program, in telvardiquosmena.js, and its .wasm, which index.html has asked
// for already) and, once the program runs, the worker that keeps the site for offline starts.
// Failures are told in the line in plain words. Runs in the page's head, so that the layout
// (touch controls or not, the line's controls) is settled before the first paint and nothing
// moves afterwards.
(function () {
  'use strict';
  var root = document.documentElement;
  var lacks = 'The colour mixer needs WebAssembly and a canvas, which this browser lacks.';
  // The program clears and copies memory with the bulk memory instructions (2020 and later):
  // a function of one memory.fill, which a browser without them does not accept.
  var bulkMemory = [0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 5, 3, 1, 0, 1, 10, 13, 1, 11, 0, 65, 0, 65, 0, 65, 0, 252, 11, 0, 11];
  // Without an origin of its own (a sandboxed frame, a file opened from the disk) the page may
  // not read its own files.
  var trouble =
    typeof WebAssembly !== 'object' || !WebAssembly.validate(new Uint8Array(bulkMemory))
      ? lacks
      : window.origin !== 'null'
        ? ''
        : location.protocol === 'file:'
          ? 'The colour mixer starts only from a web server, not from a file on the disk.'
          : 'The colour mixer cannot start in this frame, which keeps it from its own files.';
  // The program's two files, which index.html's preloads ask for too.
  var kWasm = 'telvardiquosmena.wasm';
  var kScript = 'telvardiquosmena.js';
  // The very request of the preloads, so that the browser hands those over: no-cors (a file of
  // the page's own origin comes readable all the same), which keeps the preload in a frame
  // without an origin of its own from a cross-origin error.
  function ask(name, cache) {
    return fetch(name, { mode: 'no-cors', credentials: 'include', cache: cache });
  }
  // The program's file first: its compile is the start's longest wait.
  if (!trouble) {
    window.tvqCanRun = true;
    window.tvqWasm = ask(kWasm, 'default');
    // A failure here is told, with its reason, when the program reads the response.
    window.tvqWasm.catch(function () {});
    // Served as WebAssembly, the file is compiled as it arrives, while the program's script is
    // still on its way; web_page.js instantiates it, or reads the file itself when this did not
    // compile it (null), and names any failure.
    window.tvqModule = window.tvqWasm.then(function (response) {
      var wasm = /^application\/wasm\b/.test(response.headers.get('Content-Type'));
      return response.ok && wasm && WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response) : null;
    });
    window.tvqModule.catch(function () {});
  }
  var ready = (window.tvqReady = new Promise(function (resolve) {
    document.addEventListener('DOMContentLoaded', resolve);
  }));
  // A policy that forbids compiling WebAssembly shows as a violation before the compile
  // fails: web_page.js then names the policy, not the download.
  document.addEventListener('securitypolicyviolation', function (e) {
    if (/^(wasm-)?eval$/.test(e.blockedURI) || /wasm/.test(e.sample || '')) window.tvqPolicyRefused = true;
  });
  // One sentence in the line and, where trying again can help, a button that reloads.
  function show(text, action) {
    ready.then(function () {
      var line = document.getElementById('line');
      root.classList.remove('run');
      line.textContent = text;
      if (!action) return;
      line.appendChild(document.createTextNode(' '));
      var again = document.createElement('button');
      again.type = 'button';
      again.className = 'again';
      again.textContent = action;
      again.addEventListener('click', function () {
        // The program's files are asked for past every cache first: a browser may otherwise
        // hand the new page's preloads the answers that failed (WebKit keeps them). A second
        // at most: a silent network does not hold the button up.
        var asked = [kWasm, kScript].map(function (name) {
          return ask(name, 'reload').then(function (response) {
            return response.arrayBuffer();
          }).catch(function () {});
        });
        var second = new Promise(function (resolve) {
          setTimeout(resolve, 1000);
        });
        Promise.race([Promise.all(asked), second]).then(function () {
          location.reload();
        });
      });
      line.appendChild(again);
    });
  }
  window.tvqShow = show;
  if (trouble) {
    show(trouble);
    return;
  }
  var script = document.createElement('script');
  script.src = kScript;
  script.onerror = function () {
    console.warn('telvardiquosmena: the fetch step failed: ' + kScript + ' did not load');
    window.tvqFailedStep = 'fetch';
    show('The program could not be downloaded: check the connection and try again.', 'Try again');
  };
  document.head.appendChild(script);
  root.classList.add('run');
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) root.classList.add('touch');
  // The line's optional controls, decided before the first layout.
  if (document.fullscreenEnabled) root.classList.add('can-full');
  if (navigator.clipboard && navigator.clipboard.writeText) root.classList.add('can-copy');
  if (navigator.clipboard && navigator.clipboard.readText) root.classList.add('can-paste');
  ready.then(function () {
    var canvas = document.getElementById('screen');
    if (!(canvas.getContext && canvas.getContext('2d'))) {
      window.tvqCanRun = false;
      show(lacks);
    }
  });

  // The worker keeps the site for starts without a network, and serves it from its cache at
  // once (sw.js). A new build on the server is a new worker, which waits while this one
  // serves: the line then offers to reload into it. Registered two seconds after the page
  // has loaded: keeping the site's files is no work for the start itself.
  var workers = null;
  try {
    workers = navigator.serviceWorker || null;
  } catch (e) {
    console.warn('no worker: ' + e);  // a sandboxed or private context keeps none
  }
  if (!workers) return;
  function offer(registration) {
    var waiting = registration.waiting;
    if (!waiting || !workers.controller) return;
    ready.then(function () {
      var news = document.getElementById('news');
      if (!news || !root.classList.contains('run') || root.classList.contains('ended')) return;
      news.hidden = false;
      root.classList.add('news');
      document.getElementById('reload').onclick = function () {
        workers.addEventListener('controllerchange', function () {
          location.reload();
        });
        waiting.postMessage('take over');
      };
    });
  }
  function watch(registration) {
    function track(next) {
      if (!next) return;
      next.addEventListener('statechange', function () {
        if (next.state === 'installed') offer(registration);
      });
    }
    offer(registration);
    track(registration.installing);
    registration.addEventListener('updatefound', function () {
      track(registration.installing);
    });
  }
  window.addEventListener('load', function () {
    setTimeout(function () {
      workers
        .register('sw.js')
        .then(function (registration) {
          watch(registration);
          // Asks the server whether a new build is there (the worker's script only; nothing
          // waits on the answer, which a silent network never gives).
          if (workers.controller) registration.update().catch(function () {});
        })
        .catch(function (e) {
          console.warn('no worker: ' + e);
        });
    }, 2000);
  });
})();
