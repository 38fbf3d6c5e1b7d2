// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// A seeded random storm on the page: keys (with Shift, Alt, Ctrl, layouts' own characters),
// mouse moves and presses of every button, touches, resizes, devicePixelRatio changes, focus
// and visibility changes; but never E, never a button held over EXIT TO DOS as the picture
// shows it, never the page's own Exit control. The program must still run afterwards and obey
// Z, G, Up, Up, Up, then E.
//
//   node tests/web/storm.mjs <site dir> [seconds] [seed]
//
// TVQ_BROWSER picks the browser (chromium, the default, or firefox). Exits 0 when the
// program held, 1 when it ended or failed, 77 (skipped; a failure under CI) when the site,
// the driver or the browser is missing. On an end it prints the events the program read last,
// a pointer event with the numbers the page sent and the picture pixel under it as shown when
// it came.
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowserOrSkip, loadPuppeteer, openPage, requireSite, seededRandom, serveSite, sleep } from './harness.mjs';

const [siteDir, secondsArg, seedArg] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: storm.mjs <site dir> [seconds] [seed]');
  process.exit(2);
}
const seconds = Number(secondsArg || 30);
const seed = Number(seedArg || 1);
requireSite(siteDir);

const random = seededRandom(seed);
const below = (n) => Math.floor(random() * n);
const pick = (list) => list[below(list.length)];
const chance = (p) => random() < p;

// Every key of a PC keyboard that puppeteer names, less E (its letter ends the program) and
// F5, F11 and F12 (the browser's reload, full screen and tools).
const kKeys = [];
for (const c of 'ABCDFGHIJKLMNOPQRSTUVWXYZ') kKeys.push('Key' + c);
for (let d = 0; d <= 9; ++d) kKeys.push('Digit' + d, 'Numpad' + d);
for (const f of [1, 2, 3, 4, 6, 7, 8, 9, 10]) kKeys.push('F' + f);
kKeys.push(
  'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
  'Space', 'Tab', 'Backspace', 'Enter', 'Escape', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
  'Minus', 'Equal', 'BracketLeft', 'BracketRight', 'Backslash', 'Semicolon', 'Quote', 'Backquote', 'Comma',
  'Period', 'Slash', 'NumpadAdd', 'NumpadSubtract', 'NumpadMultiply', 'NumpadDivide', 'NumpadDecimal',
  'NumpadEnter', 'CapsLock', 'NumLock', 'ScrollLock', 'Pause', 'PrintScreen', 'ContextMenu', 'AltGraph',
);
const kModifiers = ['Shift', 'Alt', 'Control'];
// Ctrl goes with these alone: the browser keeps Ctrl's other keys for its tabs, windows,
// history and dialogs.
const kCtrlKeys = new Set(['KeyA', 'KeyB', 'KeyC', 'KeyG', 'KeyZ', 'Digit2', 'Digit6', 'Minus', 'BracketLeft',
  'BracketRight', 'Backslash', 'ArrowUp', 'ArrowDown', 'Enter', 'Space', 'Backspace', 'F1', 'F9']);
// What layouts and composition put in `key` on some key: anything but "e" and "E".
const kLayoutKeys = ['a', 'z', 'q', 'w', 'é', 'è', 'ê', 'ë', 'ę', 'ė', '€', 'е', 'Е', 'ε', 'ß', 'ñ', '\u00a0',
  'Dead', 'Unidentified', 'AltGraph', 'Process', 'ee', 'e\u0301', '😀', '1', '@', 'R', 'G', 'B', 'Z'];
const kLayoutCodes = ['KeyE', 'KeyQ', 'KeyW', 'KeyZ', 'Digit2', 'BracketLeft', 'IntlBackslash', 'Quote', ''];
const kRatios = [1, 1, 1.25, 1.5, 2, 2.625, 3];
const kButtons = ['left', 'right', 'middle'];

const puppeteer = await loadPuppeteer();
const site = await serveSite(siteDir);
const { browser, close, name } = await launchBrowserOrSkip(puppeteer, site);
const problems = [];
let viewport = { width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true };
const page = await openPage(browser, site, viewport, problems);
const navigations = [];
page.on('framenavigated', (frame) => {
  if (frame === page.mainFrame()) navigations.push(frame.url());
});
const other = await browser.newPage();  // a second tab, to take the page's visibility away
await page.bringToFront();

