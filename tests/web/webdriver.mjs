// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// WebKit for the browser tests: Debian's WebKitGTK MiniBrowser in a private Xvfb, driven by
// its WebDriver server (WebKitWebDriver) over classic W3C WebDriver with Node's fetch. It
// speaks no DevTools protocol and no WebDriver BiDi, so puppeteer-core cannot drive it; this
// gives the suites the part of puppeteer's Browser and Page they use.
//
// What WebDriver cannot give is emulated or refused here, never faked silently:
// - one WebKitWebDriver serves one session, so a browser context is a browser of its own;
// - the device pixel ratio is the display's (1): another ratio is refused (Unsupported), and
//   a viewport is at least MiniBrowser's narrowest window (447 CSS px);
// - its actions have no touch input: a touch is a pointer event of type "touch" dispatched by
//   script where the finger is (the page's own handling runs; WebKit's is not tried);
// - no script runs before a page's own: the test's server puts evaluateOnNewDocument's
//   scripts into the page (browser.setPreload), where a case asks for them;
// - WebDriver reports no console and no script errors: a script put first into each page of
//   the test's server (as the preloads are) keeps them, and they reach the page's listeners
//   when the page closes or leaves its document.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const kMiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export class Unsupported extends Error {}

function onPath(program) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', program);
    if (fs.existsSync(candidate)) return candidate;
  }
  return null;
}
export function findWebKitDriver() {
  return process.env.TVQ_WEBKIT_DRIVER || onPath('WebKitWebDriver') || '/usr/bin/WebKitWebDriver';
}
export function findMiniBrowser() {
  return process.env.TVQ_MINIBROWSER || kMiniBrowser;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A private Xvfb large enough for the largest viewport; resolves to { display, stop }.
async function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2400x1800x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const display = await new Promise((resolve, reject) => {
    let out = '';
    child.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(':' + out.trim());
    });
    child.once('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
    child.once('error', reject);
  });
  const stop = () =>
    new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      child.once('exit', () => resolve());
      child.kill();
    });
  return { display, stop };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The key names puppeteer takes, as WebDriver's key values.
const kKeys = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Escape: '\uE00C', Space: ' ', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Delete: '\uE017', Meta: '\uE03D',
};
for (let i = 1; i <= 12; ++i) kKeys['F' + i] = String.fromCharCode(0xe031 + i - 1);
function keyValue(name) {
  if (kKeys[name]) return kKeys[name];
  if (/^Key[A-Z]$/.test(name)) return name.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(name)) return name.slice(5);
  if ([...name].length === 1) return name;
  throw new Unsupported(`no WebDriver key for "${name}"`);
}
const kButtons = { left: 0, middle: 1, right: 2 };

// One WebKitWebDriver and its one session (one MiniBrowser); its commands one at a time.
class Session {
  constructor(driver, port, id, home) {
    this.driver = driver;
    this.port = port;
    this.id = id;
    this.home = home;
    this.chain = Promise.resolve();
    this.current = null;
    this.gone = false;
  }

