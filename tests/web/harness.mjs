// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// What the browser tests and the web benchmark share: the site on a private HTTP server, the
// system's Chromium or Firefox under puppeteer-core, and reading the canvas.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchWebKit } from './webdriver.mjs';

export const kWidth = 640;
export const kHeight = 480;

// A missing piece (the site, the driver, the browser) skips the test (CTest's
// SKIP_RETURN_CODE) on a developer's machine; under CI (CI set) it fails, so that a run that
// tested nothing cannot pass.
export const kUnderCi = Boolean(process.env.CI);
export const kSkip = kUnderCi ? 1 : 77;

// The site's program files, or a skip (a failure under CI) that says how to build them.
export function requireSite(siteDir, names = ['index.html', 'telvardiquosmena.js', 'telvardiquosmena.wasm']) {
  for (const name of names) {
    if (!fs.existsSync(path.join(siteDir, name))) {
      console.error(`${siteDir} has no ${name}: build the site with "make web"`);
      process.exit(kSkip);
    }
  }
}

// mulberry32: small, fast, and the same sequence for a seed everywhere.
export function seededRandom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export async function loadPuppeteer() {
  try {
    return (await import('puppeteer-core')).default;
  } catch (e) {
    console.error('puppeteer-core is not installed (run scripts/install-deps test): ' + e.message);
    process.exit(kSkip);
  }
}

// The browser the tests drive: TVQ_BROWSER, `chromium` (the default), `firefox` or `webkit`
// (WebKitGTK over WebDriver, webdriver.mjs).
export function browserName() {
  const name = process.env.TVQ_BROWSER || 'chromium';
  if (!['chromium', 'firefox', 'webkit'].includes(name)) throw new Error(`TVQ_BROWSER=${name}: chromium, firefox or webkit`);
  return name;
}

function onPath(program) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', program);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not here
    }
  }
  return null;
}

// Chromium: TVQ_CHROMIUM, else `chromium` on PATH, else /usr/bin/chromium.
export function findChromium() {
  return process.env.TVQ_CHROMIUM || onPath('chromium') || '/usr/bin/chromium';
}

// Firefox: TVQ_FIREFOX, else Debian's `firefox-esr` on PATH, else /usr/bin/firefox-esr.
export function findFirefox() {
  return process.env.TVQ_FIREFOX || onPath('firefox-esr') || '/usr/bin/firefox-esr';
}

// Serves the site folder on 127.0.0.1 at a free port; records every path asked for. With
// `cacheable` the browser may keep what it fetched (for warm loads); else nothing is kept.
export async function serveSite(siteDir, { cacheable = false } = {}) {
  const types = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.wasm': 'application/wasm',
    '.css': 'text/css',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
  };
  const requested = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requested.push(url.pathname);
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    const root = path.resolve(siteDir);
    const file = path.resolve(root, decodeURIComponent(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': cacheable ? 'max-age=3600' : 'no-store',
    });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, requested, close: () => new Promise((resolve) => server.close(resolve)) };
}

export const kChromiumArgs = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Firefox as a test browser: nothing fetched or updated behind the test's back, no first-run
// pages, no crash reporter. Headless, as root, it needs nothing more.
export const kFirefoxPrefs = {
  'app.update.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'extensions.update.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
};

// Firefox without a sound server never runs an AudioContext (its clock stays at 0), where
// Chromium falls back to a silent output of its own: a private PulseAudio with a null sink
// stands in for the machine's sound, when PulseAudio is there. With `suspendOnIdle` its sink
// suspends 5 s after its last stream ends, as a desktop's does. Returns its address, its
// process, its sink's state and how to stop it, or null.
export async function startSilentSoundServer({ suspendOnIdle = false } = {}) {
  const pulseaudio = onPath('pulseaudio');
  if (!pulseaudio) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-pulse-'));
  const socket = path.join(dir, 'native');
  const child = spawn(
    pulseaudio,
    ['--daemonize=no', '-n', '--exit-idle-time=-1', '--use-pid-file=no', '--log-target=stderr', '--log-level=error',
     '--load=module-null-sink', ...(suspendOnIdle ? ['--load=module-suspend-on-idle timeout=5'] : []),
     `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`],
    { env: { ...process.env, XDG_RUNTIME_DIR: dir, HOME: dir }, stdio: ['ignore', 'ignore', 'ignore'] },
  );
  const gone = new Promise((resolve) => child.once('exit', resolve));
  for (let i = 0; i < 50 && !fs.existsSync(socket) && child.exitCode === null; ++i) await sleep(50);
  const stop = async () => {
    if (child.exitCode === null) child.kill('SIGTERM');
    await Promise.race([gone, sleep(2000)]);
    fs.rmSync(dir, { recursive: true, force: true });
  };
  if (!fs.existsSync(socket)) {
    await stop();
    return null;
  }
  // The null sink's state: RUNNING, IDLE or SUSPENDED.
  const sinkState = () => {
    try {
      const out = execFileSync('pactl', ['-s', 'unix:' + socket, 'list', 'sinks', 'short'], { encoding: 'utf8', timeout: 3000 });
      return (/\b(RUNNING|IDLE|SUSPENDED)\b/.exec(out) || [''])[0];
    } catch {
      return '';
    }
  };
  return { server: 'unix:' + socket, pid: child.pid, sinkState, stop };
}