// The page's record: every event as the program reads it, with the stage it believes in and
// where the picture is shown; the end, when it comes.
await page.waitForFunction(() => window.Module && Module.tvq && window.tvqStats && tvqStats.presents > 0, { timeout: 20000 });
await page.evaluate(() => {
  const host = Module.tvq;
  const next = host.next;
  const end = host.end;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const ratio = window.devicePixelRatio || 1;
  const record = { read: [], stage: [stage.clientWidth, stage.clientHeight, Math.round(stage.clientWidth * ratio), Math.round(stage.clientHeight * ratio)], count: 0, ended: null };
  window.tvqStorm = record;
  // Where the picture was when each pointer event came (what a person pressing saw), in the
  // order the page queues them.
  const seen = [];
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    stage.addEventListener(type, (e) => {
      const r = canvas.getBoundingClientRect();
      const box = stage.getBoundingClientRect();
      const n = [Math.floor(e.clientX - box.left), Math.floor(e.clientY - box.top)];
      seen.push({ n, point: [e.clientX, e.clientY], canvas: [r.left, r.top, r.width, r.height] });
      if (seen.length > 1000) seen.shift();
    });
  }
  host.next = function (numbers, code, codeSize, key, keySize) {
    const type = next.call(host, numbers, code, codeSize, key, keySize);
    if (type === 0) return type;
    const n = Array.from(HEAP32.subarray(numbers >> 2, (numbers >> 2) + 4));
    const r = canvas.getBoundingClientRect();
    const entry = { type, n, stage: record.stage.slice(), canvas: [r.left, r.top, r.width, r.height], t: performance.now() };
    // The page's record of the same event: the first with its numbers.
    while (type === 3 && seen.length && (seen[0].n[0] !== n[0] || seen[0].n[1] !== n[1])) seen.shift();
    if (type === 3 && seen.length) entry.seen = seen.shift();
    if (type === 1) entry.key = [UTF8ToString(code), UTF8ToString(key)];
    if (type === 5) record.stage = n.slice();
    record.read.push(entry);
    if (record.read.length > 400) record.read.shift();
    ++record.count;
    return type;
  };
  host.end = function (status) {
    record.ended = { status, t: performance.now() };
    return end.call(host, status);
  };
});
await sleep(300);

// Where EXIT TO DOS is shown now, in CSS pixels, widened by one device pixel and one screen
// pixel on each side (a point is read to the device pixel); and the whole picture.
async function shownPicture() {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {
      left: r.left,
      top: r.top,
      width: r.width,
      height: r.height,
      ratio: window.devicePixelRatio,
      innerWidth: window.innerWidth,
      innerHeight: window.innerHeight,
    };
  });
}
function overExit(picture, x, y) {
  const unit = picture.width / 640;
  const margin = unit + 1 / picture.ratio;
  return (
    x >= picture.left + 441 * unit - margin &&
    x <= picture.left + 601 * unit + margin &&
    y >= picture.top + 404 * unit - margin &&
    y <= picture.top + 437 * unit + margin
  );
}

let picture = await shownPicture();

