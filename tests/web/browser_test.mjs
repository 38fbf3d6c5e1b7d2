// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The web build in real headless Chromium, driven as a person would drive it and judged by
// the canvas's pixels.
//
//   node tests/web/browser_test.mjs <site dir> <golden dir> <generated font .cpp> [case...]
//
// Exits 0 when every case passed, 1 on a failure, 77 (skipped) when the site, the driver or
// the browser is missing; with CI set, a missing site or browser is a failure.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

import {
  canvasPixels,
  decodePng,
  expectedPlacement,
  kHeight,
  kSkip,
  kWidth,
  browserName,
  launchBrowser,
  loadPuppeteer,
  openPage,
  openPageWith,
  readFont,
  readIndexedPng,
  readLayout,
  rgb6,
  sleep,
} from './harness.mjs';
import { Unsupported } from './webdriver.mjs';

const kSourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The browser the harness drives (TVQ_BROWSER): what only Chromium has (its DevTools
// protocol's installability report, touch emulation) is asked of Chromium alone.
const kChromium = (process.env.TVQ_BROWSER || 'chromium') === 'chromium';
const kWebKit = process.env.TVQ_BROWSER === 'webkit';

// Touch controls show on a coarse pointer or from the first touch: a first touch on the
// picture's background (which does nothing there) brings them where the browser has no touch
// emulation.
async function firstTouch(page) {
  const point = await pagePoint(page, 3, 3);
  await page.touchscreen.tap(point.x, point.y);
  await page.waitForFunction(() => document.documentElement.classList.contains('touch'), { timeout: 3000 });
  await sleep(100);
}

const [siteDir, goldenDir, fontCpp, ...only] = process.argv.slice(2);
if (!siteDir || !goldenDir || !fontCpp) {
  console.error('usage: browser_test.mjs <site dir> <golden dir> <generated font .cpp> [case...]');
  process.exit(2);
}
for (const name of ['index.html', 'telvardiquosmena.js', 'telvardiquosmena.wasm']) {
  if (!fs.existsSync(path.join(siteDir, name))) {
    console.error(`${siteDir} has no ${name}: build the site with "make web"`);
    process.exit(kSkip);
  }
}

const font = readFont(fontCpp);
const layout = readLayout(kSourceDir);
const golden = readIndexedPng(path.join(goldenDir, 'startup_screen.png'));
const kBackground = rgb6(0, 0, 48);
const kText = rgb6(63, 63, 21);
const kSelected = rgb6(48, 0, 0);
const kWhite = rgb6(63, 63, 63);

// The normal window: room for scale 1 only.
const kSmall = { width: 1024, height: 768, deviceScaleFactor: 1 };
// A phone. WebKitGTK's WebDriver shows the display's device pixel ratio (1) alone, emulates
// no touch screen and MiniBrowser's window is at least 447 CSS px wide: there a narrow
// portrait window stands in for it (webdriver.mjs).
const kPhone = kWebKit ? { width: 450, height: 844, deviceScaleFactor: 1 } : { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

const at = (pixels, x, y) => pixels[y * kWidth + x];

// The site on 127.0.0.1 with the types a server should send; records every path asked for.
// `site.fault` may answer a file otherwise: (name) => null, or { status }, { type } (the
// wrong one), { truncate } (half of the file), { policy } (a Content-Security-Policy) or
// { silent } (never answered: a network that takes the request and says nothing).
const kTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
async function serveSite(dir) {
  const site = { requested: [], fault: () => null };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    site.requested.push(url.pathname);
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    const file = path.join(dir, name);
    const fault = site.fault(name) || {};
    if (fault.silent) return;
    if (name.includes('/') || name.includes('..') || !fs.existsSync(file) || fault.status) {
      response.writeHead(fault.status || 404);
      response.end();
      return;
    }
    let body = fs.readFileSync(file);
    // WebKit's scripts before the page's own (webdriver.mjs), in a document only: the
    // worker keeps the site's files as they are.
    const document = request.headers['sec-fetch-dest'] === 'document' || request.headers['sec-fetch-dest'] === 'iframe' || /text\/html/.test(request.headers.accept || '');
    if (name === 'index.html' && site.preload && document) body = Buffer.from(body.toString().replace('<head>', `<head><script>${site.preload}</script>`));
    if (fault.truncate) body = body.subarray(0, body.length >> 1);
    response.writeHead(200, {
      'Content-Type': fault.type || kTypes[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
      ...(fault.policy ? { 'Content-Security-Policy': fault.policy } : {}),
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  site.url = `http://127.0.0.1:${server.address().port}/`;
  site.close = () => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
  };
  return site;
}

// scripts/serve-web on a folder; resolves to { url, stop } once it listens.
async function serveWeb(dir, port = 0) {
  const child = spawn(path.join(kSourceDir, 'scripts/serve-web'), [dir, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (found) resolve(found[0]);
    });
    child.on('exit', (code) => reject(new Error(`serve-web ended with ${code}`)));
  });
  const stop = () =>
    new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      child.on('exit', () => resolve());
      child.kill();
    });
  return { url, stop };
}

// A copy of the site in a fresh folder, to change and to serve.
function copySite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-site-'));
  for (const name of fs.readdirSync(siteDir)) fs.copyFileSync(path.join(siteDir, name), path.join(dir, name));
  return dir;
}


// Whether the text cells from (row, column) show `text` in `ink` on the background.
function showsText(pixels, row, column, text, ink) {
  for (let i = 0; i < text.length; ++i) {
    const glyph = font[text.charCodeAt(i)];
    const x0 = (column - 1 + i) * 8;
    const y0 = (row - 1) * 16;
    for (let gy = 0; gy < 16; ++gy) {
      for (let gx = 0; gx < 8; ++gx) {
        const set = (glyph[gy] & (0x80 >> gx)) !== 0;
        if (at(pixels, x0 + gx, y0 + gy) !== (set ? ink : kBackground)) return false;
      }
    }
  }
  return true;
}

// The level the readout field at `column` shows, or -1.
function shownLevel(pixels, column) {
  for (let level = 0; level < 64; ++level) {
    const digits = level.toString(16).toUpperCase().padStart(2, '0');
    if (showsText(pixels, 28, column, digits, kText)) return level;
  }
  return -1;
}
const kBlueColumn = 6;
const kGreenColumn = 15;
const kRedColumn = 23;

// Waits until the canvas satisfies `condition`; returns the last pixels read.
async function waitFor(page, condition, timeout_ms = 5000) {
  const start = Date.now();
  for (;;) {
    const pixels = await canvasPixels(page);
    if (condition(pixels)) return pixels;
    if (Date.now() - start > timeout_ms) return null;
    await sleep(30);
  }
}

// Start-up has drawn everything once the divider of the buttons, its last stroke, shows and
// the program waits for keys.
async function waitForStartUp(page) {
  const pixels = await waitFor(
    page,
    (p) => at(p, 3, 3) === kBackground && at(p, layout.divider.x, layout.divider.y) === kWhite && showsText(p, 28, 1, '     00       00      00', kText),
    10000,
  );
  check(pixels !== null, 'the start-up screen never showed');
  return pixels;
}

// The CSS point over the middle of screen pixel (x, y), from where the canvas is.
async function pagePoint(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width };
  });
  const scale = box.width / kWidth;
  return { x: box.left + (x + 0.5) * scale, y: box.top + (y + 0.5) * scale };
}

async function press(page, x, y, button = 'left') {
  const point = await pagePoint(page, x, y);
  await page.mouse.move(point.x, point.y);
  await sleep(100);
  await page.mouse.down({ button });
  await sleep(300);
  await page.mouse.up({ button });
}

// The canvas's place in the room the page leaves it (the stage): the largest whole scale in
// device pixels when that takes at least 85 % of the room's limiting side, else a fractional
// fit that does; centred, edges on whole device pixels, nearest-neighbour. `expectedScale`,
// when given, is the scale in device pixels that the rule must have chosen.
async function checkPlacement(page, viewport, expectedScale) {
  const actual = await page.evaluate(() => {
    const stage = document.getElementById('stage');
    const r = document.getElementById('screen').getBoundingClientRect();
    const s = stage.getBoundingClientRect();
    return {
      stageWidth: s.width,
      stageHeight: s.height,
      left: r.left,
      top: r.top,
      x: r.left - s.left,
      y: r.top - s.top,
      width: r.width,
      height: r.height,
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
      ratio: window.devicePixelRatio,
    };
  });
  const where = JSON.stringify(actual);
  check(actual.ratio === viewport.deviceScaleFactor, `devicePixelRatio ${actual.ratio}`);
  check(actual.rendering === 'pixelated', `image-rendering ${actual.rendering}`);
  const ratio = actual.ratio;
  const roomW = Math.floor(actual.stageWidth * ratio);
  const roomH = Math.floor(actual.stageHeight * ratio);
  const device = (v) => v * ratio;
  for (const v of [actual.left, actual.top, actual.width, actual.height]) {
    check(Math.abs(device(v) - Math.round(device(v))) < 0.08, `an edge off the device pixels: ${where}`);
  }
  const w = Math.round(device(actual.width));
  const h = Math.round(device(actual.height));
  check(Math.abs(w * 3 - h * 4) <= 4, `the picture is ${w} x ${h} device pixels: ${where}`);
  check(w <= roomW + 1 && h <= roomH + 1 && device(actual.x) > -0.1 && device(actual.y) > -0.1, `the picture leaves its room: ${where}`);
  check(Math.abs(device(actual.x) * 2 + w - roomW) <= 3 && Math.abs(device(actual.y) * 2 + h - roomH) <= 3, `not centred: ${where}`);
  const most = Math.min(roomW / kWidth, roomH / kHeight);
  const whole = Math.floor(most);
  const share = Math.max(w / roomW, h / roomH);
  check(share >= 0.85, `the picture takes ${Math.round(share * 100)} % of the limiting side: ${where}`);
  const scale = w / kWidth;
  if (whole >= 1 && whole >= 0.85 * most) check(scale === whole, `scale ${scale}, not the whole scale ${whole}: ${where}`);
  else check(w >= Math.min(roomW, (roomH * 4) / 3) - 4, `scale ${scale} is not the largest fit: ${where}`);
  if (expectedScale !== undefined) check(Math.abs(scale - expectedScale) < 0.01, `scale ${scale} in device pixels, expected ${expectedScale}`);
}