// Permissions that Firefox's WebDriver BiDi does not name: it gives a page on a test
// profile the clipboard without them, so asking for them is left out.
const kNotFirefoxPermissions = new Set(['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);

// The browser of browserName() (or `name`), headless, on a profile of its own that goes with
// it; `name` says which it is. Firefox and WebKit always play into a private sound server (when
// there is one), Chromium when `withSound` asks for it (`suspendOnIdle`: see startSilentSoundServer);
// `sound` is that server, or null.
export async function launchBrowser(puppeteer, name = browserName(), { withSound = false, suspendOnIdle = false } = {}) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), `tvq-${name}-`));
  let browser;
  let sound = null;
  try {
    if (name !== 'chromium' || withSound) sound = await startSilentSoundServer({ suspendOnIdle });
    if (name === 'webkit') {
      browser = await launchWebKit({ env: sound ? { PULSE_SERVER: sound.server } : {} });
    } else if (name === 'firefox') {
      browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: findFirefox(),
        headless: true,
        userDataDir,
        extraPrefsFirefox: kFirefoxPrefs,
        env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1', ...(sound ? { PULSE_SERVER: sound.server } : {}) },
        protocolTimeout: 60000,
      });
      const context = browser.defaultBrowserContext();
      const override = context.overridePermissions.bind(context);
      context.overridePermissions = (origin, permissions) =>
        override(origin, permissions.filter((p) => !kNotFirefoxPermissions.has(p)));
    } else {
      const args = [...kChromiumArgs, `--user-data-dir=${userDataDir}`];
      // Chromium's sandbox cannot start as root.
      if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
      browser = await puppeteer.launch({
        executablePath: findChromium(),
        headless: true,
        args,
        userDataDir,
        protocolTimeout: 60000,
        ...(sound ? { env: { ...process.env, PULSE_SERVER: sound.server } } : {}),
      });
    }
  } catch (e) {
    if (sound) await sound.stop();
    fs.rmSync(userDataDir, { recursive: true, force: true });
    throw e;
  }
  const close = async () => {
    await browser.close().catch(() => {});
    if (sound) await sound.stop();
    fs.rmSync(userDataDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  };
  return { browser, close, name, sound };
}

// A fresh page on the site with the given viewport; fails the run on any script error or
// console error, or on any request that leaves the site.
// launchBrowser for a run that cannot go on without it: a browser that does not start closes
// the site and skips (a failure under CI).
export async function launchBrowserOrSkip(puppeteer, site, options) {
  try {
    return await launchBrowser(puppeteer, browserName(), options);
  } catch (e) {
    console.error(`cannot start the browser: ${e.message}`);
    await site.close();
    process.exit(kSkip);
  }
}

export async function openPage(browser, site, viewport, problems) {
  return openPageWith(browser, site, viewport, problems, await browser.newPage());
}
export async function openPageWith(browser, site, viewport, problems, page) {
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push('console error: ' + m.text());
  });
  page.on('request', (r) => {
    // data: addresses (the inlined icon) are read from the page itself, not fetched.
    const url = r.url();
    if (!url.startsWith(site.url) && !url.startsWith('data:')) {
      problems.push('request off the site: ' + url);
    }
  });
  await page.setViewport(viewport);
  await page.goto(site.url, { waitUntil: 'load' });
  await page.bringToFront();
  return page;
}

// The canvas's 640 x 480 pixels as 0xRRGGBB numbers.
export async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    // Below scale 1 the canvas shows the frame averaged: then the frame itself.
    const canvas = document.getElementById('screen');
    const data = canvas.width === 640 ? canvas.getContext('2d').getImageData(0, 0, 640, 480).data : window.tvqStats.frame();
    let binary = '';
    for (let i = 0; i < data.length; i += 4) {
      binary += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    }
    return btoa(binary);
  });
  const bytes = Buffer.from(base64, 'base64');
  const rgb = new Uint32Array(kWidth * kHeight);
  for (let i = 0; i < rgb.length; ++i) {
    rgb[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  }
  return rgb;
}

// The rows of an inflated PNG image, unfiltered: `stride` bytes each, `bytesPerPixel` apart
// for the filters' left neighbour (1 for depths below 8).
function* pngRows(raw, height, stride, bytesPerPixel) {
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
      const up = previous[i];
      const upLeft = i >= bytesPerPixel ? previous[i - bytesPerPixel] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[i] = (row[i] + add) & 0xff;
    }
    yield row;
    previous = row;
  }
}

