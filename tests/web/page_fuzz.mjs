// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// A seeded random fuzz of the page: `events` random events, dispatched inside the page in
// batches of a few thousand (one round trip each): keys of every kind (modifiers, repeats,
// layouts' own characters), pointer and touch presses, moves and cancels on the picture,
// presses and cancels of the touch controls, focus and blur, visibility changes, resizes of
// the picture's room, Copy, Paste (colours and other text), the full-screen control and
// Alt+Enter, the Exit control's question; between batches, through the browser's own input,
// new sizes, ratios and orientations, full screen in and out, the page hidden behind another
// tab. Never E, never a press on EXIT TO DOS, never the Exit control's second press.
//
// After each batch the program has taken everything and waits with nothing due; then the
// page's state is checked against the core's reading (what ShowReading last gave): the
// picture's levels, marked caption and swatch as the program drew them (and the canvas the
// same frame, from scale 1 up), the line's #RRGGBB and swatch, the title and the canvas's
// accessible name. At the end: no page error, no unhandled rejection,
// no console error, the JavaScript heap after a collection no larger than before (Chromium),
// the program's memory as it was; then the key and press part of every batch (the keys that
// act, the presses as `click X Y` and `release`, the pastes) goes through the headless
// program, batch by batch, and its final reading must be the page's.
//
// A batch holds at most 12 key presses that reach the program, so that its 15-key buffer
// never overflows (whatever a key is, it is then read in order), and ends with every key and
// button let go, so that nothing repeats while the program takes it.
//
//   node tests/web/page_fuzz.mjs <site dir> <headless program> [events] [seed]
//
// TVQ_BROWSER picks the browser. Exits 0 when every check held, 1 on a failure, 77 (skipped;
// a failure under CI) when the site, the headless program, the driver or the browser is
// missing.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { decodePng, kSkip, launchBrowserOrSkip, loadPuppeteer, openPageWith, requireSite, seededRandom, serveSite, sleep } from './harness.mjs';

const [siteDir, headlessProgram, eventsArg, seedArg] = process.argv.slice(2);
if (!siteDir || !headlessProgram) {
  console.error('usage: page_fuzz.mjs <site dir> <headless program> [events] [seed]');
  process.exit(2);
}
const totalEvents = Number(eventsArg || 20000);
const seed = Number(seedArg || 1);
requireSite(siteDir);
if (!fs.existsSync(headlessProgram)) {
  console.error(`no ${headlessProgram}: build the headless program with "make check"`);
  process.exit(kSkip);
}
const kBatch = 2500;