// Every pixel that the page shows inside the picture is one of the canvas's own colours: no
// smoothing at any scale.
async function checkSharp(page) {
  const colours = new Set(await canvasPixels(page));
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, ratio: window.devicePixelRatio };
  });
  const shot = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
  const x0 = Math.ceil(box.x * box.ratio);
  const y0 = Math.ceil(box.y * box.ratio);
  const x1 = Math.floor((box.x + box.width) * box.ratio);
  const y1 = Math.floor((box.y + box.height) * box.ratio);
  let foreign = 0;
  let example = '';
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const p = shot.pixels[y * shot.width + x];
      if (!colours.has(p)) {
        ++foreign;
        if (!example) example = `${p.toString(16)} at (${x}, ${y})`;
      }
    }
  }
  check(foreign === 0, `${foreign} shown pixels are no colour of the picture (${example}): smoothed`);
}

const cases = {
  // The warning tone: Web Audio, started by the first key, an 800 Hz square wave of 0.2 s at
  // the desktop's level (beep_tone.h's amplitude of the 16-bit full scale), never queued: a
  // beep while one sounds cuts it and sounds afresh after a short silence.
  async beepIsOneShortSquareTone(browser, site, problems) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.tvqTones = [];
      window.tvqGains = [];
      const createGain = AudioContext.prototype.createGain;
      AudioContext.prototype.createGain = function () {
        const gain = createGain.call(this);
        window.tvqGains.push(gain);
        return gain;
      };
      const create = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function () {
        const tone = create.call(this);
        const record = { type: '', frequency: 0, start: -1, stop: -1 };
        window.tvqTones.push(record);
        const start = tone.start.bind(tone);
        const stop = tone.stop.bind(tone);
        tone.start = (when) => {
          record.type = tone.type;
          record.frequency = tone.frequency.value;
          record.start = when;
          start(when);
        };
        tone.stop = (when) => {
          record.stop = when;
          stop(when);
        };
        return tone;
      };
    });
    const tracked = await openPageWith(browser, site, kSmall, problems, page);
    await waitForStartUp(tracked);
    await tracked.keyboard.press('g');  // the gesture that allows sound
    await sleep(1500);
    await tracked.keyboard.press('ArrowDown');  // at 0: beeps
    await sleep(400);
    let tones = await tracked.evaluate(() => window.tvqTones);
    check(tones.length === 1, `${tones.length} tones for one beep`);
    check(tones[0].type === 'square' && tones[0].frequency === 800, `tone ${JSON.stringify(tones[0])}`);
    check(Math.abs(tones[0].stop - tones[0].start - 0.2) < 0.01, `tone of ${tones[0].stop - tones[0].start} s`);
    const amplitude = /kBeepAmplitude = (\d+);/.exec(fs.readFileSync(path.join(kSourceDir, 'device/machine/beep_tone.h'), 'utf8'));
    const gains = await tracked.evaluate(() => window.tvqGains.map((g) => g.gain.value));
    // The gain's parameter holds a single-precision float.
    check(amplitude !== null && gains.length === 1 && gains[0] === Math.fround(Number(amplitude[1]) / 32767), `the tone's gain is ${gains} where the desktop's is ${amplitude && amplitude[1]} / 32767`);
    // Two beeps a moment apart (the second while the first sounds): the first is cut short,
    // and the second sounds after a break of 15 ms, to 0.2 s from its beep.
    await tracked.keyboard.press('ArrowDown');
    await tracked.keyboard.press('ArrowDown');
    await sleep(400);
    tones = await tracked.evaluate(() => window.tvqTones);
    check(tones.length === 3, `${tones.length - 1} tones for two beeps within 0.2 s`);
    if (tones.length === 3) {
      const gap = tones[2].start - tones[1].stop;
      check(gap > 0.01 && gap < 0.02, `a break of ${gap} s between the tones`);
      check(tones[2].stop - tones[2].start < 0.2, `the fresh tone lasts ${tones[2].stop - tones[2].start} s`);
      check(tones[1].stop > tones[1].start, 'the first tone was cut before it sounded');
    }
    await tracked.close();
  },

  // The page's icon is the desktop's, drawn by the program: a file of the site (a data:
  // address is what a strict Content-Security-Policy refuses).
  async faviconIsTheProgramsIcon(browser, site, problems) {
    const page = await openPageWith(browser, site, kSmall, problems, await browser.newPage());
    const size = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="icon"]');
      if (!link || new URL(link.href).origin !== location.origin) return null;
      const image = new Image();
      image.src = link.href;
      await image.decode();
      return [image.naturalWidth, image.naturalHeight];
    });
    check(size !== null && size[0] === 32 && size[1] === 32, `the favicon is ${JSON.stringify(size)}`);
    const desktop = path.join(path.dirname(fontCpp), '../icons/hicolor/32x32/apps/telvardiquosmena.png');
    if (fs.existsSync(desktop)) {
      check(fs.readFileSync(desktop).equals(fs.readFileSync(path.join(siteDir, 'icon-32.png'))), 'the favicon is not the desktop\'s 32 px icon');
    }
    await page.close();
  },

  // The first complete picture is the desktop's golden start-up screen, pixel for pixel
  // through the palette, but for the driver's arrow.
  async startUpPictureIsTheGolden(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    const pixels = await waitForStartUp(page);
    const title = await page.title();
    check(title.startsWith('telvardiquosmena'), `title "${title}"`);
    let minX = kWidth;
    let minY = kHeight;
    let maxX = -1;
    let maxY = -1;
    let differing = 0;
    for (let y = 0; y < kHeight; ++y) {
      for (let x = 0; x < kWidth; ++x) {
        const expected = golden.palette[golden.indices[y * kWidth + x]];
        const actual = at(pixels, x, y);
        if (actual === expected) continue;
        check(actual === 0xffffff || actual === 0x000000, `pixel (${x}, ${y}) is ${actual.toString(16)}, expected ${expected.toString(16)}`);
        ++differing;
        minX = Math.min(minX, x);
        minY = Math.min(minY, y);
        maxX = Math.max(maxX, x);
        maxY = Math.max(maxY, y);
      }
    }
    // The arrow: 10 x 16, black outline and white fill.
    check(differing > 20, `no pointer arrow (${differing} pixels differ from the golden)`);
    check(maxX - minX < 10 && maxY - minY < 16, `differences spread over (${minX}, ${minY})..(${maxX}, ${maxY})`);
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check(focused === 'screen', `focus is on "${focused}", not the canvas`);
    const cursor = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).cursor);
    check(cursor === 'none', `the page's cursor shows over the canvas (${cursor})`);
    await checkPlacement(page, kSmall);
    await page.close();
  },

  // The start-up goes on after its first picture once the browser has painted it; a browser
  // that never gives the page an animation frame (a page kept from the screen) does not hold
  // it there: the reading, the title and the focus still come.
  async startUpGoesOnWithoutAFrame(browser, site, problems) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.requestAnimationFrame = () => 0;
    });
    await openPageWith(browser, site, kSmall, problems, page);
    const named = await page.waitForFunction(() => /^blue 0 of 63, green 0 of 63, red 0 of 63/.test(document.getElementById('screen').getAttribute('aria-label')), { timeout: 5000, polling: 50 }).catch(() => null);
    check(named !== null, `without animation frames the start-up stopped at its first picture (the picture's name is "${await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'))}")`);
    const title = await page.title();
    check(title === 'telvardiquosmena \u2014 #000000', `title "${title}"`);
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check(focused === 'screen', `focus is on "${focused}", not the canvas`);
    await page.close();
  },

  async greenUpUpShowsInBarSwatchAndReadout(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    await page.keyboard.press('g', { delay: 50 });
    await sleep(120);
    await page.keyboard.press('ArrowUp', { delay: 50 });
    await sleep(120);
    await page.keyboard.press('ArrowUp', { delay: 50 });
    const green2 = rgb6(0, 2, 0);
    const pixels = await waitFor(page, (p) => at(p, 120, 200) === green2 && shownLevel(p, kGreenColumn) === 2);
    check(pixels !== null, 'the green bar or the readout did not follow');
    check(at(pixels, 101, 62) === green2 && at(pixels, 146, 380) === green2, 'the whole green bar');
    check(at(pixels, 400, 100) === green2, 'the swatch shows the mix');
    check(shownLevel(pixels, kBlueColumn) === 0 && shownLevel(pixels, kRedColumn) === 0, 'blue and red stay 0');
    check(showsText(pixels, 26, 13, 'GREEN', kSelected), 'GREEN caption selected');
    check(showsText(pixels, 26, 5, 'BLUE', kText), 'BLUE caption not selected');
    // The page's title follows the mix, and Ctrl+C puts it on the clipboard.
    const title = await page.title();
    check(title === 'telvardiquosmena \u2014 #000800', `title "${title}"`);
    await browser.defaultBrowserContext().overridePermissions(site.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    // (WebKit's write reaches the display's clipboard a moment after it says so.)
    await page.waitForFunction(async () => (await navigator.clipboard.readText()) === '#000800', { timeout: 2000 }).catch(() => null);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check(copied === '#000800', `the clipboard holds "${copied}"` + (kWebKit ? ` (for the display "${browser.clipboard()}")` : ''));
    await page.close();
  },

  // A paste (the page's paste event, as Ctrl+V or the browser's menu sends it, no permission
  // asked) sets the colour at its nearest 64 levels by the program's own presses: the line
  // says what it set, the title and the picture follow, green stays selected; text that is
  // not a colour changes nothing and the line says so. Ctrl+V does the same, and on touch
  // "Paste" reads the clipboard where the browser lets the page (Chromium here).
  async pasteSetsTheNearestColourAndSaysSo(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    await page.keyboard.press('g', { delay: 50 });
    await sleep(120);
    await page.keyboard.press('ArrowUp', { delay: 50 });
    await sleep(150);
    // Firefox gives a constructed ClipboardEvent an empty clipboardData of its own: the data
    // is set on the event as a paste's would be.
    const paste = (text) =>
      page.evaluate((t) => {
        const data = new DataTransfer();
        data.setData('text/plain', t);
        const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
        Object.defineProperty(event, 'clipboardData', { value: data });
        document.getElementById('screen').dispatchEvent(event);
      }, text);
    const line = () => page.evaluate(() => document.getElementById('hex').textContent);
    const levels = (p, blue, green, red) =>
      shownLevel(p, kBlueColumn) === blue && shownLevel(p, kGreenColumn) === green && shownLevel(p, kRedColumn) === red;
    if (kChromium) {
      // A real Ctrl+V: the key reaches the program (which ignores it), the browser's paste the
      // page. A colour already of the 64 levels: the line just shows it.
      await browser.defaultBrowserContext().overridePermissions(site.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await page.evaluate(() => navigator.clipboard.writeText('#00FF00'));
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyV');
      await page.keyboard.up('Control');
      const green = await waitFor(page, (p) => at(p, 400, 100) === rgb6(0, 63, 0) && showsText(p, 26, 13, 'GREEN', kSelected));
      check(green !== null, 'Ctrl+V did not paste #00FF00');
      const shown = await line();
      check(shown === '#00FF00', `after Ctrl+V the line says "${shown}"`);
    }
    await paste('rgb(255, 128, 0)');
    const orange = rgb6(63, 32, 0);
    const pixels = await waitFor(
      page,
      (p) => at(p, 400, 100) === orange && levels(p, 0, 32, 63) && showsText(p, 26, 13, 'GREEN', kSelected) && showsText(p, 26, 22, 'RED', kText),
    );
    check(pixels !== null, 'the paste did not set the levels 0, 32, 63 with green selected');
    if (pixels) {
      check(at(pixels, 60, 200) === rgb6(0, 0, 0) && at(pixels, 120, 200) === rgb6(0, 32, 0) && at(pixels, 180, 200) === rgb6(63, 0, 0), 'the bars');
    }
    const said = await line();
    check(said === 'pasted #FF8000 \u2192 #FF8200', `after the paste the line says "${said}"`);
    const title = await page.title();
    check(title === 'telvardiquosmena \u2014 #FF8200', `title "${title}"`);
    await paste('nonsense');
    await sleep(300);
    const refused = await line();
    check(refused === 'not a colour', `after nonsense the line says "${refused}"`);
    const after = await canvasPixels(page);
    check(pixels !== null && after.every((v, i) => v === pixels[i]), 'nonsense changed the picture');
    check((await page.title()) === title, 'nonsense changed the title');
    await sleep(3000);
    const back = await line();
    check(back === '#FF8200', `a few seconds later the line says "${back}"`);
    if (kChromium) {
      await page.evaluate(() => navigator.clipboard.writeText('#123456'));
      await firstTouch(page);
      const button = await page.$('#paste');
      check(button && (await button.isVisible()), '"Paste" is not shown on touch');
      if (button) await button.tap();
      const tapped = await waitFor(page, (p) => at(p, 400, 100) === rgb6(4, 13, 21) && showsText(p, 26, 13, 'GREEN', kSelected));
      check(tapped !== null, '"Paste" did not set #123456');
      const words = await line();
      check(words === 'pasted #123456 \u2192 #103555', `after "Paste" the line says "${words}"`);
    }
    await page.close();
  },

  async heldUpStepsAboutTenTimesASecondAndStops(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    // Red is selected from the start. The browser sends one keydown; the repeats are the
    // machine's own typematic, paced by the program's 0.1 s pause.
    await page.keyboard.down('ArrowUp');
    await sleep(2000);
    await page.keyboard.up('ArrowUp');
    await sleep(1500);
    const afterRelease = shownLevel(await canvasPixels(page), kRedColumn);
    await sleep(500);
    const pixels = await canvasPixels(page);
    const level = shownLevel(pixels, kRedColumn);
    check(level >= 12 && level <= 20, `${level} steps in 2 s`);
    check(afterRelease === level, `still stepping 1.5 s after release (${afterRelease} then ${level})`);
    check(at(pixels, 180, 200) === rgb6(level, 0, 0), 'red bar');
    await page.close();
  },

  async pointerSetsLevelResetsAndExits(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    // Level rows of the blue strip: y = 221 is level 31 under the pointer, so 32 afterwards.
    await press(page, 25, 221);
    let pixels = await waitFor(page, (p) => shownLevel(p, kBlueColumn) === 32 && at(p, 60, 300) === rgb6(0, 0, 32));
    check(pixels !== null, 'a press on the blue level rows did not set the level');
    check(showsText(pixels, 26, 5, 'BLUE', kSelected), 'BLUE caption selected');
    // The right button works too: the context menu stays away. (WebKitGTK's WebDriver
    // releases a right button as a left one: the right stays down, every later press a chord.)
    if (!kWebKit) {
      await press(page, 25, 300, 'right');
      pixels = await waitFor(page, (p) => shownLevel(p, kBlueColumn) !== 32);
      check(pixels !== null, 'a right press on the blue level rows did nothing');
    }
    await press(page, layout.resetButton.x, layout.resetButton.y);
    pixels = await waitFor(page, (p) => showsText(p, 28, 6, '00       00      00', kText) && at(p, 60, 300) === 0);
    check(pixels !== null, 'the reset button did not reset');
    await press(page, layout.exitButton.x, layout.exitButton.y);
    const ended = await page.waitForFunction(() => window.tvqEnded === 0, { timeout: 5000 }).catch(() => null);
    check(ended !== null, 'the program did not end');
    pixels = await canvasPixels(page);
    check(pixels.every((p) => p === 0), 'the canvas is not blank after the end');
    const line = await page.evaluate(() => document.getElementById('line').textContent);
    check(/start again/i.test(line), `the line under the canvas says "${line}"`);
    const again = await page.evaluate(() => {
      const buttons = document.querySelectorAll('#line button.again');
      const r = buttons.length === 1 ? buttons[0].getBoundingClientRect() : null;
      return { count: buttons.length, name: buttons.length && buttons[0].textContent, width: r && r.width, height: r && r.height };
    });
    check(again.count === 1 && again.name === 'Start again', `no one "Start again" button: ${JSON.stringify(again)}`);
    check(again.width >= 44 && again.height >= 44, `"Start again" is ${again.width} x ${again.height} CSS px`);
    // Nothing reaches the program any more, and nothing fails.
    await page.keyboard.press('r');
    await page.keyboard.press('ArrowUp');
    await press(page, 25, 221);
    await sleep(200);
    pixels = await canvasPixels(page);
    check(pixels.every((p) => p === 0), 'something was drawn after the end');
    const prevented = await page.evaluate(() => {
      const e = new KeyboardEvent('keydown', { code: 'ArrowDown', key: 'ArrowDown', cancelable: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    });
    check(!prevented, 'keys are still taken from the page after the end');
    // Starting again reloads the page and the program.
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#line button.again')]);
    await waitForStartUp(page);
    await page.close();
  },

  async pressesMapAtScaleTwo(browser, site, problems) {
    // The line under the canvas takes 20 px, so 1280 x 980 is the least for scale 2.
    const viewport = { width: 1300, height: 1000, deviceScaleFactor: 1 };
    const page = await openPage(browser, site, viewport, problems);
    await waitForStartUp(page);
    await checkPlacement(page, viewport, 2);
    await press(page, 90, 221); // green strip, level 31 under the pointer
    const pixels = await waitFor(page, (p) => showsText(p, 28, 6, '00       20      00', kText));
    check(pixels !== null, 'a press at scale 2 did not land on the green level rows');
    await page.close();
  },

  async pressesMapAtDevicePixelRatioTwo(browser, site, problems) {
    // A stage of 1000 x 740 CSS pixels is 2000 x 1480 device pixels: scale 3 in device
    // pixels, 960 x 720 CSS pixels (in CSS pixels alone it would be scale 1).
    const viewport = { width: 1000, height: 760, deviceScaleFactor: 2 };
    const page = await openPage(browser, site, viewport, problems);
    await waitForStartUp(page);
    await checkPlacement(page, viewport, 3);
    await press(page, 155, 221); // red strip, level 31 under the pointer
    let pixels = await waitFor(page, (p) => showsText(p, 28, 6, '00       00      20', kText));
    check(pixels !== null, 'a press at devicePixelRatio 2 did not land on the red level rows');
    // The bottom of the red level rows, one screen pixel at a time: y = 380 is level 0, so 1
    // afterwards; a neighbour two pixels down would be below the rows.
    await press(page, 155, 375);
    pixels = await waitFor(page, (p) => shownLevel(p, kRedColumn) !== 0x20);
    check(pixels !== null, 'a second press did nothing');
    await page.close();
  },

  async smallWindowKeepsTheShape(browser, site, problems) {
    const viewport = { width: 500, height: 420, deviceScaleFactor: 1 };
    const page = await openPage(browser, site, viewport, problems);
    await waitForStartUp(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { width: r.width, height: r.height, bottom: r.bottom };
    });
    const lineTop = await page.evaluate(() => document.getElementById('line').getBoundingClientRect().top);
    check(Math.abs(box.width * 3 - box.height * 4) < 4, `the picture is ${box.width} x ${box.height}`);
    check(box.bottom <= lineTop + 0.01, 'the line covers the picture');
    await page.close();
  },

  // Below its own size (a page of 447 x 335 CSS px at ratio 1) the picture is the frame
  // averaged by area: the screenshot is that average (computed here, to within rounding), and
  // every one-pixel line of the frame (frame edges, the diagram's lines, the letters' strokes
  // of 16 px and more) shows as a lighter line where it was: none is lost.
  async belowItsSizeNoLineIsLost(browser, site, problems) {
    const viewport = { width: 447, height: 335, deviceScaleFactor: 1 };
    const page = await openPage(browser, site, viewport, problems);
    await waitForStartUp(page);
    await sleep(200);
    const frame = await canvasPixels(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height) };
    });
    check(box.w < kWidth && box.w * 3 === box.h * 4, `the picture is ${box.w} x ${box.h}`);
    const shot = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    const shown = (c, r) => shot.pixels[(box.y + r) * shot.width + box.x + c];
    const sx = kWidth / box.w;
    const sy = kHeight / box.h;
    const lanes = (p) => [(p >> 16) & 255, (p >> 8) & 255, p & 255];
    let off = 0;
    let example = '';
    for (let r = 0; r < box.h; ++r) {
      for (let c = 0; c < box.w; ++c) {
        const sum = [0, 0, 0];
        for (let v = Math.floor(r * sy); v < Math.min(kHeight, (r + 1) * sy); ++v) {
          const wy = Math.min(v + 1, (r + 1) * sy) - Math.max(v, r * sy);
          for (let u = Math.floor(c * sx); u < Math.min(kWidth, (c + 1) * sx); ++u) {
            const w = wy * (Math.min(u + 1, (c + 1) * sx) - Math.max(u, c * sx));
            lanes(at(frame, u, v)).forEach((l, i) => (sum[i] += w * l));
          }
        }
        const got = lanes(shown(c, r));
        if (got.some((l, i) => Math.abs(l - sum[i] / (sx * sy)) > 2) && !example++) {
          example = `(${c}, ${r}) is ${got}, the average ${sum.map((l) => Math.round(l / (sx * sy)))}`;
        }
        off += got.some((l, i) => Math.abs(l - sum[i] / (sx * sy)) > 2);
      }
    }
    check(off === 0, `${off} pixels of the ${box.w} x ${box.h} picture are not the frame's average: ${example}`);
    // The lines: runs of 16 or more white pixels one pixel wide, across or down.
    const white = (x, y) => x >= 0 && y >= 0 && x < kWidth && y < kHeight && at(frame, x, y) === kWhite;
    const light = (p) => lanes(p).reduce((a, b) => a + b, 0);
    let lines = 0;
    const lost = [];
    for (const down of [true, false]) {
      for (let a = 0; a < (down ? kWidth : kHeight); ++a) {
        let run = 0;
        for (let b = 0; b <= (down ? kHeight : kWidth); ++b) {
          const [x, y] = down ? [a, b] : [b, a];
          const [nx, ny] = down ? [1, 0] : [0, 1];
          if (white(x, y) && !white(x - nx, y - ny) && !white(x + nx, y + ny)) {
            ++run;
            continue;
          }
          if (run >= 16) {
            ++lines;
            // Across the line at the middle of its run: the shown pixels over it are lighter
            // than those just beside them.
            const middle = b - (run >> 1);
            const scale = down ? sx : sy;
            const first = Math.floor(a / scale);
            const last = Math.floor((a + 0.999) / scale);
            const m = Math.floor(middle / (down ? sy : sx));
            const shade = (i) => (down ? light(shown(i, m)) : light(shown(m, i)));
            // (A neighbour over anything light of the frame, another line or a letter, is no
            // background to judge by.)
            const across = down ? sy : sx;
            const clear = (i) => {
              for (let t = Math.floor(i * scale); t < (i + 1) * scale; ++t) {
                for (let u = Math.floor(m * across); u < (m + 1) * across; ++u) {
                  const [x, y] = down ? [t, u] : [u, t];
                  if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && light(at(frame, x, y)) > light(kWhite) / 2) return false;
                }
              }
              return true;
            };
            let over = 0;
            for (let i = first; i <= last; ++i) over = Math.max(over, shade(i));
            const beside = [first - 1, last + 1].filter(clear).map(shade);
            if (beside.length && over - Math.max(...beside) < 24) lost.push(`${down ? 'column' : 'row'} ${a} at ${middle}`);
          }
          run = 0;
        }
      }
    }
    check(lines > 40, `only ${lines} lines found in the frame`);
    check(lost.length === 0, `${lost.length} of ${lines} one-pixel lines are lost: ${lost.slice(0, 5).join(', ')}`);
    await page.close();
  },

  async altF1RaisesAndKeysDoNotScrollOrMoveFocus(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    await page.keyboard.down('Alt');
    await page.keyboard.press('F1');
    await page.keyboard.up('Alt');
    let pixels = await waitFor(page, (p) => shownLevel(p, kRedColumn) === 1);
    check(pixels !== null, 'Alt+F1 did not raise the red level');
    await sleep(150);
    await page.keyboard.press('F1');
    await page.keyboard.down('Shift');
    await page.keyboard.press('F1');
    await page.keyboard.up('Shift');
    await sleep(300);
    check(shownLevel(await canvasPixels(page), kRedColumn) === 1, 'F1 or Shift+F1 changed the level');
    await page.keyboard.down('Alt');
    await page.keyboard.press('F9');
    await page.keyboard.up('Alt');
    pixels = await waitFor(page, (p) => shownLevel(p, kRedColumn) === 0);
    check(pixels !== null, 'Alt+F9 did not lower the red level');

    // A page taller than the window, to show that nothing scrolls.
    await page.evaluate(() => {
      const tall = document.createElement('div');
      tall.style.height = '5000px';
      document.body.appendChild(tall);
      window.tvqDefaults = {};
      window.addEventListener('keydown', (e) => {
        const name = (e.shiftKey ? 'Shift+' : '') + (e.altKey ? 'Alt+' : '') + (e.ctrlKey ? 'Ctrl+' : '') + e.code;
        window.tvqDefaults[name] = !e.defaultPrevented;
      });
    });
    const own = ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'Space', 'Tab', 'Backspace', 'PageDown', 'End', 'F10'];
    const keyName = (code) => (code === 'Space' ? ' ' : code);
    for (const code of own) await page.keyboard.press(keyName(code));
    // The browser's own function keys (help, find, caret browsing, ...) stay the browser's;
    // F5, F11 and F12 are tried where they can act (reloadsOnF5).
    const browsers = ['F1', 'F2', 'F3', 'F4', 'F8', 'F9'];
    for (const code of browsers) await page.keyboard.press(code);
    for (const modifier of ['Shift', 'Alt']) {
      for (const code of ['Tab', 'ArrowDown', 'F1', 'F5', 'F10']) {
        await page.keyboard.down(modifier);
        await page.keyboard.press(keyName(code));
        await page.keyboard.up(modifier);
      }
    }
    await sleep(300);
    const state = await page.evaluate(() => ({
      defaults: window.tvqDefaults,
      scrollY: window.scrollY,
      scrollX: window.scrollX,
      focused: document.activeElement && document.activeElement.id,
    }));
    for (const [name, allowed] of Object.entries(state.defaults)) {
      const browserShortcut = name.startsWith('Ctrl+') || name === 'Shift+ShiftLeft' || browsers.includes(name) || name === 'Shift+F1' || name === 'Shift+F5';
      if (browserShortcut) check(allowed, `${name} is taken from the browser`);
      else check(!allowed, `${name} keeps its browser default`);
    }
    check(state.scrollY === 0 && state.scrollX === 0, `the page scrolled to ${state.scrollX}, ${state.scrollY}`);
    check(state.focused === 'screen', `focus moved to "${state.focused}"`);
    // The browser's own shortcuts stay the browser's (Ctrl+L moves the focus away: last).
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyL');
    await page.keyboard.up('Control');
    await sleep(100);
    const ctrlL = await page.evaluate(() => window.tvqDefaults['Ctrl+KeyL']);
    check(ctrlL === true, `Ctrl+L is taken from the browser (${ctrlL})`);
    await page.close();
  },

  // A browser that lacks what the program needs is told so in one sentence, and nothing of
  // the program starts: without WebAssembly the program's script is not even added; without
  // a 2D canvas it is, but the program waits for the end of the parse, where start.js finds out.
  async withoutWebAssemblyThePageSaysSo(browser, site, problems) {
    const lacks = [
      { name: 'no WebAssembly', take: () => delete window.WebAssembly, added: false },
      { name: 'no 2D canvas', take: () => (HTMLCanvasElement.prototype.getContext = () => null), added: true },
    ];
    for (const { name, take, added } of lacks) {
      // A context of its own: nothing cached, as on a first visit.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(take);
      await openPageWith(browser, site, kSmall, problems, page);
      await sleep(300);
      const line = await page.evaluate(() => document.getElementById('line').textContent);
      check(/^The colour mixer needs WebAssembly and a canvas, which this browser lacks\.$/.test(line), `${name}: the line says "${line}"`);
      // The page asks for the program's files before any script runs (index.html): they
      // come, but the program is not started.
      const ran = await page.evaluate(() => ({
        added: [...document.scripts].some((s) => /telvardiquosmena\.js$/.test(s.src)),
        started: (typeof Module !== 'undefined' && Module.tvq !== undefined) || window.tvqEnded !== undefined,
      }));
      check(ran.added === added && !ran.started, `${name}: the program was started anyway (${JSON.stringify(ran)})`);
      await context.close();
    }
  },

  async layoutLettersTypeTheirOwnCharacters(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    // On a French layout the key at the place of Q types "a", the one at the place of W
    // types "z": Z resets, whatever the key's position. G (same place) selects green first.
    await page.keyboard.press('g');
    await page.keyboard.press('ArrowUp');
    let pixels = await waitFor(page, (p) => shownLevel(p, kGreenColumn) === 1);
    check(pixels !== null, 'G, Up did not raise green');
    await page.evaluate(() => {
      for (const type of ['keydown', 'keyup']) {
        window.dispatchEvent(new KeyboardEvent(type, { code: 'KeyW', key: 'z', cancelable: true }));
      }
    });
    pixels = await waitFor(page, (p) => shownLevel(p, kGreenColumn) === 0);
    check(pixels !== null, 'the layout\'s "z" on the W key did not reset');
    // Down at 0 beeps; with or without sound, nothing fails and the level stays.
    await sleep(1200);
    await page.keyboard.press('ArrowDown');
    await sleep(300);
    check(shownLevel(await canvasPixels(page), kGreenColumn) === 0, 'Down at 0 changed the level');
    await page.close();
  },
  // The phone, the laptop and the small landscape screens of people who tried the page: the
  // picture fills its room by the rule, and shows sharp.
  async pictureFillsTheRoomOnEveryScreen(browser, site, problems) {
    const viewports = [
      { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
      { width: 844, height: 320, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true },
      { width: 915, height: 360, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true, isLandscape: true },
      { width: 1536, height: 730, deviceScaleFactor: 1.25 },
      { width: 1366, height: 657, deviceScaleFactor: 1 },
    ];
    // (WebKitGTK's WebDriver: at the display's ratio alone.)
    for (const viewport of viewports.filter((v) => !kWebKit || v.deviceScaleFactor === 1)) {
      const page = await openPage(browser, site, viewport, problems);
      await waitForStartUp(page);
      const label = `${viewport.width} x ${viewport.height} @${viewport.deviceScaleFactor}`;
      try {
        await checkPlacement(page, viewport);
        await checkSharp(page);
        // The line is whole: nothing of it is cut off.
        const line = await page.evaluate(() => {
          const l = document.getElementById('line');
          return { scroll: l.scrollWidth, client: l.clientWidth, bottom: l.getBoundingClientRect().bottom, height: innerHeight };
        });
        check(line.scroll <= line.client + 1 && line.bottom <= line.height + 1, `the line is cut: ${JSON.stringify(line)}`);
      } catch (e) {
        if (e instanceof Failure) throw new Failure(`${label}: ${e.message}`);
        throw e;
      }
      await page.close();
    }
  },

  // Escape leaves the picture for the page's controls (Tab is the program's); they work from
  // the keyboard and show where the focus is; the program's keys still reach it.
  async keyboardReachesThePagesControls(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    await browser.defaultBrowserContext().overridePermissions(site.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.keyboard.press('g');
    await page.keyboard.press('ArrowUp');
    await waitFor(page, (p) => shownLevel(p, kGreenColumn) === 1);
    await page.keyboard.press('Escape');
    const focus = await page.evaluate(() => {
      const e = document.activeElement;
      return { id: e.id, outline: getComputedStyle(e).outlineStyle, name: e.textContent };
    });
    // (MiniBrowser's window in an Xvfb of its own is never the active one, and WebKit draws
    // the focus in the active window only.)
    check(focus.id === 'copy' && (focus.outline !== 'none' || kWebKit) && focus.name === 'Copy', `after Escape the focus is ${JSON.stringify(focus)}`);
    await page.keyboard.press('Enter');
    await sleep(200);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check(copied === '#000400', `"Copy" put "${copied}" on the clipboard`);
    await page.keyboard.press('ArrowUp');
    const pixels = await waitFor(page, (p) => shownLevel(p, kGreenColumn) === 2);
    check(pixels !== null, 'with the focus on "Copy", Up did not reach the program');
    await page.close();
  },

  // The site's size: the program's three files within 120 KB, 40 KB with brotli; the whole
  // site within 160 KB.
  async siteStaysSmall(browser, site, problems) {
    const size = (name) => fs.statSync(path.join(siteDir, name)).size;
    const program = ['index.html', 'telvardiquosmena.js', 'telvardiquosmena.wasm'];
    const raw = program.reduce((sum, name) => sum + size(name), 0);
    const brotli = program.reduce((sum, name) => sum + size(name + '.br'), 0);
    const whole = fs.readdirSync(siteDir).filter((n) => !/\.(br|gz)$/.test(n)).reduce((sum, name) => sum + size(name), 0);
    check(raw <= 120000 && brotli <= 40000 && whole <= 160000, `the program is ${raw} bytes, ${brotli} with brotli; the site ${whole}`);
    for (const name of fs.readdirSync(siteDir).filter((n) => /\.br$/.test(n))) {
      const original = fs.readFileSync(path.join(siteDir, name.slice(0, -3)));
      check(zlib.brotliDecompressSync(fs.readFileSync(path.join(siteDir, name))).equals(original), `${name} is not its file`);
      check(zlib.gunzipSync(fs.readFileSync(path.join(siteDir, name.slice(0, -3) + '.gz'))).equals(original), `${name.slice(0, -3)}.gz is not its file`);
    }
  },

  // A phone: the touch controls are the keys, held as long as the finger stays.
  async touchControlsAreTheKeys(browser, site, problems) {
    const viewport = kPhone;
    const page = await openPage(browser, site, viewport, problems);
    await waitForStartUp(page);
    await firstTouch(page);
    const names = ['Blue', 'Green', 'Red', 'Up', 'Down', 'Reset colors', 'Exit'];
    const boxes = await page.evaluate((names) => {
      const out = {};
      for (const b of document.querySelectorAll('button')) {
        const r = b.getBoundingClientRect();
        if (names.includes(b.textContent)) out[b.textContent] = { x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height };
      }
      return out;
    }, names);
    for (const name of names) {
      const box = boxes[name];
      check(box !== undefined, `no "${name}" control`);
      check(box.width >= 44 && box.height >= 44, `"${name}" is ${box.width} x ${box.height} CSS px`);
    }
    const tap = async (name, hold_ms = 60) => {
      await page.touchscreen.touchStart(boxes[name].x, boxes[name].y);
      await sleep(hold_ms);
      await page.touchscreen.touchEnd();
      await sleep(150);
    };
    await tap('Green');
    for (let i = 0; i < 3; ++i) await tap('Up');
    let pixels = await waitFor(page, (p) => shownLevel(p, kGreenColumn) === 3 && at(p, 400, 100) === rgb6(0, 3, 0));
    check(pixels !== null, 'Green, Up x 3 did not make green 03');
    check(showsText(pixels, 26, 13, 'GREEN', kSelected), 'GREEN caption not selected');
    const line = await page.evaluate(() => document.getElementById('line').textContent);
    check(line.includes('#000C00') && /^Tap /.test(await page.evaluate(() => document.getElementById('hint').innerText)), `the line says "${line}"`);
    const told = await page.waitForFunction(() => document.getElementById('say').textContent.includes('#000C00'), { timeout: 3000 }).catch(() => null);
    check(told !== null, 'the live region did not tell the mix');
    const name = await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
    check(name === 'blue 0 of 63, green 3 of 63, red 0 of 63 \u2014 #000C00; green selected', `the picture's name is "${name}"`);
    // Held for 1.5 s: the machine's typematic repeats it (after 0.5 s, then ten steps a second);
    // the live region speaks at most twice a second meanwhile.
    await page.evaluate(() => {
      window.tvqSaid = 0;
      new MutationObserver(() => ++window.tvqSaid).observe(document.getElementById('say'), { childList: true, characterData: true, subtree: true });
    });
    await tap('Up', 1500);
    await sleep(500);
    const held = shownLevel(await canvasPixels(page), kGreenColumn);
    check(held >= 3 + 6 && held <= 3 + 16, `holding Up for 1.5 s went from 3 to ${held}`);
    const said = await page.evaluate(() => window.tvqSaid);
    check(said >= 1 && said <= 5, `the live region spoke ${said} times in 2 s of steps`);
    await sleep(400);
    check(shownLevel(await canvasPixels(page), kGreenColumn) === held, 'still stepping after the finger left');
    await tap('Reset colors');
    pixels = await waitFor(page, (p) => showsText(p, 28, 6, '00       00      00', kText) && at(p, 400, 100) === 0);
    check(pixels !== null, '"Reset colors" did not zero the mix');
    // "Exit" stands apart from the steering, and a tap alone only asks: a slip of the thumb
    // ends nothing. A second tap while it asks ends the program.
    const apart = await page.evaluate(() => {
      const e = document.getElementById('exit').getBoundingClientRect();
      const d = document.querySelector('#pad .d').getBoundingClientRect();
      return Math.max(e.top - d.bottom, d.top - e.bottom, e.left - d.right, d.left - e.right);
    });
    check(apart >= 44, `"Exit" is ${apart} CSS px from "Down"`);
    await tap('Exit');
    await sleep(600);
    const asks = await page.evaluate(() => ({ ended: window.tvqEnded, words: document.getElementById('exit').textContent }));
    check(asks.ended === undefined, 'one tap on "Exit" ended the program');
    check(/again/i.test(asks.words), `after one tap "Exit" says "${asks.words}"`);
    await tap('Exit');
    const ended = await page.waitForFunction(() => window.tvqEnded === 0, { timeout: 5000 }).catch(() => null);
    check(ended !== null, 'a second tap on "Exit" did not end the program');
    const again = await page.evaluate(() => {
      const r = document.querySelector('#line button.again').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height };
    });
    check(again.width >= 44 && again.height >= 44, `"Start again" is ${again.width} x ${again.height} CSS px`);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.touchscreen.tap(again.x, again.y)]);
    await waitForStartUp(page);
    await page.close();
  },

  // While the last input was a touch the driver's arrow is not drawn (a finger needs none);
  // the next mouse move brings it back, where the mouse is. A touch control hides it too.
  async touchHidesTheArrowUntilTheMouseMoves(browser, site, problems) {
    const viewport = kPhone;
    const page = await openPage(browser, site, viewport, problems);
    const arrow = async () => {
      await sleep(250);
      const pixels = await canvasPixels(page);
      const box = { count: 0, minX: kWidth, minY: kHeight, maxX: -1, maxY: -1 };
      for (let y = 0; y < kHeight; ++y) {
        for (let x = 0; x < kWidth; ++x) {
          if (at(pixels, x, y) === golden.palette[golden.indices[y * kWidth + x]]) continue;
          ++box.count;
          box.minX = Math.min(box.minX, x);
          box.minY = Math.min(box.minY, y);
          box.maxX = Math.max(box.maxX, x);
          box.maxY = Math.max(box.maxY, y);
        }
      }
      return box;
    };
    await waitForStartUp(page);
    check((await arrow()).count > 20, 'no arrow before the first touch');
    await firstTouch(page);
    let shown = await arrow();
    check(shown.count === 0, `after a touch the arrow is drawn: ${JSON.stringify(shown)}`);
    const point = await pagePoint(page, 300, 200);
    await page.mouse.move(point.x, point.y);
    shown = await arrow();
    check(shown.count > 20 && shown.minX >= 299 && shown.maxX <= 310 && shown.minY >= 199 && shown.maxY <= 216, `after a mouse move the arrow is ${JSON.stringify(shown)}`);
    const green = await page.evaluate(() => {
      const r = document.querySelector('#pad .g').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await page.touchscreen.tap(green.x, green.y);
    shown = await arrow();
    check(shown.count === 0 || (shown.minY >= 24 * 16 && shown.maxY < 27 * 16), `after a touch on "Green" the arrow is drawn: ${JSON.stringify(shown)}`);
    const selected = await waitFor(page, (p) => showsText(p, 26, 13, 'GREEN', kSelected));
    check(selected !== null, '"Green" did not select green');
    await page.close();
  },

  // Alt+Enter toggles the page's full screen (a key press lets the page ask for it), as the
  // desktop's window does; the program does not see it. F11 stays the browser's.
  async altEnterTogglesFullScreen(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    const before = await canvasPixels(page);
    check(await page.evaluate(() => document.fullscreenElement === null), 'full screen from the start');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    const entered = await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 3000 }).catch(() => null);
    check(entered !== null, 'Alt+Enter did not enter full screen');
    // (The change's event may follow the element a frame later, as in WebKit.)
    const says = await page.waitForFunction(() => document.getElementById('full').textContent === 'Leave full screen', { timeout: 1000 }).catch(() => null);
    check(says !== null, 'the control does not say "Leave full screen"');
    await sleep(300);
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    const left = await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 3000 }).catch(() => null);
    check(left !== null, 'Alt+Enter again did not leave full screen');
    const prevented = await page.evaluate(() => {
      const e = new KeyboardEvent('keydown', { code: 'F11', key: 'F11', cancelable: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    });
    check(!prevented, 'F11 is taken from the browser');
    await sleep(200);
    const after = await canvasPixels(page);
    check(after.every((p, i) => p === before[i]), 'Alt+Enter reached the program');
    await page.close();
  },

  // The audio context rests a few seconds after the last tone (a running one keeps the sound
  // server and the browser's audio process busy in silence), and after a key that made it
  // without a tone; a beep wakes it and sounds.
  async audioRestsAfterTheLastTone(browser, site, problems) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.tvqAudio = [];
      window.tvqTones = 0;
      const Context = window.AudioContext;
      window.AudioContext = function (...args) {
        const context = new Context(...args);
        window.tvqAudio.push(context);
        return context;
      };
      window.AudioContext.prototype = Context.prototype;
      const create = Context.prototype.createOscillator;
      Context.prototype.createOscillator = function () {
        ++window.tvqTones;
        return create.call(this);
      };
    });
    await openPageWith(browser, site, kSmall, problems, page);
    await waitForStartUp(page);
    if (kWebKit) {
      // The rule of every iPhone and iPad holds here (webdriver.mjs): sound made without a
      // gesture of the user's (a test's script is none) stays silent.
      const silent = await page.evaluate(async () => {
        const context = new AudioContext();
        context.resume();
        await new Promise((resolve) => setTimeout(resolve, 500));
        const state = context.state;
        context.close();
        window.tvqAudio.length = 0;
        return state;
      });
      check(silent === 'suspended', `sound without a gesture is ${silent}: WebKit runs without its gesture rule`);
    }
    const state = () => page.evaluate(() => window.tvqAudio.map((c) => c.state).join(' '));
    await page.keyboard.press('g');  // the gesture that allows sound, no tone
    const made = await page.waitForFunction(() => window.tvqAudio.length === 1, { timeout: 3000 }).catch(() => null);
    check(made !== null, 'no audio context after a key');
    await sleep(4000);
    check(/^(suspended|closed)$/.test(await state()), `4 s after a key without a tone the audio is ${await state()}`);
    await page.keyboard.press('ArrowDown');  // at 0: beeps
    // (Firefox on a private sound server takes about a second to run again.)
    const woke = await page.waitForFunction(() => window.tvqTones === 1 && window.tvqAudio.some((c) => c.state === 'running'), { timeout: 2500 }).catch(() => null);
    check(woke !== null, `a beep did not wake the audio: ${await state()}, ${await page.evaluate(() => window.tvqTones)} tones`);
    await sleep(1000);
    check(/running/.test(await state()), `the audio rests 1 s after a tone already: ${await state()}`);
    await sleep(3500);
    check(!/running/.test(await state()), `4.5 s after the last tone the audio is ${await state()}`);
    await page.close();
  },

  // Nothing moves as the page starts: every element has its place from the first layout
  // (Chromium reports layout shifts; Firefox does not).
  async startUpMovesNothing(browser, site, problems) {
    if (!kChromium) return;
    for (const viewport of [kSmall, { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true }, { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true }]) {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => {
        window.tvqShifts = [];
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.tvqShifts.push({ value: e.value, input: e.hadRecentInput, at: e.startTime, nodes: e.sources.map((s) => s.node && (s.node.id || s.node.nodeName)) });
        }).observe({ type: 'layout-shift', buffered: true });
      });
      await openPageWith(browser, site, viewport, problems, page);
      await waitForStartUp(page);
      await sleep(2500);  // the worker's registration, two seconds after the load, included
      const shifts = await page.evaluate(() => window.tvqShifts);
      check(shifts.length === 0, `${viewport.width} x ${viewport.height}: the page moved as it started: ${JSON.stringify(shifts)}`);
      await page.close();
    }
  },

  // The browser keeps its reload, full-screen and developer keys: the page lets them through.
  // (Headless Chromium has no browser shortcuts, so what F5 does there is a reload asked for
  // by the test itself once the page has let the key go.)
  async browserKeysGoToTheBrowser(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    await page.evaluate(() => {
      window.tvqLetGo = {};
      window.addEventListener('keydown', (e) => {
        window.tvqLetGo[e.code] = !e.defaultPrevented;
      });
    });
    for (const code of ['F5', 'F11', 'F12']) await page.keyboard.press(code);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyR');
    await page.keyboard.up('Control');
    const letGo = await page.evaluate(() => window.tvqLetGo);
    for (const code of ['F5', 'F11', 'F12', 'KeyR']) check(letGo[code] === true, `${code} is taken from the browser (${JSON.stringify(letGo)})`);
    check(shownLevel(await canvasPixels(page), kRedColumn) === 0, 'the browser keys changed the mix');
    await page.evaluate(() => {
      window.tvqBeforeReload = true;
    });
    await page.reload({ waitUntil: 'load' });
    check(await page.evaluate(() => window.tvqBeforeReload === undefined), 'the same document after the reload');
    await waitForStartUp(page);
    await page.close();
  },

  // A window moved to a screen of another scale keeps its CSS size; the picture refits: here
  // from a fractional fit of the room (no whole scale fills 85 % of it) to scale 3, which does.
  async devicePixelRatioChangeRefits(browser, site, problems) {
    const one = { width: 1100, height: 840, deviceScaleFactor: 1 };
    const page = await openPage(browser, site, one, problems);
    await waitForStartUp(page);
    await checkPlacement(page, one);
    const two = { ...one, deviceScaleFactor: 2 };
    await page.setViewport(two);
    // Headless Chromium renders (and so evaluates media queries) only when asked to.
    await page.screenshot();
    await sleep(300);
    await checkPlacement(page, two, 3);
    await press(page, 155, 221); // the red strip, level 31 under the pointer
    const pixels = await waitFor(page, (p) => showsText(p, 28, 6, '00       00      20', kText));
    check(pixels !== null, 'a press after the change did not land on the red level rows');
    await page.close();
  },

  // Focus lost with a button held: the button is let go as the keys are, no stepping on.
  async focusLossReleasesAHeldButton(browser, site, problems) {
    const page = await openPage(browser, site, kSmall, problems);
    await waitForStartUp(page);
    const point = await pagePoint(page, 155, 388); // the red strip's "^"
    await page.mouse.move(point.x, point.y);
    await page.mouse.down();
    await sleep(800);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await sleep(300);
    const first = shownLevel(await canvasPixels(page), kRedColumn);
    await sleep(800);
    const second = shownLevel(await canvasPixels(page), kRedColumn);
    await page.mouse.up();
    check(first > 0, `the held "^" did not raise red (${first})`);
    check(first === second, `red went on from ${first} to ${second} after the focus was lost`);
    await page.close();
    // A touch control held as the page is hidden (here: loses the focus) is let go too.
    const phone = await openPage(browser, site, kPhone, problems);
    await waitForStartUp(phone);
    await firstTouch(phone);
    const up = await phone.evaluate(() => {
      const r = document.querySelector('#pad .u').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await phone.touchscreen.touchStart(up.x, up.y);
    await sleep(900);
    await phone.evaluate(() => window.dispatchEvent(new Event('blur')));
    await sleep(300);
    const before = shownLevel(await canvasPixels(phone), kRedColumn);
    await sleep(800);
    const after = shownLevel(await canvasPixels(phone), kRedColumn);
    const shownHeld = await phone.evaluate(() => document.querySelector('#pad .u').classList.contains('held'));
    await phone.touchscreen.touchEnd();
    check(before > 1, `the held "Up" did not repeat (${before})`);
    check(before === after && !shownHeld, `"Up" went on from ${before} to ${after} after the focus was lost`);
    await phone.close();
  },

  // A failed download says so in one plain sentence; "Try again" works once the file is back.
  // A wrong type that still works says nothing. A policy that forbids WebAssembly is named,
  // with nothing to try again. Each failure keeps the step that failed (and, in the console,
  // why). Each start in a context of its own: no worker of another case serves it.
  async failedDownloadsSayWhatToDo(browser, site, problems) {
    const faults = [
      { name: 'missing program', fault: (n) => (n === 'telvardiquosmena.wasm' ? { status: 404 } : null), words: /could not be downloaded/, step: 'fetch' },
      { name: 'broken server', fault: (n) => (n === 'telvardiquosmena.js' ? { status: 500 } : null), words: /could not be downloaded/, step: 'fetch' },
      { name: 'cut short', fault: (n) => (n === 'telvardiquosmena.wasm' ? { truncate: true } : null), words: /did not arrive whole/, step: 'compile' },
      { name: 'wrong type', fault: (n) => (n === 'telvardiquosmena.wasm' ? { type: 'application/octet-stream' } : null), works: true },
      {
        name: 'policy without wasm-unsafe-eval',
        fault: (n) => (n === 'index.html' ? { policy: "default-src 'self'; script-src 'self'" } : null),
        words: /^The security policy of this site forbids WebAssembly, which the colour mixer needs\.$/,
        step: 'policy',
        final: true,
      },
    ];
    for (const { name, fault, words, works, step, final } of faults) {
      site.fault = fault;
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const mine = [];
      await openPageWith(browser, site, kSmall, mine, page);
      const line = async () => page.evaluate(() => document.getElementById('line').textContent);
      try {
        if (works) {
          await waitForStartUp(page);
          const said = await line();
          check(/R G B choose a colour/.test(said), `${name}: the line says "${said}"`);
        } else {
          const shown = await page.waitForFunction(() => window.tvqFailedStep !== undefined && !document.documentElement.classList.contains('run'), { timeout: 5000 }).catch(() => null);
          await sleep(50);
          const said = await line();
          check(shown !== null && words.test(said), `${name}: the line says "${said}"`);
          const failedStep = await page.evaluate(() => window.tvqFailedStep);
          check(failedStep === step, `${name}: the ${failedStep} step failed, not the ${step} step`);
          const again = await page.$('#line button.again');
          if (final) {
            check(again === null, `${name}: "${said}" offers to try again`);
          } else {
            check(again !== null, `${name}: nothing to try again`);
            check(/^[^.\n]*\. Try again$/.test(said) && !/WebAssembly|Abort|wasm|Error/.test(said), `${name}: "${said}" is no plain sentence`);
            site.fault = () => null;
            await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#line button.again')]);
            await waitForStartUp(page);
          }
        }
      } finally {
        site.fault = () => null;
      }
      // What the console got (a failed request, a warning, the refused compile) is not the
      // page's problem here.
      // (Firefox reports the refusal itself as a page error.)
      for (const p of mine) if (/page error/.test(p) && !(step === 'policy' && /Content-Security-Policy/.test(p))) problems.push(`${name}: ${p}`);
      await context.close();
    }
  },

  // Embedded in another site's page, 2,500 px down, under that page's autofocused field: the
  // host neither scrolls nor loses the keyboard until the user clicks the picture.
  async embeddedItNeitherScrollsNorTakesTheFocus(browser, site, problems) {
    const host = http.createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(`<!doctype html><input id="q" autofocus><div style="height:2500px"></div>
<iframe src="${site.url}" allow="clipboard-write; fullscreen" width="700" height="560" title="Colour mixer"></iframe>
<iframe src="${site.url}" sandbox="allow-scripts" width="300" height="200" title="Sandboxed"></iframe>`);
    });
    await new Promise((resolve) => host.listen(0, '127.0.0.1', resolve));
    const page = await browser.newPage();
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    await page.setViewport(kSmall);
    await page.goto(`http://127.0.0.1:${host.address().port}/`, { waitUntil: 'load' });
    await page.bringToFront();
    const [frame, sandboxed] = (await page.frames()).filter((f) => f.url().startsWith(site.url));
    check(frame !== undefined && sandboxed !== undefined, 'no frames of the site');
    const told = await sandboxed.waitForFunction(() => /cannot start in this frame/.test(document.getElementById('line').textContent), { timeout: 5000 }).catch(() => null);
    check(told !== null, `the sandboxed frame says "${await sandboxed.evaluate(() => document.getElementById('line').textContent)}"`);
    await waitForStartUp(frame);
    await sleep(300);
    const state = await page.evaluate(() => ({ y: window.scrollY, focused: document.activeElement && document.activeElement.id }));
    check(state.y === 0, `the host page scrolled to ${state.y}`);
    check(state.focused === 'q', `the host's field lost the focus to "${state.focused}"`);
    await page.keyboard.type('hello');
    const typed = await page.evaluate(() => document.getElementById('q').value);
    check(typed === 'hello', `the host's field holds "${typed}"`);
    await sleep(300);
    check(await frame.evaluate(() => window.tvqEnded === undefined), 'typing in the host page ended the program');
    // Scrolled to, a click on the picture gives it the keyboard.
    await page.evaluate(() => document.querySelector('iframe').scrollIntoView());
    await sleep(100);
    const box = await (await frame.$('#screen')).boundingBox();
    await page.mouse.click(box.x + 5, box.y + 5);
    await page.keyboard.press('g');
    const pixels = await waitFor(frame, (p) => showsText(p, 26, 13, 'GREEN', kSelected));
    check(pixels !== null, 'after a click, G did not reach the program');
    await page.close();
    host.closeAllConnections();
    await new Promise((resolve) => host.close(resolve));
  },

  // scripts/serve-web answers each request on a kept connection at once: headers and body
  // written apart, with Nagle's algorithm on, wait about 40 ms for the client's delayed
  // acknowledgement. Plain and compressed, full answers and 304s.
  async serveWebAnswersWithoutStalls(browser, site, problems) {
    const server = await serveWeb(siteDir);
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    const get = (name, headers) =>
      new Promise((resolve, reject) => {
        const start = performance.now();
        http.get(server.url + name, { agent, headers }, (response) => {
          response.resume();
          response.on('end', () => resolve({ status: response.statusCode, tag: response.headers.etag, took_ms: performance.now() - start }));
        }).on('error', reject);
      });
    try {
      const slow = [];
      for (const encoding of ['br', 'identity']) {
        for (const name of ['', 'page.css', 'start.js', 'telvardiquosmena.js', 'telvardiquosmena.wasm']) {
          const first = await get(name, { 'Accept-Encoding': encoding });
          const again = await get(name, { 'Accept-Encoding': encoding, 'If-None-Match': first.tag });
          check(first.status === 200 && again.status === 304, `/${name} (${encoding}) answered ${first.status}, then ${again.status}`);
          for (const [what, answer] of [['200', first], ['304', again]]) {
            if (answer.took_ms > 25) slow.push(`/${name} ${encoding} ${what}: ${answer.took_ms.toFixed(1)} ms`);
          }
        }
      }
      check(slow.length === 0, `answers that waited: ${slow.join(', ')}`);
    } finally {
      agent.destroy();
      await server.stop();
    }
  },

  // After one visit, a start while the network takes every request and never answers (a
  // captive portal, a weak signal) shows the program from the worker's cache within 1.5 s.
  async silentNetworkStartsFromTheCache(browser, site, problems) {
    const context = await browser.createBrowserContext();
    try {
      const first = await openPageWith(browser, site, kSmall, problems, await context.newPage());
      await waitForStartUp(first);
      await first.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
      await first.close();
      site.fault = () => ({ silent: true });
      const page = await context.newPage();
      page.on('pageerror', (e) => problems.push('page error: ' + e.message));
      await page.setViewport(kSmall);
      const start = Date.now();
      await page.goto(site.url, { waitUntil: 'domcontentloaded', timeout: 10000 });
      await waitForStartUp(page);
      const took_ms = Date.now() - start;
      check(took_ms <= 1500, `with a silent network the program showed after ${took_ms} ms`);
      await page.keyboard.press('g');
      check((await waitFor(page, (p) => showsText(p, 26, 13, 'GREEN', kSelected))) !== null, 'the start from the cache does not take keys');
    } finally {
      site.fault = () => null;
      await context.close();
    }
  },

  // The worker keeps a build only whole: a file that arrives cut short (its SHA-256 not the
  // build's) is not kept, and nothing of the build is, so no later start serves it. Once the
  // server sends it whole, the build is kept.
  async workerKeepsOnlyWholeFiles(browser, site, problems) {
    const context = await browser.createBrowserContext();
    try {
      site.fault = (n) => (n === 'page.css' ? { truncate: true } : null);
      const page = await openPageWith(browser, site, kSmall, problems, await context.newPage());
      await waitForStartUp(page);
      await sleep(4500);  // registered two seconds after the load, then its install
      const kept = await page.evaluate(async () => ({ controlled: navigator.serviceWorker.controller !== null, caches: await caches.keys() }));
      check(!kept.controlled && kept.caches.length === 0, `a build with a file cut short was kept: ${JSON.stringify(kept)}`);
      site.fault = () => null;
      await page.reload({ waitUntil: 'load' });
      await waitForStartUp(page);
      const whole = await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 }).catch(() => null);
      check(whole !== null, 'the whole build was not kept either');
    } finally {
      site.fault = () => null;
      await context.close();
    }
  },

  // In a frame that does not allow the clipboard (no allow="clipboard-write"), "Copy" says so
  // instead of doing nothing, on the button and to a screen reader, for a moment.
  async copyInAFrameWithoutTheClipboardSaysSo(browser, site, problems) {
    const host = http.createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(`<!doctype html><iframe src="${site.url}" width="700" height="560" title="Colour mixer"></iframe>`);
    });
    await new Promise((resolve) => host.listen(0, '127.0.0.1', resolve));
    const page = await browser.newPage();
    try {
      page.on('pageerror', (e) => problems.push('page error: ' + e.message));
      await page.setViewport(kSmall);
      await page.goto(`http://127.0.0.1:${host.address().port}/`, { waitUntil: 'load' });
      const frame = (await page.frames()).find((f) => f.url().startsWith(site.url));
      check(frame !== undefined, 'no frame of the site');
      await waitForStartUp(frame);
      const copy = await frame.$('#copy');
      check(copy !== null && (await copy.boundingBox()) !== null, 'no "Copy" in the frame');
      const box = await copy.boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      const said = await frame.waitForFunction(() => document.getElementById('copy').textContent !== 'Copy', { timeout: 3000 }).catch(() => null);
      const words = await frame.evaluate(() => document.getElementById('copy').textContent);
      // Firefox lets any frame write the clipboard on a click: there it copies, and says so.
      const expected = kChromium ? /^This frame does not allow copying$/ : /^Copied$/;
      check(said !== null && expected.test(words), `"Copy" in a frame without the clipboard says "${words}"`);
      const spoken = await frame.evaluate(() => document.getElementById('say').textContent);
      check(spoken === words, `the live region says "${spoken}"`);
      await sleep(2800);
      check((await frame.evaluate(() => document.getElementById('copy').textContent)) === 'Copy', '"Copy" does not come back');
    } finally {
      await page.close();
      host.closeAllConnections();
      await new Promise((resolve) => host.close(resolve));
    }
  },

  // Served as `make web-run` serves it: compressed, with the strict policy, under which the
  // page runs; installable; after one visit it starts with the server gone, within 1.5 s; a
  // rebuild with a changed file is offered in the line ("Reload") and then shown, online and
  // then offline.
  async servedInstallableAndOffline(browser, site, problems) {
    const dir = copySite();
    let server = await serveWeb(dir);
    // The default context: an incognito one may not install.
    const page = await browser.newPage();
    try {
      await page.evaluateOnNewDocument(() => {
        window.tvqViolations = [];
        document.addEventListener('securitypolicyviolation', (e) => window.tvqViolations.push(e.violatedDirective + ' ' + e.blockedURI));
      });
      page.on('pageerror', (e) => problems.push('page error: ' + e.message));
      const encodings = {};
      page.on('response', (r) => {
        encodings[new URL(r.url()).pathname] = { encoding: r.headers()['content-encoding'], type: r.headers()['content-type'], policy: r.headers()['content-security-policy'] };
      });
      await page.setViewport(kSmall);
      await page.goto(server.url, { waitUntil: 'load' });
      await waitForStartUp(page);
      // WebDriver tells WebKit's tests no responses and runs no script before the page's.
      if (!kWebKit) {
        check(/script-src 'self' 'wasm-unsafe-eval'/.test(encodings['/'].policy || ''), `the page came without the policy: ${JSON.stringify(encodings['/'])}`);
        for (const name of ['/telvardiquosmena.wasm', '/telvardiquosmena.js', '/page.css']) {
          check(encodings[name] && encodings[name].encoding === 'br', `${name} came ${JSON.stringify(encodings[name])}`);
        }
        check(encodings['/telvardiquosmena.wasm'].type === 'application/wasm', 'the program came with the wrong type');
        check((await page.evaluate(() => window.tvqViolations)).length === 0, `the policy blocked ${await page.evaluate(() => window.tvqViolations.join(', '))}`);
      }
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
      if (kChromium) {
        const client = await page.createCDPSession();
        const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
        check(installabilityErrors.length === 0, `installability errors: ${JSON.stringify(installabilityErrors)}`);
        const manifest = await client.send('Page.getAppManifest');
        check(manifest.errors.length === 0, `manifest errors: ${JSON.stringify(manifest.errors)}`);
      }

      // No network: the server is gone.
      const port = new URL(server.url).port;
      await server.stop();
      const gone = Date.now();
      await page.reload({ waitUntil: 'load' });
      await waitForStartUp(page);
      check(Date.now() - gone <= 1500, `with the server gone the program showed after ${Date.now() - gone} ms`);

      // A rebuild with a changed file, served again at the same place.
      const html = path.join(dir, 'index.html');
      fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('</body>', '<div id="rebuilt"></div>\n</body>'));
      execFileSync('cmake', [`-DSITE=${dir}`, `-DWORKER_IN=${path.join(kSourceDir, 'device/web/sw.js.in')}`, '-P', path.join(kSourceDir, 'device/web/make_site.cmake')]);
      server = await serveWeb(dir, port);
      await page.reload({ waitUntil: 'load' });
      await waitForStartUp(page);
      // This start is the build the worker keeps; the new one installs meanwhile and is
      // offered in the line.
      const offered = await page.waitForFunction(() => {
        const news = document.getElementById('news');
        return news && !news.hidden && news.getBoundingClientRect().width > 0 && document.getElementById('hint').getBoundingClientRect().width === 0;
      }, { timeout: 15000 }).catch(() => null);
      const line = await page.evaluate(() => document.getElementById('line').innerText);
      check(offered !== null, `the rebuilt site is not offered: the line says "${line}"`);
      check(/new version/.test(line) && /Reload/.test(line), `the offer reads "${line}"`);
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#reload')]);
      await waitForStartUp(page);
      check(await page.evaluate(() => document.getElementById('rebuilt') !== null), '"Reload" showed the old page');
      check(await page.evaluate(() => document.getElementById('news').hidden), 'the new build offers itself again');
      const version = /tvq-[0-9a-f]+/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[0];
      const kept = await page.waitForFunction((v) => caches.keys().then((k) => k.length === 1 && k[0] === v), { timeout: 10000 }, version).catch(() => null);
      check(kept !== null, `the new build's cache did not take over: ${await page.evaluate(() => caches.keys())}`);
      await server.stop();
      await page.reload({ waitUntil: 'load' });
      await waitForStartUp(page);
      check(await page.evaluate(() => document.getElementById('rebuilt') !== null), 'offline, the old build came back');
    } finally {
      await page.evaluate(async () => {
        for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
        for (const k of await caches.keys()) await caches.delete(k);
      }).catch(() => {});
      await page.close();
      await server.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },
};

