// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The web build's figures (docs/performance.md), in one run beside two floors served the same
// way: a static page (a 640 x 480 canvas that a script fills once, and again at each key) and
// the least WebAssembly page (build-web/floor: a program built with the page's flags whose
// main fills the canvas once). Each figure over `rounds` rounds, min / median / max: the
// site's size raw, gzip and brotli; navigation start to the first frame, cold (a fresh
// browser context, nothing cached) and warm (the same page loaded again, the site cacheable);
// key to the canvas write and to the next animation frame; idle CPU of the browser's process
// tree (and of its private sound server) 20 s before any key, and over 10 s from 10 s after
// a beep and after a key without one, with the audio context's state and the sound server's
// sink; the program alone in Chromium; Lighthouse for mobile and desktop (Chromium only).
// Ends with each target met or missed.
//
//   node tests/web/measure.mjs <site dir> [rounds] [presses a round]
//
// TVQ_BROWSER=firefox measures Firefox instead (no standalone run, no Lighthouse).
// TVQ_MEASURE=first,keys,idle,alone,lighthouse (any of them, comma-separated; all unless set)
// measures those parts alone, e.g. TVQ_MEASURE=first for the first frames in a minute.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  browserName,
  canvasPixels,
  cpuSeconds,
  findChromium,
  gzipSize,
  kChromiumArgs,
  launchBrowser,
  loadPuppeteer,
  openPageWith,
  processTree,
  serveSite,
  sleep,
} from './harness.mjs';