// Decodes a PNG of 8-bit RGB or RGBA (a screenshot) or of indexed colour at 8 bits or fewer
// (the goldens: index = attribute): its pixels as 0xRRGGBB numbers and, when indexed, its
// indices and its palette (null and [] otherwise).
export function decodePng(data) {
  let offset = 8;
  let header = null;
  const palette = [];
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9] };
    } else if (type === 'PLTE') {
      for (let i = 0; i + 2 < body.length; i += 3) palette.push((body[i] << 16) | (body[i + 1] << 8) | body[i + 2]);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  if (!header) throw new Error('not a PNG');
  const { width, height, depth, colour } = header;
  const indexed = colour === 3 && depth <= 8;
  const channels = colour === 6 ? 4 : 3;
  if (!indexed && !((colour === 2 || colour === 6) && depth === 8)) {
    throw new Error('not an 8-bit RGB(A) or indexed PNG');
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = indexed ? Math.ceil((width * depth) / 8) : width * channels;
  const pixels = new Uint32Array(width * height);
  const indices = indexed ? new Uint8Array(width * height) : null;
  const perByte = 8 / depth;
  const mask = (1 << depth) - 1;
  let y = 0;
  for (const row of pngRows(raw, height, stride, indexed ? 1 : channels)) {
    for (let x = 0; x < width; ++x) {
      if (indexed) {
        const shift = 8 - depth * ((x % perByte) + 1);
        const index = (row[Math.floor(x / perByte)] >> shift) & mask;
        indices[y * width + x] = index;
        pixels[y * width + x] = palette[index] ?? 0;
      } else {
        const i = x * channels;
        pixels[y * width + x] = (row[i] << 16) | (row[i + 1] << 8) | row[i + 2];
      }
    }
    ++y;
  }
  return { width, height, pixels, indices, palette };
}

// An indexed PNG file (a golden).
export function readIndexedPng(file) {
  const png = decodePng(fs.readFileSync(file));
  if (!png.indices) throw new Error(file + ': not an indexed PNG');
  return png;
}

// The screen's layout as device/screen_layout.h gives it: each `constexpr int kName = value;`
// (a number or an earlier name), and the points the tests press worked out from it.
export function readLayout(sourceDir) {
  const text = fs.readFileSync(path.join(sourceDir, 'device/screen_layout.h'), 'utf8');
  const layout = {};
  for (const [, name, value] of text.matchAll(/^constexpr int (k\w+) = (\w+);/gm)) {
    layout[name] = /^\d+$/.test(value) ? Number(value) : layout[value];
  }
  const middleY = (layout.kButtonsTop + layout.kButtonsBottom) >> 1;
  layout.resetButton = { x: (layout.kButtonsLeft + layout.kButtonsDivider) >> 1, y: middleY };
  layout.exitButton = { x: (layout.kButtonsDivider + layout.kButtonsRight) >> 1, y: middleY };
  layout.divider = { x: layout.kButtonsDivider, y: middleY };
  return layout;
}

// The 8 x 16 font the build compiled in (tools/fontgen's output), 256 glyphs of 16 rows.
export function readFont(generatedCpp) {
  const text = fs.readFileSync(generatedCpp, 'utf8');
  const glyphs = [];
  for (const match of text.matchAll(/\{\{((?:0x[0-9a-fA-F]{2}, ){15}0x[0-9a-fA-F]{2})\}\}/g)) {
    glyphs.push(match[1].split(', ').map((v) => parseInt(v, 16)));
  }
  if (glyphs.length !== 256) throw new Error(generatedCpp + ': expected 256 glyphs');
  return glyphs;
}

// A 6-bit palette level as the screen shows it in 8 bits.
export function level8(level) {
  return Math.floor((level * 255 + 31) / 63);
}
export function rgb6(red, green, blue) {
  return (level8(red) << 16) | (level8(green) << 8) | level8(blue);
}

// Where the picture must be in a stage of cssWidth x cssHeight at the device pixel ratio:
// the largest whole scale in device pixels, centred; below 640 x 480, the largest 4:3 fit.
export function expectedPlacement(cssWidth, cssHeight, ratio) {
  const w = Math.round(cssWidth * ratio);
  const h = Math.round(cssHeight * ratio);
  const scale = Math.min(Math.floor(w / kWidth), Math.floor(h / kHeight));
  let pw;
  let ph;
  if (scale >= 1) {
    pw = kWidth * scale;
    ph = kHeight * scale;
  } else if (w * kHeight <= h * kWidth) {
    pw = w;
    ph = Math.max(1, Math.floor((w * kHeight) / kWidth));
  } else {
    ph = h;
    pw = Math.max(1, Math.floor((h * kWidth) / kHeight));
  }
  const x = Math.floor((w - pw) / 2);
  const y = Math.floor((h - ph) / 2);
  return { x: x / ratio, y: y / ratio, width: pw / ratio, height: ph / ratio };
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export function gzipSize(file) {
  return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
}

// Every process of the browser: the one puppeteer started and its descendants.
export function processTree(rootPid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const all = [];
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    all.push(pid);
    for (const child of children.get(pid) || []) todo.push(child);
  }
  return all;
}

let clockTicks = 0;
// User + system CPU seconds of the processes (those that still exist).
export function cpuSeconds(pids) {
  if (!clockTicks) clockTicks = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;
  const ticks = clockTicks;
  let total = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += Number(fields[11]) + Number(fields[12]);
    } catch {
      // gone meanwhile
    }
  }
  return total / ticks;
}