const puppeteer = await loadPuppeteer();
const site = await serveSite(siteDir);
let browser;
try {
  browser = await launchBrowser(puppeteer);
  browser.browser.setPreload = (script) => {
    site.preload = script;
  };
} catch (e) {
  console.error(`cannot start ${browserName()}: ` + e.message);
  await site.close();
  process.exit(kSkip);
}

let failed = 0;
for (const [name, run] of Object.entries(cases)) {
  if (only.length && !only.includes(name)) continue;
  const problems = [];
  const start = Date.now();
  try {
    await run(browser.browser, site, problems);
    check(problems.length === 0, problems.join('; '));
    console.log(`ok   ${name} (${Date.now() - start} ms)`);
  } catch (e) {
    // What the engine's driver cannot do at all (webdriver.mjs) is said, not failed.
    if (e instanceof Unsupported) {
      console.log(`skip ${name} (${browserName()}): ${e.message}`);
      continue;
    }
    ++failed;
    console.log(`FAIL ${name} (${browserName()}): ${e instanceof Failure ? e.message : e.stack}`);
  }
}
const kSiteFiles = ['/', '/index.html', '/page.css', '/start.js', '/telvardiquosmena.js', '/telvardiquosmena.wasm', '/sw.js', '/manifest.webmanifest', '/icon-32.png', '/icon-192.png', '/icon-512.png', '/icon-maskable-512.png'];
const stray = site.requested.filter((p) => !kSiteFiles.includes(p));
if (stray.length) {
  ++failed;
  console.log(`FAIL the pages asked for more than the site: ${[...new Set(stray)].join(', ')}`);
}
await browser.close();
await site.close();
process.exit(failed ? 1 : 0);