const [siteDir, roundsArg, pressesArg] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: measure.mjs <site dir> [rounds] [presses a round]');
  process.exit(2);
}
const rounds = Number(roundsArg || 5);
const presses = Number(pressesArg || 10);
const name = browserName();
const kParts = ['first', 'keys', 'idle', 'alone', 'lighthouse'];
const parts = new Set(process.env.TVQ_MEASURE ? process.env.TVQ_MEASURE.split(',') : kParts);
for (const part of parts) {
  if (!kParts.includes(part)) {
    console.error(`TVQ_MEASURE: no part "${part}" (${kParts.join(', ')})`);
    process.exit(2);
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (v) => `${v.toFixed(1)} ms`;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const summary = (values, unit = ms) => `${unit(Math.min(...values))} / ${unit(median(values))} / ${unit(Math.max(...values))}`;
const percent = (v) => `${v.toFixed(2)} %`;

// Size: every file of the site, less the compressed copies that sit beside them.
function brotliSize(file) {
  return zlib.brotliCompressSync(fs.readFileSync(file), {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24 },
  }).length;
}
const kProgramFiles = ['index.html', 'telvardiquosmena.js', 'telvardiquosmena.wasm'];
const total = { raw: 0, gzip: 0, brotli: 0 };
const program = { raw: 0, gzip: 0, brotli: 0 };
console.log('site (B):                     raw    gzip -9  brotli 11');
for (const file of fs.readdirSync(siteDir).sort()) {
  const full = path.join(siteDir, file);
  if (/\.(br|gz)$/.test(file) || !fs.statSync(full).isFile()) continue;
  const sizes = { raw: fs.statSync(full).size, gzip: gzipSize(full), brotli: brotliSize(full) };
  for (const k of Object.keys(total)) {
    total[k] += sizes[k];
    if (kProgramFiles.includes(file)) program[k] += sizes[k];
  }
  console.log(`  ${file.padEnd(24)} ${String(sizes.raw).padStart(7)} ${String(sizes.gzip).padStart(9)} ${String(sizes.brotli).padStart(9)}`);
}
const line = (label, s) => `  ${label.padEnd(24)} ${String(s.raw).padStart(7)} ${String(s.gzip).padStart(9)} ${String(s.brotli).padStart(9)}  (${kb(s.raw)}, ${kb(s.gzip)}, ${kb(s.brotli)})`;
console.log(line('the three program files', program));
console.log(line('the whole site', total));

// The static floor: a 640 x 480 canvas that a script fills once, and again at each key, and
// marks each fill and the animation frame after it as the program's page does.
const staticDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-static-'));
fs.writeFileSync(
  path.join(staticDir, 'index.html'),
  '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>static</title>' +
    '<meta name="viewport" content="width=device-width, initial-scale=1"><link rel="icon" href="data:,"></head>' +
    '<body style="margin:0;background:#000"><canvas id="screen" width="640" height="480" tabindex="0"></canvas>' +
    '<script src="static.js"></script></body></html>',
);
fs.writeFileSync(
  path.join(staticDir, 'static.js'),
  `const stats = (window.tvqStats = { firstPresent: -1, firstShown: -1, presentTimes: [], frameTimes: [] });
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
let level = 0xc3;
function fill() {
  context.fillStyle = 'rgb(0, 0, ' + level + ')';
  context.fillRect(0, 0, 640, 480);
  const now = performance.now();
  if (stats.firstPresent < 0) stats.firstPresent = now;
  stats.presentTimes.push(now);
  requestAnimationFrame(() => {
    const shown = performance.now();
    if (stats.firstShown < 0) stats.firstShown = shown;
    stats.frameTimes.push(shown);
  });
}
fill();
canvas.focus();
window.addEventListener('keydown', () => {
  level ^= 1;
  fill();
});
`,
);
const wasmDir = path.join(path.dirname(path.resolve(siteDir)), 'floor');
if (!fs.existsSync(path.join(wasmDir, 'floor.wasm'))) {
  console.error(`${wasmDir} has no floor.wasm: the web build makes it (make web)`);
  process.exit(2);
}

const puppeteer = await loadPuppeteer();
const site = await serveSite(siteDir, { cacheable: true });
const staticPage = await serveSite(staticDir, { cacheable: true });
const wasmPage = await serveSite(wasmDir, { cacheable: true });
const { browser, close, sound } = await launchBrowser(puppeteer, name, { withSound: true, suspendOnIdle: true });
const viewport = { width: 1024, height: 768, deviceScaleFactor: 1 };
const problems = [];
const results = {};
const report = (label, values, unit = ms) => console.log(`  ${label.padEnd(46)} ${summary(values, unit)}`);

// Navigation start to the first canvas write and to the animation frame after it (the page's
// clock starts at navigation start); and to the first write that shows the picture (its
// corner no longer black: the program's first frame is the black screen of the graphics
// mode) and the frame after that. Cold: a fresh context for every load. Warm: the same page
// loaded once more, its files (and compiled code) kept by the browser.
function watchFirstPicture() {
  const picture = (window.tvqPicture = { write: -1, shown: -1 });
  for (const name of ['putImageData', 'fillRect']) {
    const draw = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
      const result = draw.apply(this, args);
      if (picture.write < 0 && this.getImageData(3, 3, 1, 1).data[2] !== 0) {
        picture.write = performance.now();
        requestAnimationFrame(() => {
          picture.shown = performance.now();
        });
      }
      return result;
    };
  }
}
// One cold load and one warm reload of `server`, read into `frames` (skipped when null).
async function firstFrame(server, frames) {
  const read = async (page, into) => {
    await page.waitForFunction(() => window.tvqStats && window.tvqStats.firstShown > 0 && window.tvqPicture.shown > 0, { timeout: 20000 });
    const { stats, picture } = await page.evaluate(() => ({ stats: window.tvqStats, picture: window.tvqPicture }));
    if (!into) return;
    into.present.push(stats.firstPresent);
    into.shown.push(stats.firstShown);
    into.picture.push(picture.write);
    into.pictureShown.push(picture.shown);
  };
  const context = await browser.createBrowserContext();
  const fresh = await context.newPage();
  await fresh.evaluateOnNewDocument(watchFirstPicture);
  const page = await openPageWith(browser, server, viewport, problems, fresh);
  await read(page, frames && frames.cold);
  await sleep(300);
  await page.goto(server.url, { waitUntil: 'load' });
  await read(page, frames && frames.warm);
  await context.close();
}
// The three pages in turn, round by round (each round in another order), after one load of
// each that is not counted: the browser's own first start (its processes, fonts, caches)
// lands on none of them, and the machine's load on all alike.
const firstPages = [['program', site], ['WebAssembly floor', wasmPage], ['static floor', staticPage]];
for (const [label] of firstPages) results[label] = {};
if (parts.has('first')) {
  console.log(`first frame (${rounds} rounds, min / median / max), navigation start to the canvas write; to the frame shown:`);
  for (const [label, server] of firstPages) {
    results[label] = { cold: { present: [], shown: [], picture: [], pictureShown: [] }, warm: { present: [], shown: [], picture: [], pictureShown: [] } };
    await firstFrame(server, null);
  }
  for (let i = 0; i < rounds; ++i) {
    for (let j = 0; j < firstPages.length; ++j) {
      const [label, server] = firstPages[(i + j) % firstPages.length];
      await firstFrame(server, results[label]);
    }
  }
  for (const [label] of firstPages) {
    for (const kind of ['cold', 'warm']) {
      report(`${label}, ${kind}, canvas write`, results[label][kind].present);
      report(`${label}, ${kind}, frame shown`, results[label][kind].shown);
      report(`${label}, ${kind}, the picture written`, results[label][kind].picture);
      report(`${label}, ${kind}, the picture shown`, results[label][kind].pictureShown);
    }
  }
}