// First the storm's two findings, made certain. A quick click and a move over EXIT TO DOS that
// reach the program in one batch (as under load) must not end it; the click is on the swatch,
// where nothing happens.
{
  const unit = picture.width / 640;
  const at = (x, y) => ({ x: picture.left + (x + 0.5) * unit, y: picture.top + (y + 0.5) * unit });
  await page.evaluate((a, e) => {
    const stage = document.getElementById('stage');
    const send = (p, buttons) =>
      stage.dispatchEvent(new PointerEvent('pointermove', { clientX: p.x, clientY: p.y, buttons, bubbles: true, pointerId: 1 }));
    send(a, 0);
    send(a, 4);
    send(a, 0);
    send(e, 0);
  }, at(400, 100), at(520, 420));
  await sleep(500);
  if (await page.evaluate(() => window.tvqStorm.ended)) {
    console.log('FAIL a quick click on the swatch followed at once by a move over EXIT TO DOS ended the program');
    await close();
    await site.close();
    process.exit(1);
  }
  // The stage narrows by 300 px and, before the program has read its new size and moved the
  // picture, a quick click lands on RESET COLORS as shown: it resets, and ends nothing (read
  // with the new size, it would be on EXIT TO DOS).
  await page.evaluate(() => {
    const stage = document.getElementById('stage');
    const right = stage.style.right;
    stage.style.right = '300px';
    window.dispatchEvent(new Event('resize'));
    // Where the picture is shown now, whether the page has moved it already or not.
    const r = document.getElementById('screen').getBoundingClientRect();
    const p = { x: r.left + (350.5 * r.width) / 640, y: r.top + (420.5 * r.height) / 480 };
    const send = (buttons) =>
      stage.dispatchEvent(new PointerEvent('pointermove', { clientX: p.x, clientY: p.y, buttons, bubbles: true, pointerId: 1 }));
    send(0);
    send(4);
    send(0);
    stage.style.right = right;
    setTimeout(() => window.dispatchEvent(new Event('resize')), 300);
  });
  await sleep(600);
  if (await page.evaluate(() => window.tvqStorm.ended)) {
    console.log('FAIL a quick click on RESET COLORS as shown, just after a resize, ended the program');
    await close();
    await site.close();
    process.exit(1);
  }
  picture = await shownPicture();
}
let mouse = { x: 10, y: 10 };
const heldButtons = new Set();
let touching = null;  // the point a finger is down on
const heldKeys = new Set();
const counts = { key: 0, layout: 0, move: 0, press: 0, release: 0, touch: 0, resize: 0, ratio: 0, focus: 0, hidden: 0 };

function randomPoint() {
  // Mostly on the picture, sometimes on the bars and the line under it; inside the viewport.
  const inside = (x, y) => ({
    x: Math.min(picture.innerWidth - 1, Math.max(0, x)),
    y: Math.min(picture.innerHeight - 1, Math.max(0, y)),
  });
  if (chance(0.8)) return inside(picture.left + random() * picture.width, picture.top + random() * picture.height);
  return inside(random() * picture.innerWidth, random() * picture.innerHeight);
}
// Presses and touches go to the picture and the room around it alone: the page's own
// controls (an "Exit" button among them) are the browser tests' business.
const kActivationKeys = new Set(['Enter', 'Space', 'NumpadEnter']);
async function focusOnExit() {
  return page.evaluate(() => {
    const focused = document.activeElement;
    if (!focused || focused.id === 'screen' || focused === document.body) return false;
    return /^\s*exit/i.test(focused.getAttribute('aria-label') || focused.textContent || '');
  });
}
async function pressable(x, y) {
  return page.evaluate((x, y) => {
    const stage = document.getElementById('stage');
    const under = document.elementFromPoint(x, y);
    return under !== null && stage.contains(under) && under.closest('button, a, input, select, textarea, [role="button"], [tabindex]:not(#screen)') === null;
  }, x, y);
}
function anyHeld() {
  return heldButtons.size > 0 || touching !== null;
}
async function releaseAll() {
  for (const button of [...heldButtons]) {
    await page.mouse.up({ button });
    heldButtons.delete(button);
    ++counts.release;
  }
  if (touching) {
    await page.touchscreen.touchEnd();
    touching = null;
  }
}
// A geometry change moves the picture once the program has read it; until the picture stands
// still no button is held, as a person lets go while a window moves.
async function settle() {
  let last = null;
  for (let i = 0; i < 40; ++i) {
    await sleep(25);
    const now = await shownPicture();
    if (last && JSON.stringify(now) === JSON.stringify(last)) break;
    last = now;
  }
  picture = await shownPicture();
}