  static async start(display, extraEnv) {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-webkit-'));
    const port = await freePort();
    const env = {
      ...process.env,
      ...extraEnv,
      DISPLAY: display,
      GDK_BACKEND: 'x11',
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_RUNTIME_DIR: home,
      // No session bus of the machine's: no portal, no accessibility bus.
      DBUS_SESSION_BUS_ADDRESS: 'disabled:',
      NO_AT_BRIDGE: '1',
      MESA_SHADER_CACHE_DISABLE: 'true',
    };
    const log = process.env.TVQ_WEBKIT_LOG ? 'inherit' : 'ignore';
    const driver = spawn(findWebKitDriver(), [`--port=${port}`], { env, stdio: ['ignore', log, log] });
    const exited = new Promise((resolve) => driver.once('exit', resolve));
    driver.once('error', () => {});
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; ++i) {
      if (driver.exitCode !== null) throw new Error('WebKitWebDriver ended at once');
      try {
        const r = await fetch(base + '/status');
        if (r.ok) break;
      } catch {
        // not listening yet
      }
      if (i > 100) throw new Error('WebKitWebDriver does not answer');
      await sleep(50);
    }
    const response = await fetch(base + '/session', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': {
              binary: findMiniBrowser(),
              // Sound only from a gesture, as on every iPhone and iPad; the clipboard as
              // the other browsers' test profiles give it.
              args: ['--automation', '--media-playback-requires-user-gesture=true', '--javascript-can-access-clipboard=true'],
            },
            timeouts: { script: 60000, pageLoad: 30000, implicit: 0 },
          },
        },
      }),
    }).then((r) => r.json());
    if (!response.value || !response.value.sessionId) {
      driver.kill();
      throw new Error('no WebKit session: ' + JSON.stringify(response.value));
    }
    const session = new Session(driver, port, response.value.sessionId, home);
    session.exited = exited;
    session.first = session.current = await session.send('GET', '/window');
    session.firstInUse = false;
    return session;
  }

  // One command, in the order asked, after every earlier one.
  command(method, where, body) {
    const run = this.chain.then(() => this.send(method, where, body));
    this.chain = run.catch(() => {});
    return run;
  }
  // A series of commands that nothing else may interleave (e.g. switch, then act).
  exclusive(fn) {
    const run = this.chain.then(fn);
    this.chain = run.catch(() => {});
    return run;
  }
  async send(method, where, body) {
    if (this.gone) throw new Error('the WebKit session has ended');
    const r = await fetch(`http://127.0.0.1:${this.port}/session/${this.id}${where}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await r.json();
    if (json.value && json.value.error) throw new Error(`WebKit: ${method} ${where}: ${json.value.error}: ${json.value.message}`);
    return json.value;
  }
  // The page's window, at its own document (a switch into a frame is always switched back).
  async use(handle) {
    if (this.current !== handle) {
      await this.send('POST', '/window', { handle });
      this.current = handle;
    }
  }
  async close() {
    if (!this.gone) {
      await Promise.race([this.send('DELETE', '').catch(() => {}), sleep(5000)]);
      this.gone = true;
    }
    if (this.driver.exitCode === null) this.driver.kill();
    await Promise.race([this.exited, sleep(3000)]);
    try {
      fs.rmSync(this.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch {
      // a browser process still writing its caches: the folder is the system's temporary one
    }
  }
}

// The script WebDriver runs: the function with its arguments, awaited, its result as JSON
// (undefined stays undefined, as puppeteer gives it).
function evaluationScript(fn) {
  const source = typeof fn === 'function' ? fn.toString() : `() => (${fn})`;
  return `var done = arguments[arguments.length - 1];
var args = Array.prototype.slice.call(arguments, 0, -1);
Promise.resolve().then(function () { return (${source}).apply(null, args); }).then(
  function (v) { done(v === undefined ? '{}' : JSON.stringify({ v: v })); },
  function (e) { done(JSON.stringify({ e: String((e && e.stack) || e) })); });`;
}

// A frame of a page: the page's own document (element null) or an iframe in it.
class Frame {
  constructor(page, element) {
    this.page = page;
    this.element = element;
    this.address = '';
  }
  url() {
    return this.address;
  }
  // Runs fn inside this frame's document.
  run(fn, args) {
    const session = this.page.session;
    return session.exclusive(async () => {
      await session.use(this.page.handle);
      let out;
      if (!this.element) out = await session.send('POST', '/execute/async', { script: evaluationScript(fn), args });
      else {
        await session.send('POST', '/frame', { id: this.element });
        try {
          out = await session.send('POST', '/execute/async', { script: evaluationScript(fn), args });
        } finally {
          // Into a frame WebKit moves the keyboard too: back to the page's own document.
          await session.send('POST', '/window', { handle: this.page.handle });
        }
      }
      const result = JSON.parse(out);
      if (result.e !== undefined) throw new Error('evaluation failed: ' + result.e);
      return result.v;
    });
  }
  evaluate(fn, ...args) {
    return this.run(fn, args);
  }
  async waitForFunction(fn, options = {}, ...args) {
    const timeout_ms = options.timeout === undefined ? 30000 : options.timeout;
    const start = Date.now();
    for (;;) {
      let value = null;
      try {
        value = await this.run(fn, args);
      } catch (e) {
        // a document on its way (a reload) answers nothing yet
        if (!/evaluation failed|JavaScript|unknown error|no such|script timeout/i.test(e.message)) throw e;
        if (process.env.TVQ_WEBKIT_LOG) console.error(e.message);
      }
      if (value) return value;
      if (Date.now() - start > timeout_ms) throw new Error(`waiting for ${fn} timed out after ${timeout_ms} ms`);
      await sleep(50);
    }
  }
  async $(selector) {
    const found = await this.run((s) => document.querySelector(s) !== null, [selector]);
    if (!found) return null;
    const frame = this;
    return {
      // The element's box in the top page's CSS pixels, as puppeteer gives it.
      async boundingBox() {
        const box = await frame.run((s) => {
          const r = document.querySelector(s).getBoundingClientRect();
          return r.width || r.height ? { x: r.left, y: r.top, width: r.width, height: r.height } : null;
        }, [selector]);
        if (!box || !frame.element) return box;
        const offset = await frame.page.run((i) => {
          const f = document.querySelectorAll('iframe')[i];
          const r = f.getBoundingClientRect();
          return { x: r.left + f.clientLeft, y: r.top + f.clientTop };
        }, [frame.index]);
        return { ...box, x: box.x + offset.x, y: box.y + offset.y };
      },
    };
  }
}

// First in every document of the test's server: keeps script errors, refused promises and
// console errors in window.tvqProblems.
const kWatch = `(function () {
  var kept = (window.tvqProblems = []);
  addEventListener('error', function (e) { kept.push('page error: ' + e.message); });
  addEventListener('unhandledrejection', function (e) { kept.push('page error: ' + ((e.reason && e.reason.message) || e.reason)); });
  var error = console.error;
  console.error = function () { kept.push('console error: ' + Array.prototype.join.call(arguments, ' ')); return error.apply(console, arguments); };
})();`;

class Page extends Frame {
  constructor(browser, session, handle) {
    super(null, null);
    this.page = this;
    this.browser = browser;
    this.session = session;
    this.handle = handle;
    this.preloads = [];
    this.listeners = { pageerror: [], console: [] };
    this.position = { x: 0, y: 0 };
    this.viewportSize = null;
    this.closed = false;
    this.keyboard = {
      down: (key) => this.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: keyValue(key) }] }]),
      up: (key) => this.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyUp', value: keyValue(key) }] }]),
      press: async (key, options = {}) => {
        const value = keyValue(key);
        const steps = [{ type: 'keyDown', value }];
        if (options.delay) steps.push({ type: 'pause', duration: options.delay });
        steps.push({ type: 'keyUp', value });
        await this.actions([{ type: 'key', id: 'keyboard', actions: steps }]);
      },
      type: async (text) => {
        const steps = [];
        for (const c of text) steps.push({ type: 'keyDown', value: c }, { type: 'keyUp', value: c });
        await this.actions([{ type: 'key', id: 'keyboard', actions: steps }]);
      },
    };
    const mouse = (steps) => this.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }]);
    const at = () => ({ type: 'pointerMove', x: Math.floor(this.position.x), y: Math.floor(this.position.y), origin: 'viewport', duration: 0 });
    this.mouse = {
      move: (x, y) => {
        this.position = { x, y };
        return mouse([at()]);
      },
      down: (options = {}) => mouse([at(), { type: 'pointerDown', button: kButtons[options.button || 'left'] }]),
      up: (options = {}) => mouse([at(), { type: 'pointerUp', button: kButtons[options.button || 'left'] }]),
      click: (x, y, options = {}) => {
        this.position = { x, y };
        const button = kButtons[options.button || 'left'];
        return mouse([at(), { type: 'pointerDown', button }, { type: 'pointerUp', button }]);
      },
    };
    // Pointer events of type "touch" from script, where the finger is (see the top).
    const touch = (type, x, y) =>
      this.run(
        (type, x, y) => {
          const target = document.elementFromPoint(x, y) || document.body;
          const options = { bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, pointerType: 'touch', isPrimary: true, pointerId: 1 };
          target.dispatchEvent(new PointerEvent(type, { ...options, buttons: type === 'pointerdown' ? 1 : 0, pressure: type === 'pointerdown' ? 0.5 : 0 }));
          if (type === 'pointerup') target.dispatchEvent(new MouseEvent('click', { ...options, detail: 1 }));
          window.tvqTouchAt = [x, y];
        },
        [type, x, y],
      );
    this.touchscreen = {
      touchStart: (x, y) => {
        this.touchAt = { x, y };
        return touch('pointerdown', x, y);
      },
      touchEnd: () => touch('pointerup', this.touchAt.x, this.touchAt.y),
      tap: async (x, y) => {
        await touch('pointerdown', x, y);
        await touch('pointerup', x, y);
      },
    };
  }

  on(event, listener) {
    if (this.listeners[event]) this.listeners[event].push(listener);
    return this;
  }
  evaluateOnNewDocument(fn) {
    this.preloads.push(`(${fn})();`);
  }
  // What the next document of this page gets first: the watch, then the preloads.
  preload() {
    this.browser.setPreload([kWatch, ...this.preloads].join('\n'));
  }
  // The errors the watch kept, to the listeners, before the document goes.
  async collect() {
    this.report(await this.run(() => (window.tvqProblems || []).splice(0), []).catch(() => []));
  }
  report(kept) {
    for (const problem of kept) {
      if (problem.startsWith('page error: ')) for (const l of this.listeners.pageerror) l(new Error(problem.slice(12)));
      else for (const l of this.listeners.console) l({ type: () => 'error', text: () => problem.slice(15) });
    }
  }
  actions(actions) {
    return this.session.exclusive(async () => {
      await this.session.use(this.handle);
      await this.session.send('POST', '/actions', { actions });
    });
  }
  async setViewport(viewport) {
    const ratio = viewport.deviceScaleFactor || 1;
    if (ratio !== 1) {
      await this.close();  // the case ends here: its page is not left in the way
      throw new Unsupported(`WebKitGTK's WebDriver shows the display's device pixel ratio (1), not ${ratio}`);
    }
    await this.session.exclusive(async () => {
      await this.session.use(this.handle);
      // The window holds the viewport and MiniBrowser's tool bar: measure it, then fit.
      for (let i = 0; i < 3; ++i) {
        const inner = JSON.parse(await this.session.send('POST', '/execute/sync', { script: 'return JSON.stringify([innerWidth, innerHeight])', args: [] }));
        const outer = await this.session.send('GET', '/window/rect');
        if (inner[0] === viewport.width && inner[1] === viewport.height) break;
        await this.session.send('POST', '/window/rect', {
          x: 0,
          y: 0,
          width: viewport.width + outer.width - inner[0],
          height: viewport.height + outer.height - inner[1],
        });
        await sleep(100);
      }
    });
    const size = await this.run(() => [innerWidth, innerHeight], []);
    if (size[0] !== viewport.width || size[1] !== viewport.height) {
      await this.close();
      throw new Unsupported(`MiniBrowser's viewport is ${size[0]} x ${size[1]}, not ${viewport.width} x ${viewport.height}`);
    }
    this.viewportSize = viewport;
  }
  async goto(url) {
    await this.collect();
    this.preload();
    const open = () =>
      this.session.exclusive(async () => {
        await this.session.use(this.handle);
        await this.session.send('POST', '/url', { url });
      });
    await open();
    // A document the site's worker served has no preloads: without its worker and cache,
    // once more from the server.
    if (this.preloads.length && (await this.run(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, []))) {
      await this.run(async () => {
        for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
        for (const k of await caches.keys()) await caches.delete(k);
      }, []);
      await open();
    }
    this.address = url;
    return null;
  }
  async reload() {
    await this.collect();
    this.preload();
    await this.session.exclusive(async () => {
      await this.session.use(this.handle);
      await this.session.send('POST', '/refresh', {});
    });
    return null;
  }
  // Resolves once the document has been replaced and has loaded; the caller's click or tap
  // follows (puppeteer's Promise.all([waitForNavigation(), click()])).
  waitForNavigation() {
    this.preload();
    // Marked in the same command that keeps the old document's errors, before any click.
    const marked = this.run(() => {
      window.tvqOldDocument = true;
      return (window.tvqProblems || []).splice(0);
    }, []);
    return marked.then((kept) => {
      this.report(kept);
      return this.waitForFunction(() => window.tvqOldDocument === undefined && document.readyState === 'complete', { timeout: 15000 });
    });
  }
  async click(selector) {
    const box = await this.run((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, [selector]);
    await this.mouse.click(box.x, box.y);
  }
  title() {
    return this.session.exclusive(async () => {
      await this.session.use(this.handle);
      return this.session.send('GET', '/title');
    });
  }
  async screenshot() {
    const base64 = await this.session.exclusive(async () => {
      await this.session.use(this.handle);
      return this.session.send('GET', '/screenshot');
    });
    return Buffer.from(base64, 'base64');
  }
  bringToFront() {
    return this.session.exclusive(() => this.session.use(this.handle));
  }
  // The page's own document and its iframes (one level down), each with its address.
  async frames() {
    const frames = [this];
    this.address = await this.run(() => location.href, []);
    const count = await this.run(() => document.querySelectorAll('iframe').length, []);
    for (let i = 0; i < count; ++i) {
      const element = await this.session.exclusive(async () => {
        await this.session.use(this.handle);
        const all = await this.session.send('POST', '/elements', { using: 'css selector', value: 'iframe' });
        return all[i];
      });
      const frame = new Frame(this, element);
      frame.index = i;
      frame.address = await frame.run(() => location.href, []).catch(() => '');
      frames.push(frame);
    }
    return frames;
  }
  async close() {
    if (this.closed) return;
    await this.collect();
    this.closed = true;
    this.browser.setPreload('');
    if (this.first) {
      // The first window stays, blank, for the next page.
      await this.session.exclusive(async () => {
        await this.session.use(this.handle);
        await this.session.send('POST', '/url', { url: 'about:blank' });
      });
      this.session.firstInUse = false;
      return;
    }
    await this.session.exclusive(async () => {
      await this.session.use(this.handle);
      const left = await this.session.send('DELETE', '/window');
      this.session.current = null;
      if (left.length === 0) this.session.gone = true;
      else {
        await this.session.send('POST', '/window', { handle: left[0] });
        this.session.current = left[0];
      }
    });
  }
}