// Key to the canvas write that follows it and to the animation frame after that write: the
// keydown's time stamp is the start. On the program Up raises red by one each time.
async function keyLatency(server, key) {
  const toPresent = [];
  const toShown = [];
  const pauses = [];
  for (let round = 0; round < rounds; ++round) {
    const context = await browser.createBrowserContext();
    const page = await openPageWith(browser, server, viewport, problems, await context.newPage());
    await page.waitForFunction(() => window.tvqStats && window.tvqStats.firstShown > 0, { timeout: 20000 });
    await sleep(700);
    await page.evaluate(() => {
      window.tvqKeys = [];
      window.addEventListener('keydown', (e) => window.tvqKeys.push(e.timeStamp), true);
      // The program's 0.1 s pause after each step reads the clock, and each read sleeps
      // first: the pause is the time from the end of the first of those sleeps to the end of
      // the last.
      window.tvqPauses = [];
      if (!window.Module || !Module.tvq) return;
      const host = Module.tvq;
      const sleep = host.sleep;
      const wait = host.wait;
      let first = -1;
      let last = -1;
      host.sleep = (duration) =>
        sleep(duration).then(() => {
          last = performance.now();
          if (first < 0) first = last;
        });
      host.wait = (timeout) => {
        if (first >= 0) window.tvqPauses.push(last - first);
        first = -1;
        return wait(timeout);
      };
    });
    let before = await canvasPixels(page);
    for (let i = 0; i < presses; ++i) {
      await page.keyboard.press(key);
      await sleep(250);  // the program's 0.1 s pause, and then some
      const after = await canvasPixels(page);
      let changed = false;
      for (let p = 0; p < after.length && !changed; ++p) changed = after[p] !== before[p];
      if (!changed) problems.push(`${server.url}: press ${i + 1} changed no pixel`);
      before = after;
      const timing = await page.evaluate(() => {
        const key = window.tvqKeys[window.tvqKeys.length - 1];
        const present = window.tvqStats.presentTimes.find((t) => t >= key);
        const frame = window.tvqStats.frameTimes.find((t) => t >= present);
        return { key, present, frame };
      });
      toPresent.push(timing.present - timing.key);
      toShown.push(timing.frame - timing.key);
    }
    pauses.push(...(await page.evaluate(() => window.tvqPauses)));
    await context.close();
  }
  return { toPresent, toShown, pauses };
}
if (parts.has('keys')) console.log(`key latency (${rounds} rounds of ${presses} presses):`);
for (const [label, server, key] of parts.has('keys') ? [['program', site, 'ArrowUp'], ['static floor', staticPage, 'ArrowUp']] : []) {
  results[label].keys = await keyLatency(server, key);
  report(`${label}, key -> canvas write`, results[label].keys.toPresent);
  report(`${label}, key -> next frame`, results[label].keys.toShown);
  if (results[label].keys.pauses.length) report(`${label}, the 0.1 s pause (first to last clock read)`, results[label].keys.pauses);
}

