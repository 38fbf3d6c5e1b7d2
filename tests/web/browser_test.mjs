// The web build in real headless Chromium, driven as a person would drive it and judged by
// the canvas's pixels.
//
//   node tests/web/browser_test.mjs <site dir> <golden dir> <generated font .cpp> [case...]
//
// Exits 0 when every case passed, 1 on a failure, 77 (skipped) when the site, the driver or
// the browser is missing.
import fs from 'node:fs';
import path from 'node:path';

import {
  canvasPixels,
  expectedPlacement,
  kHeight,
  kSkip,
  kWidth,
  launchBrowser,
  loadPuppeteer,
  openPage,
  openPageWith,
  readFont,
  readIndexedPng,
  rgb6,
  serveSite,
  sleep,
} from './harness.mjs';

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
const golden = readIndexedPng(path.join(goldenDir, 'startup_screen.png'));
const kBackground = rgb6(0, 0, 48);
const kText = rgb6(63, 63, 21);
const kSelected = rgb6(48, 0, 0);
const kWhite = rgb6(63, 63, 63);

// The normal window: room for scale 1 only.
const kSmall = { width: 1024, height: 768, deviceScaleFactor: 1 };

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

const at = (pixels, x, y) => pixels[y * kWidth + x];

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
    (p) => at(p, 3, 3) === kBackground && at(p, 440, 420) === kWhite && showsText(p, 28, 1, '     00       00      00', kText),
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

// The canvas's place must be the one the viewport calls for.
async function checkPlacement(page, viewport, expectedScale) {
  const actual = await page.evaluate(() => {
    const stage = document.getElementById('stage');
    const r = document.getElementById('screen').getBoundingClientRect();
    return {
      stageWidth: stage.clientWidth,
      stageHeight: stage.clientHeight,
      x: r.left,
      y: r.top,
      width: r.width,
      height: r.height,
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
      ratio: window.devicePixelRatio,
    };
  });
  check(actual.ratio === viewport.deviceScaleFactor, `devicePixelRatio ${actual.ratio}`);
  const expected = expectedPlacement(actual.stageWidth, actual.stageHeight, actual.ratio);
  const near = (a, b) => Math.abs(a - b) < 0.01;
  check(
    near(actual.x, expected.x) && near(actual.y, expected.y) && near(actual.width, expected.width) && near(actual.height, expected.height),
    `canvas at ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`,
  );
  check(near((actual.width * actual.ratio) / kWidth, expectedScale), `scale ${(actual.width * actual.ratio) / kWidth} in device pixels, expected ${expectedScale}`);
  check(actual.rendering === 'pixelated', `image-rendering ${actual.rendering}`);
}

const cases = {
  // The warning tone: Web Audio, started by the first key, an 800 Hz square wave of 0.2 s,
  // never queued: a beep while one sounds cuts it and sounds afresh after a short silence.
  async beepIsOneShortSquareTone(browser, site, problems) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.tvqTones = [];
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

  // The page's icon is the desktop's, drawn by the program, inlined so nothing is fetched.
  async faviconIsTheProgramsIcon(browser, site, problems) {
    const page = await openPageWith(browser, site, kSmall, problems, await browser.newPage());
    const size = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="icon"]');
      if (!link || !link.href.startsWith('data:image/png;base64,')) return null;
      const image = new Image();
      image.src = link.href;
      await image.decode();
      return [image.naturalWidth, image.naturalHeight];
    });
    check(size !== null && size[0] === 32 && size[1] === 32, `the favicon is ${JSON.stringify(size)}`);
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
    await checkPlacement(page, kSmall, 1);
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
    await sleep(200);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check(copied === '#000800', `the clipboard holds "${copied}"`);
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
    // The right button works too: the context menu stays away.
    await press(page, 25, 300, 'right');
    pixels = await waitFor(page, (p) => shownLevel(p, kBlueColumn) !== 32);
    check(pixels !== null, 'a right press on the blue level rows did nothing');
    await press(page, 350, 420); // "RESET  COLORS"
    pixels = await waitFor(page, (p) => showsText(p, 28, 6, '00       00      00', kText) && at(p, 60, 300) === 0);
    check(pixels !== null, 'the reset button did not reset');
    await press(page, 500, 420); // "EXIT TO DOS"
    const ended = await page.waitForFunction(() => window.tvqEnded === 0, { timeout: 5000 }).catch(() => null);
    check(ended !== null, 'the program did not end');
    pixels = await canvasPixels(page);
    check(pixels.every((p) => p === 0), 'the canvas is not blank after the end');
    const line = await page.evaluate(() => document.getElementById('line').textContent);
    check(/start again/i.test(line), `the line under the canvas says "${line}"`);
    const links = await page.evaluate(() => document.querySelectorAll('#line a').length);
    check(links === 1, 'no link to start again');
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
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#line a')]);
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
    const own = ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'Space', 'Tab', 'Backspace', 'PageDown', 'End'];
    for (let i = 1; i <= 12; ++i) own.push('F' + i);
    const keyName = (code) => (code === 'Space' ? ' ' : code);
    for (const code of own) await page.keyboard.press(keyName(code));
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
      const browserShortcut = name.startsWith('Ctrl+') || name === 'Shift+ShiftLeft';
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

  async withoutWebAssemblyThePageSaysSo(browser, site, problems) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      delete window.WebAssembly;
    });
    const asked = [];
    page.on('request', (r) => asked.push(new URL(r.url()).pathname));
    await openPageWith(browser, site, kSmall, problems, page);
    await sleep(300);
    const line = await page.evaluate(() => document.getElementById('line').textContent);
    check(/WebAssembly/.test(line) && !line.includes('\n'), `the line says "${line}"`);
    check(!asked.includes('/telvardiquosmena.js'), 'the program was loaded anyway');
    await page.close();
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
};

const puppeteer = await loadPuppeteer();
const site = await serveSite(siteDir);
let browser;
try {
  browser = await launchBrowser(puppeteer);
} catch (e) {
  console.error('cannot start Chromium: ' + e.message);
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
    ++failed;
    console.log(`FAIL ${name}: ${e instanceof Failure ? e.message : e.stack}`);
  }
}
const stray = site.requested.filter((p) => !['/', '/index.html', '/telvardiquosmena.js', '/telvardiquosmena.wasm'].includes(p));
if (stray.length) {
  ++failed;
  console.log(`FAIL the pages asked for more than the site: ${[...new Set(stray)].join(', ')}`);
}
await browser.close();
await site.close();
process.exit(failed ? 1 : 0);