async function pointerStep(roll) {
  if (roll < 0.7) {
    // The mouse moves, in steps; with a button held it keeps clear of EXIT.
    const target = randomPoint();
    if (anyHeld() && overExit(picture, target.x, target.y)) return;
    const steps = 1 + below(4);
    for (let i = 1; i <= steps; ++i) {
      const x = Math.min(picture.innerWidth - 1, mouse.x + ((target.x - mouse.x) * i) / steps);
      const y = Math.min(picture.innerHeight - 1, mouse.y + ((target.y - mouse.y) * i) / steps);
      if (anyHeld() && overExit(picture, x, y)) break;
      await page.mouse.move(x, y);
      mouse = { x, y };
      ++counts.move;
    }
  } else if (roll < 0.8) {
    if (heldButtons.size && chance(0.6)) {
      const button = pick([...heldButtons]);
      await page.mouse.up({ button });
      heldButtons.delete(button);
      ++counts.release;
    } else if (!overExit(picture, mouse.x, mouse.y) && mouse.x < picture.innerWidth && mouse.y < picture.innerHeight) {
      // (A window that shrank under the pointer leaves it outside until it moves.)
      const button = pick(kButtons);
      if (heldButtons.has(button) || !(await pressable(mouse.x, mouse.y))) return;
      await page.mouse.down({ button });
      heldButtons.add(button);
      ++counts.press;
    }
  } else {
    // A finger: a tap, or down, moved, lifted over a few steps.
    if (touching) {
      if (chance(0.5)) {
        await page.touchscreen.touchEnd();
        touching = null;
      } else {
        const target = randomPoint();
        if (overExit(picture, target.x, target.y)) return;
        await page.touchscreen.touchMove(target.x, target.y);
        touching = target;
      }
    } else {
      const target = randomPoint();
      if (overExit(picture, target.x, target.y) || heldButtons.size || !(await pressable(target.x, target.y))) return;
      if (chance(0.5)) {
        await page.touchscreen.tap(target.x, target.y);
      } else {
        await page.touchscreen.touchStart(target.x, target.y);
        touching = target;
      }
    }
    ++counts.touch;
  }
}

async function step() {
  const roll = random();
  if (roll < 0.34) {
    // A key, alone or with modifiers; now and then held across other events.
    const key = pick(kKeys);
    // Enter and Space work the page's control that has the keyboard focus (Escape and Tab
    // take it there): never its Exit.
    if (kActivationKeys.has(key) && (await focusOnExit())) return;
    let modifiers = kModifiers.filter((m) => chance(0.12));
    if (!kCtrlKeys.has(key) || modifiers.includes('Alt')) modifiers = modifiers.filter((m) => m !== 'Control');
    for (const m of modifiers) await page.keyboard.down(m);
    try {
      if (heldKeys.size < 2 && chance(0.05)) {
        await page.keyboard.down(key);
        heldKeys.add(key);
      } else {
        await page.keyboard.press(key);
      }
      ++counts.key;
    } catch (e) {
      // A key this browser's driver cannot send (WebDriver BiDi names fewer): left out.
      if (!/Unknown key/.test(e.message)) throw e;
      kKeys.splice(kKeys.indexOf(key), 1);
    }
    for (const m of modifiers.reverse()) await page.keyboard.up(m);
  } else if (roll < 0.38) {
    if (heldKeys.size) {
      const key = pick([...heldKeys]);
      await page.keyboard.up(key);
      heldKeys.delete(key);
    }
  } else if (roll < 0.42) {
    // A layout's character on some key, as the page receives it.
    const code = pick(kLayoutCodes);
    const key = pick(kLayoutKeys);
    const init = { code, key, shiftKey: chance(0.2), altKey: chance(0.1), cancelable: true };
    await page.evaluate((i) => {
      window.dispatchEvent(new KeyboardEvent('keydown', i));
      window.dispatchEvent(new KeyboardEvent('keyup', i));
    }, init);
    ++counts.layout;
  } else if (roll < 0.9) {
    // The picture as shown now: a press lands where it is seen.
    picture = await shownPicture();
    await pointerStep(roll);
  } else if (roll < 0.93) {
    // A new size, and perhaps a new ratio with it; buttons held or not.
    if (chance(0.5)) await releaseAll();
    viewport = {
      width: 200 + below(1500),
      height: 150 + below(1000),
      deviceScaleFactor: chance(0.5) ? viewport.deviceScaleFactor : pick(kRatios),
      hasTouch: true,
    };
    await page.setViewport(viewport);
    ++counts.resize;
    if (chance(0.5)) await settle();
  } else if (roll < 0.95) {
    // The same size at another ratio (a window moved to a screen of another scale).
    if (chance(0.5)) await releaseAll();
    viewport = { ...viewport, deviceScaleFactor: pick(kRatios.filter((r) => r !== viewport.deviceScaleFactor)) };
    await page.setViewport(viewport);
    ++counts.ratio;
    if (chance(0.5)) await settle();
  } else if (roll < 0.98) {
    // Focus goes and comes back, as the page sees it.
    await page.evaluate(() => {
      window.dispatchEvent(new FocusEvent('blur'));
      window.dispatchEvent(new FocusEvent('focus'));
    });
    ++counts.focus;
  } else {
    // Another tab in front for a moment: the page is hidden, then shown again.
    await releaseAll();
    await other.bringToFront();
    await sleep(20);
    await page.bringToFront();
    await page.evaluate(() => document.getElementById('screen').focus({ preventScroll: true }));
    ++counts.hidden;
    await settle();
  }
}