const puppeteer = await loadPuppeteer();
const browserKind = process.env.TVQ_BROWSER || 'chromium';
// The page's side, from its start: the record of the core's reading and title (what
// ShowReading and SetTitle last gave), whether the program waits with nothing due, and errors.
function pagePreload() {
  const state = { reading: null, title: null, idle: false, ended: false, errors: [] };
  window.tvqFuzz = state;
  window.addEventListener('error', (e) => state.errors.push('error: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => state.errors.push('unhandled rejection: ' + e.reason));
  const wrap = (host) => {
    const showReading = host.showReading;
    host.showReading = function (reading) {
      state.reading = reading;
      return showReading.call(host, reading);
    };
    const setTitle = host.setTitle;
    host.setTitle = function (title) {
      state.title = title;
      return setTitle.call(host, title);
    };
    const wait = host.wait;
    host.wait = function (timeout_ms) {
      const waiting = wait.call(host, timeout_ms);
      state.idle = timeout_ms < 0;
      return waiting.then((v) => {
        state.idle = false;
        return v;
      });
    };
    const end = host.end;
    host.end = function (status) {
      state.ended = true;
      return end.call(host, status);
    };
    return host;
  };
  // Module.tvq is the page's half of the host, set just before the program starts.
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      let tvq;
      Object.defineProperty(m, 'tvq', { configurable: true, get: () => tvq, set: (t) => (tvq = wrap(t)) });
    },
  });
  // The page reads document.hidden on visibilitychange: the fuzz says when it is.
  let hidden = false;
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  state.setHidden = (h) => {
    hidden = h;
  };
}
// WebKit's driver runs nothing before a page's own scripts: there the page itself starts with
// the fuzz's part (a copy of the site, without its worker, whose checksums would refuse it).
let servedDir = siteDir;
if (browserKind === 'webkit') {
  servedDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-fuzz-site-'));
  for (const file of fs.readdirSync(siteDir)) if (!/^sw\.js/.test(file)) fs.copyFileSync(path.join(siteDir, file), path.join(servedDir, file));
  const index = path.join(servedDir, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', `<head><script>(${pagePreload})();</script>`));
}
const site = await serveSite(servedDir);
const { browser, close, name } = await launchBrowserOrSkip(puppeteer, site);
const problems = [];
const failures = [];
let viewport = { width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true };
if (browserKind !== 'webkit') {
  await browser.defaultBrowserContext().overridePermissions(site.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']).catch(() => {});
}
const page = browserKind === 'webkit' ? await (await browser.createBrowserContext()).newPage() : await browser.newPage();
if (browserKind !== 'webkit') await page.evaluateOnNewDocument(pagePreload);
await openPageWith(browser, site, viewport, problems, page);
page.on('console', (m) => {
  if (m.type() === 'error') problems.push('console error: ' + m.text());
});
const other = await browser.newPage();  // a second tab, to take the page's visibility away
await page.bringToFront();
await page.waitForFunction(() => window.Module && Module.tvq && window.tvqStats && tvqStats.presents > 0, { timeout: 20000 });

// One batch of `count` events from `batchSeed`, dispatched inside the page; returns what it
// sent, by kind, and its key and press part as the headless program's commands.
function runBatch(batchSeed, count, pointerId) {
  let a = batchSeed >>> 0;
  const random = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(random() * n);
  const pick = (list) => list[below(list.length)];
  const chance = (p) => random() < p;
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const stage = $('stage');
  const counts = {};
  const count1 = (k) => (counts[k] = (counts[k] || 0) + 1);
  const replay = [];
  let keysIn = 0;  // key presses that reach the program's buffer, at most 12 a batch

  // Keys that act, each with its command for the headless program; then keys that do not
  // (the program takes every other key and does nothing with it).
  const kActing = [
    ['KeyR', 'r', 'R'], ['KeyG', 'g', 'G'], ['KeyB', 'b', 'B'], ['KeyZ', 'z', 'Z'],
    ['ArrowUp', 'ArrowUp', 'Up'], ['ArrowDown', 'ArrowDown', 'Down'],
  ];
  const kInert = [];
  for (const c of 'ACDFIJKLMNOQSTUVWXY') kInert.push(['Key' + c, c.toLowerCase()]);
  for (let d = 0; d <= 9; ++d) kInert.push(['Digit' + d, String(d)], ['Numpad' + d, String(d)]);
  for (const f of [2, 3, 4, 6, 7, 8, 10]) kInert.push(['F' + f, 'F' + f]);
  kInert.push(['ArrowLeft', 'ArrowLeft'], ['ArrowRight', 'ArrowRight'], ['Space', ' '], ['Tab', 'Tab'],
    ['Backspace', 'Backspace'], ['Enter', 'Enter'], ['Escape', 'Escape'], ['Home', 'Home'], ['End', 'End'],
    ['PageUp', 'PageUp'], ['PageDown', 'PageDown'], ['Insert', 'Insert'], ['Delete', 'Delete'],
    ['Minus', '-'], ['Equal', '='], ['BracketLeft', '['], ['BracketRight', ']'], ['Backslash', '\\'],
    ['Semicolon', ';'], ['Quote', "'"], ['Backquote', '`'], ['Comma', ','], ['Period', '.'], ['Slash', '/'],
    ['NumpadAdd', '+'], ['NumpadSubtract', '-'], ['NumpadMultiply', '*'], ['NumpadDivide', '/'],
    ['NumpadDecimal', '.'], ['NumpadEnter', 'Enter'], ['IntlBackslash', '<']);
  // Keys the buffer never sees: modifiers and locks alone.
  const kNoKey = [['ShiftLeft', 'Shift'], ['ShiftRight', 'Shift'], ['ControlLeft', 'Control'], ['ControlRight', 'Control'],
    ['AltLeft', 'Alt'], ['AltRight', 'AltGraph'], ['CapsLock', 'CapsLock'], ['NumLock', 'NumLock'], ['ScrollLock', 'ScrollLock']];
  // What layouts and composition put in `key` on a letter's place: anything that is not the
  // program's own letter (R, G, B, Z, E, in either case).
  const kLayoutKeys = ['a', 'q', 'w', 'é', 'è', 'ê', 'ë', 'ę', 'ė', '€', 'е', 'Е', 'ε', 'ß', 'ñ', '\u00a0', 'Dead',
    'Unidentified', 'Process', 'ee', 'e\u0301', '😀', '1', '@'];
  const kLayoutCodes = ['KeyQ', 'KeyW', 'KeyA', 'Digit2', 'BracketLeft', 'IntlBackslash', 'Quote', ''];

  const send = (target, event) => {
    target.dispatchEvent(event);
  };
  const keyEvent = (type, code, key, extra = {}) =>
    send(window, new KeyboardEvent(type, { code, key, bubbles: true, cancelable: true, ...extra }));
  const heldKeys = new Map();  // code -> key

  function keyStep() {
    const roll = random();
    if (roll < 0.15 && heldKeys.size) {
      const [code, key] = pick([...heldKeys]);
      heldKeys.delete(code);
      keyEvent('keyup', code, key);
      count1('keyUp');
      return;
    }
    if (roll < 0.25) {
      // A modifier or lock alone, or a repeat of a held key (the host's own repeat).
      if (heldKeys.size && chance(0.5)) {
        const [code, key] = pick([...heldKeys]);
        keyEvent('keydown', code, key, { repeat: true });
        count1('repeat');
      } else {
        const [code, key] = pick(kNoKey);
        keyEvent('keydown', code, key);
        keyEvent('keyup', code, key);
        count1('modifier');
      }
      return;
    }
    if (keysIn >= 12) {
      // The batch's key presses are spent: the system key's shortcuts, which the page leaves
      // alone, still come.
      const [code, key] = pick(kInert);
      keyEvent('keydown', code, key, { metaKey: true });
      keyEvent('keyup', code, key, { metaKey: true });
      count1('system');
      return;
    }
    ++keysIn;
    const shiftKey = chance(0.2);
    if (roll < 0.45) {
      const [code, key, command] = pick(kActing);
      // Shift changes none of them; Ctrl and Alt would (Ctrl+G, Alt+Up are other keys).
      keyEvent('keydown', code, shiftKey && key.length === 1 ? key.toUpperCase() : key, { shiftKey });
      if (chance(0.1) && !heldKeys.has(code)) heldKeys.set(code, key);
      else keyEvent('keyup', code, key, { shiftKey });
      replay.push(command);
      count1('actingKey');
    } else if (roll < 0.5) {
      // Alt+F1 and Alt+F9 step the level, as Up and Down.
      const [code, command] = chance(0.5) ? ['F1', 'Alt+F1'] : ['F9', 'Alt+F9'];
      keyEvent('keydown', 'AltLeft', 'Alt', { altKey: true });
      keyEvent('keydown', code, code, { altKey: true });
      keyEvent('keyup', code, code, { altKey: true });
      keyEvent('keyup', 'AltLeft', 'Alt');
      replay.push(command);
      count1('altKey');
    } else if (roll < 0.6) {
      const code = pick(kLayoutCodes);
      const key = pick(kLayoutKeys);
      keyEvent('keydown', code, key, { shiftKey, altKey: chance(0.1) });
      keyEvent('keyup', code, key);
      count1('layoutKey');
    } else {
      const [code, key] = pick(kInert);
      const ctrlKey = chance(0.1);
      keyEvent('keydown', code, shiftKey && key.length === 1 ? key.toUpperCase() : key, { shiftKey, ctrlKey });
      keyEvent('keyup', code, key, { shiftKey, ctrlKey });
      count1('inertKey');
    }
  }

  // The picture as shown now, and a point on it (or around it) in client pixels.
  const picture = () => canvas.getBoundingClientRect();
  const toScreen = (p) => {
    const r = picture();
    const clamp = (v, hi) => Math.min(hi, Math.max(0, v));
    return [clamp(Math.floor(((p.x - r.left) * 640) / r.width), 639), clamp(Math.floor(((p.y - r.top) * 480) / r.height), 479)];
  };
  const overExit = (p) => {
    const [x, y] = toScreen(p);
    return x >= 439 && x <= 603 && y >= 402 && y <= 439;
  };
  const randomPoint = () => {
    const r = picture();
    if (chance(0.85)) return { x: r.left + random() * r.width, y: r.top + random() * r.height };
    const s = stage.getBoundingClientRect();
    return { x: s.left + random() * s.width, y: s.top + random() * s.height };
  };
  let buttons = 0;  // the buttons the page has reported held
  let pointerType = 'mouse';
  let at = { x: 10, y: 10 };
  const pointerEvent = (type, p, mask, button = -1) =>
    send(stage, new PointerEvent(type, {
      clientX: p.x, clientY: p.y, buttons: mask, button, pointerId, pointerType, isPrimary: true,
      bubbles: true, cancelable: true,
    }));
  // The headless program's commands for a change of the held buttons at p: a press, and
  // where the pointer was at each release (the moves between count only there).
  let clicked = '';
  let heldAt = '';
  const replayBytes = () => replay.reduce((n, l) => n + l.length + 1, 0);
  function pressReplay(before, after, p) {
    heldAt = toScreen(p).join(' ');
    if (before === 0 && after !== 0) {
      replay.push(`click ${heldAt}`);
      clicked = heldAt;
    } else if (before !== 0 && after !== before) {
      if (heldAt !== clicked) replay.push(`click ${heldAt}`);
      clicked = heldAt;
      if (after === 0) replay.push('release');
    }
  }
  function releaseReplay() {
    if (heldAt !== clicked) replay.push(`click ${heldAt}`);
    replay.push('release');
  }

  function pointerStep() {
    const roll = random();
    if (roll < 0.6) {
      // A move; with a button held it keeps clear of EXIT TO DOS.
      const p = randomPoint();
      if (buttons && overExit(p)) return;
      at = p;
      pointerEvent('pointermove', p, buttons);
      if (buttons) heldAt = toScreen(p).join(' ');
      count1('move');
    } else if (roll < 0.8) {
      if (buttons && chance(0.6)) {
        const bit = pick([1, 2, 4].filter((b) => buttons & b));
        pointerEvent('pointerup', at, buttons & ~bit, [0, 2, 1][[1, 2, 4].indexOf(bit)]);
        pressReplay(buttons, buttons & ~bit, at);
        buttons &= ~bit;
        count1('release');
      } else {
        const p = buttons ? at : randomPoint();
        // The batch's commands fit one read of the headless program's input.
        if (overExit(p) || (!buttons && replayBytes() > 3000)) return;
        if (!buttons) pointerType = pick(['mouse', 'mouse', 'touch', 'pen']);
        const bit = pointerType === 'mouse' ? pick([1, 1, 2, 4]) : 1;
        if (buttons & bit) return;
        at = p;
        pointerEvent('pointerdown', p, buttons | bit, [0, 2, 1][[1, 2, 4].indexOf(bit)]);
        pressReplay(buttons, buttons | bit, p);
        buttons |= bit;
        count1('press');
      }
    } else if (roll < 0.85) {
      if (!buttons) return;
      pointerEvent('pointercancel', at, 0);
      releaseReplay();
      buttons = 0;
      count1('cancel');
    } else {
      // Outside the stage: the line under the picture; nothing reaches the program.
      const line = $('line').getBoundingClientRect();
      send($('line'), new PointerEvent('pointermove', { clientX: line.left + random() * line.width, clientY: line.top + 2, bubbles: true }));
      count1('moveOnLine');
    }
  }

  // The touch controls: each is the key a keyboard sends while it is pressed.
  const pad = [...document.querySelectorAll('#pad button[data-code]')];
  const padCommand = { KeyB: 'B', KeyG: 'G', KeyR: 'R', ArrowUp: 'Up', ArrowDown: 'Down', KeyZ: 'Z' };
  const padHeld = new Set();
  function padStep() {
    const button = pick(pad);
    const roll = random();
    const init = { pointerId, pointerType: 'touch', bubbles: true, cancelable: true, buttons: 1 };
    if (padHeld.has(button)) {
      send(button, new PointerEvent(pick(['pointerup', 'pointercancel', 'lostpointercapture']), { ...init, buttons: 0 }));
      padHeld.delete(button);
      count1('padUp');
    } else if (keysIn < 12 && roll < 0.7) {
      ++keysIn;
      send(button, new PointerEvent('pointerdown', init));
      padHeld.add(button);
      replay.push(padCommand[button.getAttribute('data-code')]);
      count1('padDown');
    } else if (keysIn < 12) {
      // Enter or Space on the control: its click, with no pointer.
      ++keysIn;
      send(button, new MouseEvent('click', { bubbles: true, detail: 0 }));
      replay.push(padCommand[button.getAttribute('data-code')]);
      count1('padClick');
    }
  }

  function pageStep() {
    const roll = random();
    if (roll < 0.25) {
      window.dispatchEvent(new FocusEvent('blur'));
      window.dispatchEvent(new FocusEvent('focus'));
      // Everything is let go: the page releases the touch controls, the core its keys and
      // buttons.
      for (const b of padHeld) padHeld.delete(b);
      heldKeys.clear();
      if (buttons) releaseReplay();
      buttons = 0;
      count1('focus');
    } else if (roll < 0.4) {
      window.tvqFuzz.setHidden(true);
      document.dispatchEvent(new Event('visibilitychange'));
      window.tvqFuzz.setHidden(false);
      document.dispatchEvent(new Event('visibilitychange'));
      for (const b of padHeld) padHeld.delete(b);
      heldKeys.clear();
      if (buttons) releaseReplay();
      buttons = 0;
      count1('hidden');
    } else if (roll < 0.55) {
      // The picture's room changes (the page refits it at once on resize).
      stage.style.right = chance(0.3) ? '' : below(400) + 'px';
      stage.style.bottom = chance(0.3) ? '' : below(300) + 'px';
      window.dispatchEvent(new Event('resize'));
      count1('resize');
    } else if (roll < 0.65) {
      $('copy').dispatchEvent(new MouseEvent('click', { bubbles: true }));
      count1('copy');
    } else if (roll < 0.72) {
      // A paste: now and then a colour (which sets the mix), else text that is none.
      const colour = chance(0.3);
      const text = colour
        ? '#' + [0, 0, 0].map(() => below(256).toString(16).padStart(2, '0')).join('')
        : pick(['', 'blue', '12', 'rgb(1,2', '#12345', 'zz', '#GGHHII', ' ', '😀']);
      const data = new DataTransfer();
      data.setData('text/plain', text);
      const paste = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
      document.dispatchEvent(paste);
      // A browser whose made-up paste carries no text (Firefox) pastes nothing.
      const carried = paste.clipboardData !== null && paste.clipboardData.getData('text/plain') === text;
      if (colour && carried) replay.push(`paste ${text}`);
      count1(!carried ? 'pasteEmpty' : colour ? 'pasteColour' : 'pasteText');
    } else if (roll < 0.8) {
      // The full-screen control and Alt+Enter: refused without the user's own gesture.
      if (chance(0.5)) $('full').dispatchEvent(new MouseEvent('click', { bubbles: true }));
      else keyEvent('keydown', 'Enter', 'Enter', { altKey: true });
      count1('fullScreen');
    } else if (roll < 0.9) {
      // The Exit control's question; its second press (which ends the program) never.
      const exit = $('exit');
      if (!exit.classList.contains('asking')) {
        exit.dispatchEvent(new PointerEvent('pointerdown', { pointerId, pointerType: 'touch', bubbles: true, cancelable: true }));
        exit.dispatchEvent(new MouseEvent('click', { bubbles: true }));
        count1('exitAsked');
      }
    } else {
      // Escape takes the keyboard to the line; a press on the picture gives it back.
      if (keysIn < 12) {
        ++keysIn;
        keyEvent('keydown', 'Escape', 'Escape');
        keyEvent('keyup', 'Escape', 'Escape');
        count1('escape');
      }
    }
  }

  let failure = null;
  for (let i = 0; i < count && !failure; ++i) {
    const roll = random();
    try {
      if (roll < 0.4) keyStep();
      else if (roll < 0.85) pointerStep();
      else if (roll < 0.92) padStep();
      else pageStep();
    } catch (e) {
      failure = `event ${i}: ${e && e.name}: ${e && e.message}`;
    }
  }
  // Everything let go, so that nothing repeats or stays pressed while the program works.
  for (const [code, key] of heldKeys) keyEvent('keyup', code, key);
  for (const button of padHeld) button.dispatchEvent(new PointerEvent('pointerup', { pointerId, bubbles: true }));
  if (buttons) {
    pointerEvent('pointerup', at, 0, 0);
    releaseReplay();
  }
  return { counts, replay, failure };
}

// What the picture shows, from `at(x, y)` = [r, g, b]: each bar's level (from its colour;
// -2 when the colour is no level of its channel), the captions marked in the marking red, and
// the swatch's #RRGGBB. The page runs it on the canvas, the replay on the headless shot.
function readPicture(at) {
  const level8 = (l) => Math.floor((l * 255 + 31) / 63);
  // The colour most of five points far apart show: the driver's arrow may stand on one.
  const most = (points) => {
    const seen = new Map();
    for (const [x, y] of points) {
      const c = at(x, y).join();
      seen.set(c, (seen.get(c) || 0) + 1);
    }
    return [...seen].sort((a, b) => b[1] - a[1])[0][0].split(',').map(Number);
  };
  const five = (x, y, dx, dy) => [0, 1, 2, 3, 4].map((i) => [x + i * dx, y + i * dy]);
  const places = [['blue', 19, 5, 4, 2], ['green', 83, 13, 5, 1], ['red', 147, 22, 3, 0]];
  const drawn = { levels: {}, marked: [] };
  for (const [name, frameLeft, captionColumn, letters, channel] of places) {
    const rgb = most(five(frameLeft + 17 + 20, 80, 0, 70));
    drawn.levels[name] = -2;
    for (let l = 0; l < 64; ++l) if (level8(l) === rgb[channel]) drawn.levels[name] = l;
    if (rgb.some((v, i) => i !== channel && v !== 0)) drawn.levels[name] = -2;
    let marked = false;
    for (let y = 400; y < 416 && !marked; ++y) {
      for (let x = (captionColumn - 1) * 8; x < (captionColumn - 1 + letters) * 8; ++x) {
        const p = at(x, y);
        if (p[0] === level8(48) && p[1] === 0 && p[2] === 0) marked = true;
      }
    }
    if (marked) drawn.marked.push(name);
  }
  drawn.swatch = '#' + most(five(300, 80, 70, 70)).map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
  return drawn;
}
// (The test's server sends no policy, so the page may compile the function's text.)
await page.evaluate((source) => {
  window.tvqReadPicture = (0, eval)(`(${source})`);
}, readPicture.toString());

// The headless program's shot as at(x, y) = [r, g, b].
function readShot(file) {
  const { width, pixels } = decodePng(fs.readFileSync(file));
  return (x, y) => {
    const p = pixels[y * width + x];
    return [(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff];
  };
}

// Waits until the program has taken every event and waits with nothing due; then compares
// the page with the core's reading. Returns the reading, or null after recording a failure.
async function settleAndCheck(label) {
  const settled = await page
    .waitForFunction(() => window.tvqFuzz.idle && window.tvqFuzz.reading, { timeout: 60000, polling: 10 })
    .then(() => true, () => false);
  if (!settled) {
    failures.push(`${label}: the program did not settle within 60 s`);
    return null;
  }
  const seen = await page.evaluate(() => {
    const state = window.tvqFuzz;
    const r = state.reading;
    const canvas = document.getElementById('screen');
    // The picture as the program drew it; from scale 1 up the canvas holds it as it is, below
    // scale 1 each of its pixels averages the screen pixels under it.
    const frame = window.tvqStats.frame();
    const data = canvas.width === 640 ? canvas.getContext('2d').getImageData(0, 0, 640, 480).data : null;
    let canvasDiffers = -1;
    for (let i = 0; data && i < data.length && canvasDiffers < 0; ++i) if (data[i] !== frame[i]) canvasDiffers = i >> 2;
    const at = (x, y) => [frame[(y * 640 + x) * 4], frame[(y * 640 + x) * 4 + 1], frame[(y * 640 + x) * 4 + 2]];
    const drawn = window.tvqReadPicture(at);
    const swatch = getComputedStyle(document.getElementById('swatch')).backgroundColor;
    return {
      reading: { title: state.title, mix: r.mix, levels: r.levels, marked: r.marked },
      lineSwatch: swatch,
      drawn,
      swatch: drawn.swatch,
      hex: document.getElementById('hex').textContent,
      title: document.title,
      label: canvas.getAttribute('aria-label'),
      ended: state.ended,
      errors: state.errors.splice(0),
      memory: HEAPU8.length,
      canvasDiffers,
      drawn,
    };
  });
  const r = seen.reading;
  const level8 = (l) => Math.floor((l * 255 + 31) / 63);
  const mix = '#' + [r.levels.red, r.levels.green, r.levels.blue].map((l) => level8(l).toString(16).padStart(2, '0')).join('').toUpperCase();
  const words = ['blue', 'green', 'red'].map((n) => `${n} ${r.levels[n]} of 63`).join(', ');
  const label2 = `${words} \u2014 ${r.mix}${r.marked ? '; ' + r.marked + ' selected' : ''}`;
  const checks = [
    [!seen.ended, 'the program ended'],
    [seen.errors.length === 0, seen.errors.join('; ')],
    [r.mix === mix, `the core's mix ${r.mix} is not its levels' ${mix}`],
    [['blue', 'green', 'red'].every((n) => seen.drawn.levels[n] === r.levels[n]), `the bars show ${JSON.stringify(seen.drawn.levels)}, the core read ${JSON.stringify(r.levels)}`],
    [seen.drawn.marked.join() === (r.marked || ''), `the captions marked ${seen.drawn.marked.join() || 'none'}, the core read ${r.marked || 'none'}`],
    [seen.swatch === r.mix, `the swatch shows ${seen.swatch}, the core read ${r.mix}`],
    [seen.canvasDiffers < 0, `the canvas differs from the program's last frame at pixel ${seen.canvasDiffers}`],
    // A paste's note stands in the line's text for a few seconds; its swatch shows the mix.
    [seen.hex === r.mix || /^(pasted |not a colour)/.test(seen.hex), `the line shows ${seen.hex}, the core read ${r.mix}`],
    [seen.lineSwatch === `rgb(${[1, 3, 5].map((i) => parseInt(r.mix.slice(i, i + 2), 16)).join(', ')})`, `the line's swatch is ${seen.lineSwatch}, the core read ${r.mix}`],
    [seen.title === r.title && r.title === `telvardiquosmena \u2014 ${r.mix}`, `the title is "${seen.title}", the core's "${r.title}"`],
    [seen.label === label2, `the accessible name is "${seen.label}", expected "${label2}"`],
  ];
  for (const [ok, what] of checks) if (!ok) failures.push(`${label}: ${what}`);
  return seen;
}

// Between batches, through the browser's own input: a new size, ratio or orientation, full
// screen in or out (Alt+Enter, a real gesture), the page hidden behind another tab.
async function browserStep(random) {
  const roll = random();
  if (roll < 0.4) {
    // (MiniBrowser's window is at least 447 px wide.)
    const narrowest = browserKind === 'webkit' ? 460 : 240;
    viewport = {
      width: narrowest + Math.floor(random() * 1400),
      height: 180 + Math.floor(random() * 900),
      // WebKit's driver shows the display's ratio alone.
      deviceScaleFactor: browserKind === 'webkit' ? 1 : [1, 1, 1.25, 1.5, 2, 2.625, 3][Math.floor(random() * 7)],
      hasTouch: true,
      isMobile: false,
      isLandscape: random() < 0.5,
    };
    await page.setViewport(viewport).catch((e) => problems.push('setViewport: ' + e.message));
    return 'viewport';
  }
  if (roll < 0.6) {
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    return 'fullScreen';
  }
  if (roll < 0.8) {
    await other.bringToFront();
    await sleep(10);
    await page.bringToFront();
    return 'otherTab';
  }
  return 'none';
}

const random = seededRandom(seed);

// The heap before: after a collection (Chromium's DevTools protocol; other browsers have none
// to ask).
const cdp = name === 'chromium' ? await page.createCDPSession() : null;
async function heapUsed() {
  if (!cdp) return null;
  // The console's messages (the refusals the page warns about) are kept for the protocol's
  // client, not by the page.
  await cdp.send('Runtime.discardConsoleEntries');
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
}
// The synthetic pointer events are the browser's own mouse's (a capture of an unknown pointer
// is refused): its id, from a real move.
await page.evaluate(() => {
  window.addEventListener('pointermove', (e) => (window.tvqFuzz.pointerId = e.pointerId), { once: true });
});
await page.mouse.move(5, 5);
await page.mouse.move(9, 9);
const pointerId = await page.evaluate(() => window.tvqFuzz.pointerId);
const first = await settleAndCheck('start');
const heapAtStart = await heapUsed();
const memoryBefore = first ? first.memory : 0;
// The heap's figure to hold: after the first batch, which makes what the page makes once
// (its audio, the code the browser compiles for it).
let heapBefore = heapAtStart;

const started = Date.now();
const totals = {};
const batches = [];
let sent = 0;
let last = first;
for (let round = 0; sent < totalEvents; ++round) {
  const count = Math.min(kBatch, totalEvents - sent);
  const { counts, replay, failure } = await page.evaluate(runBatch, (seed * 7919 + round * 104729) >>> 0, count, pointerId);
  sent += count;
  if (failure) failures.push(`batch ${round}: the fuzz could not send ${failure}`);
  for (const [k, v] of Object.entries(counts)) totals[k] = (totals[k] || 0) + v;
  const seen = await settleAndCheck(`batch ${round}`);
  batches.push({ replay, reading: seen && seen.reading });
  if (seen) last = seen;
  if (failures.length) break;
  if (round === 0) heapBefore = await heapUsed();
  const step = await browserStep(random);
  totals[step] = (totals[step] || 0) + 1;
  if (step !== 'none') {
    // The picture refits once the page has its new size: then the next batch's points land
    // where the picture is.
    await sleep(30);
  }
  if (round % 40 === 39) {
    const heap = await heapUsed();
    console.log(`  ${sent} events, ${((Date.now() - started) / 1000).toFixed(0)} s${heap === null ? '' : `, heap ${(heap / 1048576).toFixed(2)} MiB`}`);
  }
}
const seconds = (Date.now() - started) / 1000;
const heapAfter = await heapUsed();
const memoryAfter = last ? last.memory : 0;

console.log(`${name}, seed ${seed}: ${sent} events in ${batches.length} batches, ${seconds.toFixed(1)} s`);
console.log('  ' + Object.entries(totals).sort().map(([k, v]) => `${k} ${v}`).join(', '));
if (heapBefore !== null) {
  const mib = (v) => `${(v / 1048576).toFixed(2)} MiB`;
  console.log(`  JavaScript heap after a collection: ${mib(heapAtStart)} at the start, ${mib(heapBefore)} after the first batch, ${mib(heapAfter)} at the end`);
  if (heapAfter > heapBefore + Math.max(524288, heapBefore * 0.1)) failures.push(`the heap grew from ${heapBefore} to ${heapAfter} bytes`);
} else {
  console.log('  JavaScript heap: not measured in this browser');
}
console.log(`  the program's memory: ${memoryBefore} bytes before, ${memoryAfter} after`);
if (memoryAfter !== memoryBefore) failures.push(`the program's memory grew from ${memoryBefore} to ${memoryAfter} bytes`);
for (const p of new Set(problems)) failures.push(p);

// The replay: each batch's key and press part through the headless program, the next batch
// once it has taken the last (its `shot` is written), and its final reading against the
// page's.
async function replayHeadless() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-fuzz-'));
  const child = spawn(headlessProgram, [], { stdio: ['pipe', 'pipe', 'pipe'] });
  let out = '';
  let errors = '';
  child.stdout.on('data', (d) => (out += d));
  child.stderr.on('data', (d) => (errors += d));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const shot = path.join(dir, 'shot.png');
  // A shot is written whole once the program has taken everything before it.
  const taken = async (keep = false) => {
    for (let i = 0; i < 6000; ++i) {
      if (fs.existsSync(shot)) {
        await sleep(5);
        if (keep) fs.renameSync(shot, shot + '.last');
        else fs.rmSync(shot);
        return true;
      }
      await sleep(5);
    }
    return false;
  };
  // The start: the first shot is the start-up's picture.
  child.stdin.write(`shot ${shot}\n`);
  if (!(await taken())) return { error: 'the headless program did not start' };
  let commands = 0;
  let drawn = null;
  for (const [i, batch] of batches.entries()) {
    const text = batch.replay.map((l) => l + '\n').join('') + `shot ${shot}\n`;
    if (Buffer.byteLength(text) > 4096) return { error: `batch ${i}: ${Buffer.byteLength(text)} bytes of commands, more than one read` };
    commands += batch.replay.length;
    child.stdin.write(text);
    if (!(await taken(i === batches.length - 1))) return { error: `batch ${i}: the headless program did not take it` };
  }
  drawn = readShot(shot + '.last');
  child.stdin.end();
  await exited;
  const picture = readPicture(drawn);
  fs.rmSync(dir, { recursive: true, force: true });
  const titles = out.split('\n').filter((l) => l.startsWith('title '));
  return { title: titles.length ? titles[titles.length - 1].slice(6) : '', picture, commands, errors };
}
if (!failures.length) {
  const t0 = Date.now();
  const replayed = await replayHeadless();
  if (replayed.error) {
    failures.push('replay: ' + replayed.error);
  } else {
    const mine = { title: replayed.title, ...replayed.picture };
    const page = { title: last.reading.title, ...last.drawn };
    console.log(`  replay: ${replayed.commands} commands in ${batches.length} batches through the headless program, ${((Date.now() - t0) / 1000).toFixed(1)} s: ${JSON.stringify(mine)}`);
    if (JSON.stringify(mine) !== JSON.stringify(page)) failures.push(`replay: the headless program ends at ${JSON.stringify(mine)}, the page at ${JSON.stringify(page)}`);
  }
}

await close();
await site.close();
if (servedDir !== siteDir) fs.rmSync(servedDir, { recursive: true, force: true });
if (failures.length) {
  for (const f of failures.slice(0, 20)) console.log('FAIL ' + f);
  process.exit(1);
}
console.log('ok   the page held, matched the core at every batch, and the headless program agrees');