// Idle CPU of every process of the browser (and of its sound server): a process that ends
// meanwhile takes its time with it, and one that starts brings all of its own, so each is
// counted by its own difference.
async function idleCpu(rootPid, seconds, during = async () => {}) {
  const pids = () => [...processTree(rootPid), ...(sound ? [sound.pid] : [])];
  const before = new Map(pids().map((pid) => [pid, cpuSeconds([pid])]));
  const soundBefore = sound ? cpuSeconds([sound.pid]) : 0;
  const t0 = process.hrtime.bigint();
  await Promise.all([sleep(seconds * 1000), during()]);
  const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
  let used = 0;
  for (const pid of processTree(rootPid)) used += cpuSeconds([pid]) - (before.get(pid) || 0);
  const soundUsed = sound ? cpuSeconds([sound.pid]) - soundBefore : 0;
  return { browser: (used / elapsed) * 100, sound: (soundUsed / elapsed) * 100 };
}
// 20 s before any key; then G (a key without a beep; the page makes its audio context), 10 s,
// and 10 s measured; then Down (on the program at 0: a beep, into the rested audio) alike, the
// audio's state and the sound server's sink read 10 s and 15 s after it, and how long the
// audio took to run again for the tone.
async function idleRounds(server) {
  const out = { before: [], beep: [], key: [], beepSound: [], audioAfterBeep: [], sinkAfterBeep: [], audioAfterKey: [], wake: [] };
  for (let round = 0; round < rounds; ++round) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument(() => {
      window.tvqAudio = [];
      window.tvqWakes = [];
      const Context = window.AudioContext;
      if (!Context) return;
      window.AudioContext = function (...args) {
        const audio = new Context(...args);
        window.tvqAudio.push(audio);
        return audio;
      };
      window.AudioContext.prototype = Context.prototype;
      const resume = Context.prototype.resume;
      Context.prototype.resume = function () {
        const asked = performance.now();
        return resume.call(this).then((v) => {
          window.tvqWakes.push(performance.now() - asked);
          return v;
        });
      };
    });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.tvqStats && window.tvqStats.firstShown > 0, { timeout: 20000 });
    await sleep(3000);
    const audioState = () => page.evaluate(() => window.tvqAudio.map((a) => a.state).join(' ') || 'none');
    out.before.push((await idleCpu(browser.process().pid, 20)).browser);
    await page.keyboard.press('g');
    await sleep(10000);
    out.audioAfterKey.push(await audioState());
    out.key.push((await idleCpu(browser.process().pid, 10)).browser);
    await page.keyboard.press('ArrowDown');
    await sleep(10000);
    out.audioAfterBeep.push(await audioState());
    const beep = await idleCpu(browser.process().pid, 10, async () => {
      await sleep(5000);
      if (sound) out.sinkAfterBeep.push(sound.sinkState());
    });
    out.beep.push(beep.browser);
    out.beepSound.push(beep.sound);
    out.wake.push(...(await page.evaluate(() => window.tvqWakes)));
    await context.close();
  }
  return out;
}
if (parts.has('idle')) console.log(`idle CPU of ${name}'s process tree, % of a core (${rounds} rounds):`);
for (const [label, server] of parts.has('idle') ? [['program', site], ['static floor', staticPage]] : []) {
  const idle = (results[label].idle = await idleRounds(server));
  report(`${label}, 20 s before any key`, idle.before, percent);
  report(`${label}, from 10 s after a beep`, idle.beep, percent);
  if (sound) report(`${label}, its sound server then`, idle.beepSound, percent);
  report(`${label}, from 10 s after a key, no beep`, idle.key, percent);
  console.log(`  ${label}: audio 10 s after the key: ${idle.audioAfterKey.join(', ')}; 10 s after the beep: ${idle.audioAfterBeep.join(', ')}`);
  if (idle.wake.length) report(`${label}, the rested audio running again for a tone`, idle.wake);
  if (sound) console.log(`  ${label}: the sound server's sink 15 s after the beep: ${idle.sinkAfterBeep.join(', ')}`);
}
await close();