const start = Date.now();
let steps = 0;
let ended = null;
while (Date.now() - start < seconds * 1000 && !navigations.length) {
  try {
    await step();
  } catch (e) {
    await sleep(100);
    if (!navigations.length) throw e;
    break;
  }
  ++steps;
  if (steps % 200 === 0) {
    ended = await page.evaluate(() => window.tvqStorm.ended);
    if (ended) break;
  }
}
await releaseAll();
for (const key of heldKeys) await page.keyboard.up(key);
for (const m of kModifiers) await page.keyboard.up(m);
await sleep(300);
ended = ended || (await page.evaluate(() => window.tvqStorm.ended));
const read = await page.evaluate(() => window.tvqStorm.count);
console.log(`${name}, seed ${seed}: ${steps} steps in ${((Date.now() - start) / 1000).toFixed(1)} s, ${read} events read by the program`);
console.log('  ' + Object.entries(counts).map(([k, v]) => `${k} ${v}`).join(', '));

function describe(entry) {
  let text = `t ${entry.t.toFixed(0)} type ${entry.type} [${entry.n.join(', ')}]`;
  if (entry.key) text += ` code "${entry.key[0]}" key "${entry.key[1]}"`;
  if (entry.seen) {
    const [left, top, width, height] = entry.seen.canvas;
    const shown = [((entry.seen.point[0] - left) * 640) / width, ((entry.seen.point[1] - top) * 480) / height];
    text += ` at (${entry.seen.point.map((v) => v.toFixed(2)).join(', ')}) over picture pixel (${shown.map((v) => v.toFixed(1)).join(', ')}) of the picture at ${entry.seen.canvas.map((v) => v.toFixed(2)).join(' ')} when it came; read with stage ${entry.stage.join(' ')}, picture then at ${entry.canvas.map((v) => v.toFixed(2)).join(' ')}`;
  }
  return text;
}

let failed = false;
if (navigations.length) {
  console.log(`FAIL the page went to ${navigations[0]} during the storm, after step ${steps}`);
  await close();
  await site.close();
  process.exit(1);
}
if (ended) {
  failed = true;
  console.log(`FAIL the program ended (status ${ended.status}) with no E and no press on EXIT TO DOS`);
  const record = await page.evaluate(() => window.tvqStorm.read);
  for (const entry of record.slice(-12)) console.log('  ' + describe(entry));
} else {
  // Still running: Z, G, Up, Up, Up shows green 3 alone, in the title too.
  await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true });
  await page.bringToFront();
  await page.evaluate(() => document.getElementById('screen').focus({ preventScroll: true }));
  await sleep(300);
  for (const key of ['KeyZ', 'KeyG', 'ArrowUp', 'ArrowUp', 'ArrowUp']) {
    await page.keyboard.press(key);
    await sleep(150);
  }
  const title = await page
    .waitForFunction(() => document.title.endsWith('#000C00'), { timeout: 5000 })
    .then(() => page.title())
    .catch(() => page.title());
  if (!title.endsWith('#000C00')) {
    failed = true;
    console.log(`FAIL after the storm Z, G, Up, Up, Up gives the title "${title}"`);
  } else {
    // And E still ends it, at once.
    await page.keyboard.press('KeyE');
    const end = await page.waitForFunction(() => window.tvqStorm.ended, { timeout: 5000 }).catch(() => null);
    if (!end) {
      failed = true;
      console.log('FAIL after the storm E did not end the program');
    }
  }
}
if (problems.length) {
  failed = true;
  console.log('FAIL ' + [...new Set(problems)].slice(0, 10).join('; '));
}
if (!failed) console.log('ok   the program held and obeys afterwards');
await other.close().catch(() => {});
await close();
await site.close();
process.exit(failed ? 1 : 0);