// A browser of its own (a WebKit "browser context"): its pages, one window each.
class Context {
  constructor(browser, session) {
    this.browser = browser;
    this.session = session;
  }
  // The session's first window while no page holds it (WebKitGTK's clipboard does not
  // outlive a closed window's page), else a new window.
  async newPage() {
    if (!this.session.firstInUse) {
      this.session.firstInUse = true;
      const page = new Page(this.browser, this.session, this.session.first);
      page.first = true;
      return page;
    }
    const handle = await this.session.exclusive(async () => {
      const made = await this.session.send('POST', '/window/new', { type: 'window' });
      await this.session.send('POST', '/window', { handle: made.handle });
      this.session.current = made.handle;
      return made.handle;
    });
    return new Page(this.browser, this.session, handle);
  }
  // Nothing to ask: WebKit's clipboard and the rest are the page's to request.
  async overridePermissions() {}
  close() {
    return this.session.close();
  }
}

// The browser: a private Xvfb, WebKitWebDriver and its MiniBrowser; `setPreload` tells the
// test's server what to put into the next page (see the top).
export async function launchWebKit({ env = {} } = {}) {
  for (const program of [findWebKitDriver(), findMiniBrowser()]) {
    if (!fs.existsSync(program)) throw new Error(`${program} is missing (scripts/install-deps test installs webkit2gtk-driver)`);
  }
  const xvfb = await startXvfb();
  const contexts = [];
  const browser = {
    name: 'webkit',
    display: xvfb.display,
    setPreload: () => {},
    async createBrowserContext() {
      const context = new Context(browser, await Session.start(xvfb.display, env));
      contexts.push(context);
      return context;
    },
    defaultBrowserContext: () => contexts[0],
    // What the display's clipboard holds, as another program would paste it.
    clipboard: () => { try { return execFileSync('xclip', ['-o', '-selection', 'clipboard'], { env: { ...process.env, DISPLAY: xvfb.display }, encoding: 'utf8', timeout: 3000 }); } catch (e) { return 'xclip: ' + e.stderr; } },
    newPage: () => contexts[0].newPage(),
    async close() {
      for (const context of contexts) await context.close().catch(() => {});
      await xvfb.stop();
    },
  };
  try {
    await browser.createBrowserContext();
  } catch (e) {
    await xvfb.stop();
    throw e;
  }
  return browser;
}