// The same without the driver: Chromium started on its own with the page, as a user would
// have it (no key, so no sound).
async function standaloneIdleCpu(url) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-chromium-'));
  const args = [...kChromiumArgs, '--window-size=1024,768', `--user-data-dir=${dir}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chromium = spawn(findChromium(), [...args, url], { stdio: 'ignore' });
  await sleep(4000);
  const tree = () => processTree(chromium.pid);
  const before = new Map(tree().map((pid) => [pid, cpuSeconds([pid])]));
  const t0 = process.hrtime.bigint();
  await sleep(10000);
  const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
  let used = 0;
  for (const pid of tree()) used += cpuSeconds([pid]) - (before.get(pid) || 0);
  // Ends the processes of this Chromium (the ones started here), then waits for them.
  const all = tree();
  for (const pid of all) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {
      // already gone
    }
  }
  for (let i = 0; i < 50 && all.some((pid) => fs.existsSync(`/proc/${pid}`)); ++i) await sleep(100);
  fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  return (used / elapsed) * 100;
}
if (name === 'chromium' && parts.has('alone')) {
  const alone = {
    program: await standaloneIdleCpu(site.url),
    static: await standaloneIdleCpu(staticPage.url),
    blank: await standaloneIdleCpu('about:blank'),
  };
  console.log(
    `idle CPU, Chromium alone, over 10 s: program ${percent(alone.program)}, static floor ${percent(alone.static)}, blank ${percent(alone.blank)} of a core`,
  );
}

// The site as the project serves it (scripts/serve-web: compressed files, cache headers, the
// strict policy) on a free port, when that server is there; else the test server.
async function productionServer(dir) {
  const script = path.join(path.dirname(new URL(import.meta.url).pathname), '../../scripts/serve-web');
  if (!fs.existsSync(script)) return { url: site.url, stop: null };
  const probe = await serveSite(dir);
  const port = Number(new URL(probe.url).port);
  await probe.close();
  const child = spawn(script, [dir, String(port)], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    const up = await fetch(url).then((r) => r.ok, () => false);
    if (up) break;
    await sleep(50);
  }
  return {
    url,
    stop: async () => {
      child.kill('SIGTERM');
      await new Promise((resolve) => child.once('exit', resolve));
    },
  };
}

// Lighthouse, as pinned, for a phone and for a desktop, on a Chromium of its own.
if (name === 'chromium' && parts.has('lighthouse')) {
  let lighthouse = null;
  let desktopConfig = null;
  try {
    lighthouse = (await import('lighthouse')).default;
    desktopConfig = (await import('lighthouse/core/config/desktop-config.js')).default;
  } catch (e) {
    problems.push('Lighthouse is not installed (run scripts/install-deps test): ' + e.message);
  }
  if (lighthouse) {
    const served = await productionServer(siteDir);
    console.log(served.stop ? 'Lighthouse on the site as scripts/serve-web serves it:' : 'Lighthouse on the site as the test server serves it:');
    const { browser: lhBrowser, close: lhClose } = await launchBrowser(puppeteer, 'chromium');
    const port = Number(new URL(lhBrowser.wsEndpoint()).port);
    for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
      const result = await lighthouse(served.url, { port, output: 'json', logLevel: 'error' }, config);
      const lhr = result.lhr;
      const scores = Object.values(lhr.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
      console.log(`Lighthouse ${lhr.lighthouseVersion}, ${form}: ${scores.join(', ')}`);
      const failing = Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual');
      for (const audit of failing) console.log(`  below full marks: ${audit.id} (${audit.score}) ${audit.displayValue || ''}`);
      const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'speed-index'];
      console.log('  ' + metrics.map((m) => `${m} ${lhr.audits[m] ? lhr.audits[m].displayValue : '-'}`).join(', '));
    }
    await lhClose();
    if (served.stop) await served.stop();
  }
}

// The targets: the first frame at most 1.2 times the WebAssembly floor's median, key
// latencies within 1 ms of the static page's, idle after a beep at most twice the static
// page's with the audio not running 10 s after the tone, the sink suspended 15 s after it.
const mine = results.program;
const floorMedian = (kind) => median(results['WebAssembly floor'][kind].shown);
const pictureMedian = (kind) => median(results['WebAssembly floor'][kind].pictureShown);
const targets = [];
if (parts.has('first')) {
  targets.push(
    [`cold first picture shown <= 1.2 x the WebAssembly floor's (${ms(median(mine.cold.pictureShown))} against ${ms(pictureMedian('cold'))})`, median(mine.cold.pictureShown) <= 1.2 * pictureMedian('cold')],
    [`warm first picture shown <= 1.2 x the WebAssembly floor's (${ms(median(mine.warm.pictureShown))} against ${ms(pictureMedian('warm'))})`, median(mine.warm.pictureShown) <= 1.2 * pictureMedian('warm')],
    [`cold first frame <= 1.2 x the WebAssembly floor's (${ms(median(mine.cold.shown))} against ${ms(floorMedian('cold'))})`, median(mine.cold.shown) <= 1.2 * floorMedian('cold')],
    [`warm first frame <= 1.2 x the WebAssembly floor's (${ms(median(mine.warm.shown))} against ${ms(floorMedian('warm'))})`, median(mine.warm.shown) <= 1.2 * floorMedian('warm')],
  );
}
if (parts.has('keys')) {
  targets.push(
    [`key -> canvas write within 1 ms of the static page's (${ms(median(mine.keys.toPresent))} against ${ms(median(results['static floor'].keys.toPresent))})`, median(mine.keys.toPresent) <= median(results['static floor'].keys.toPresent) + 1],
    [`key -> next frame within 1 ms of the static page's (${ms(median(mine.keys.toShown))} against ${ms(median(results['static floor'].keys.toShown))})`, median(mine.keys.toShown) <= median(results['static floor'].keys.toShown) + 1],
  );
}
if (parts.has('idle')) {
  targets.push(
    [`idle after a beep <= 2 x the static page's (${percent(median(mine.idle.beep))} against ${percent(median(results['static floor'].idle.beep))})`, median(mine.idle.beep) <= 2 * Math.max(median(results['static floor'].idle.beep), 0.05)],
    [`the audio not running 10 s after the last tone (${mine.idle.audioAfterBeep.join(', ')})`, mine.idle.audioAfterBeep.every((s) => !/running/.test(s))],
  );
  if (sound) targets.push([`the sink SUSPENDED 15 s after the last tone (${mine.idle.sinkAfterBeep.join(', ')})`, mine.idle.sinkAfterBeep.every((s) => s === 'SUSPENDED')]);
}
console.log('targets:');
for (const [what, met] of targets) console.log(`  ${met ? 'met   ' : 'MISSED'} ${what}`);

await site.close();
await staticPage.close();
await wasmPage.close();
fs.rmSync(staticDir, { recursive: true, force: true });
if (problems.length) {
  console.error('problems: ' + [...new Set(problems)].join('; '));
  process.exit(1);
}
