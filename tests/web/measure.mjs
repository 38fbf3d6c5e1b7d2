// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The web build's figures (docs/performance.md), in one run beside a floor page (a 640 x 480
// canvas drawn once by a script, nothing else): the site's size raw, gzip and brotli;
// navigation start to the first frame, cold (a fresh browser profile context, nothing cached)
// and warm (the same page loaded again, the site cacheable); key to changed canvas; idle CPU
// of the whole browser with the page, the floor and a blank page, under the driver and on its
// own; Lighthouse for mobile and desktop (Chromium only).
//
//   node tests/web/measure.mjs <site dir> [loads] [presses]
//
// TVQ_BROWSER=firefox measures Firefox instead (no standalone run, no Lighthouse).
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

const [siteDir, loadsArg, pressesArg] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: measure.mjs <site dir> [loads] [presses]');
  process.exit(2);
}
const loads = Number(loadsArg || 10);
const presses = Number(pressesArg || 30);
const name = browserName();

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (v) => `${v.toFixed(1)} ms`;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const summary = (values) => `median ${ms(median(values))}, min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}`;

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

// The floor: a page with a 640 x 480 canvas that a script fills once, and marks the first
// animation frame after it as the program's page does.
const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-floor-'));
fs.writeFileSync(
  path.join(floorDir, 'index.html'),
  '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>floor</title>' +
    '<meta name="viewport" content="width=device-width, initial-scale=1"><link rel="icon" href="data:,"></head>' +
    '<body style="margin:0;background:#000"><canvas id="screen" width="640" height="480"></canvas>' +
    '<script src="floor.js"></script></body></html>',
);
fs.writeFileSync(
  path.join(floorDir, 'floor.js'),
  `window.tvqStats = { firstPresent: -1, firstShown: -1 };
const context = document.getElementById('screen').getContext('2d', { alpha: false });
context.fillStyle = '#0000c3';
context.fillRect(0, 0, 640, 480);
tvqStats.firstPresent = performance.now();
requestAnimationFrame(() => { tvqStats.firstShown = performance.now(); });
`,
);

const puppeteer = await loadPuppeteer();
const site = await serveSite(siteDir, { cacheable: true });
const floor = await serveSite(floorDir, { cacheable: true });
const { browser, close } = await launchBrowser(puppeteer);
const viewport = { width: 1024, height: 768, deviceScaleFactor: 1 };
const problems = [];

// Navigation start to the first present and to the animation frame after it (the page's
// clock starts at navigation start). Cold: a fresh context for every load. Warm: the same
// page loaded once more, its files (and compiled code) kept by the browser.
async function firstFrames(server) {
  const cold = { present: [], shown: [] };
  const warm = { present: [], shown: [] };
  const read = async (page, into) => {
    await page.waitForFunction(() => window.tvqStats && window.tvqStats.firstShown > 0, { timeout: 20000 });
    const stats = await page.evaluate(() => window.tvqStats);
    into.present.push(stats.firstPresent);
    into.shown.push(stats.firstShown);
  };
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await openPageWith(browser, server, viewport, problems, await context.newPage());
    await read(page, cold);
    await sleep(300);
    await page.goto(server.url, { waitUntil: 'load' });
    await read(page, warm);
    await context.close();
  }
  return { cold, warm };
}
const programFrames = await firstFrames(site);
const floorFrames = await firstFrames(floor);
for (const [label, frames] of [['program', programFrames], ['floor', floorFrames]]) {
  for (const kind of ['cold', 'warm']) {
    console.log(`${label}, ${kind}: navigation start -> first present ${summary(frames[kind].present)}; -> first frame shown ${summary(frames[kind].shown)} over ${loads} loads`);
  }
}

// Key to changed canvas: the keydown's time stamp to the present that follows it, and to the
// animation frame after that present. Up raises red by one each time (up to 63).
const page = await openPageWith(browser, site, viewport, problems, await browser.newPage());
await page.waitForFunction(() => window.tvqStats && window.tvqStats.firstShown > 0, { timeout: 20000 });
await sleep(500);
await page.evaluate(() => {
  window.tvqKeys = [];
  window.addEventListener('keydown', (e) => window.tvqKeys.push(e.timeStamp), true);
});
// The program's 0.1 s pause after each step reads the clock, and each read sleeps first: the
// pause is the time from the end of the first of those sleeps to the end of the last.
await page.evaluate(() => {
  const host = Module.tvq;
  const sleep = host.sleep;
  const wait = host.wait;
  window.tvqPauses = [];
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
const toPresent = [];
const toShown = [];
let before = await canvasPixels(page);
for (let i = 0; i < presses; ++i) {
  await page.keyboard.press('ArrowUp');
  await sleep(250);  // the program's 0.1 s pause, and then some
  const after = await canvasPixels(page);
  let changed = false;
  for (let p = 0; p < after.length && !changed; ++p) changed = after[p] !== before[p];
  if (!changed) problems.push(`press ${i + 1} changed no pixel`);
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
console.log(`key -> changed canvas (present): ${summary(toPresent)} over ${presses} presses`);
console.log(`key -> next animation frame after it: ${summary(toShown)}`);
const pauses = await page.evaluate(() => window.tvqPauses);
if (pauses.length) console.log(`the 0.1 s pause (first to last clock read): ${summary(pauses)} over ${pauses.length} steps`);

// Idle CPU of every process of the browser, the program waiting for keys, then the floor,
// then a blank page, in the same browser.
// A process that ends meanwhile takes its time with it, and one that starts brings all of
// its own: each is counted by its own difference.
async function idleCpu(rootPid, seconds = 10) {
  const before = new Map(processTree(rootPid).map((pid) => [pid, cpuSeconds([pid])]));
  const t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
  let used = 0;
  for (const pid of processTree(rootPid)) used += cpuSeconds([pid]) - (before.get(pid) || 0);
  return (used / elapsed) * 100;
}
await page.close();
const idle = {};
const idlePage = await browser.newPage();
await idlePage.setViewport(viewport);
for (const [label, url] of [['program', site.url], ['floor', floor.url], ['blank', 'about:blank']]) {
  await idlePage.goto(url, { waitUntil: 'load' });
  await sleep(3000);
  idle[label] = await idleCpu(browser.process().pid);
}
await idlePage.close();
console.log(
  `idle CPU, ${name} under the driver, over 10 s: program ${idle.program.toFixed(2)} %, floor ${idle.floor.toFixed(2)} %, ` +
    `blank ${idle.blank.toFixed(2)} % of a core; program / floor ${(idle.program / Math.max(idle.floor, 0.01)).toFixed(2)}`,
);
await close();

// The same without the driver: Chromium started on its own with the page, as a user would
// have it.
async function standaloneIdleCpu(url) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-chromium-'));
  const args = [...kChromiumArgs, '--window-size=1024,768', `--user-data-dir=${dir}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chromium = spawn(findChromium(), [...args, url], { stdio: 'ignore' });
  await sleep(4000);
  const percent = await idleCpu(chromium.pid);
  // Ends the processes of this Chromium (the ones started here), then waits for them.
  const tree = processTree(chromium.pid);
  for (const pid of tree) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {
      // already gone
    }
  }
  for (let i = 0; i < 50 && tree.some((pid) => fs.existsSync(`/proc/${pid}`)); ++i) await sleep(100);
  fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  return percent;
}
if (name === 'chromium') {
  const alone = {
    program: await standaloneIdleCpu(site.url),
    floor: await standaloneIdleCpu(floor.url),
    blank: await standaloneIdleCpu('about:blank'),
  };
  console.log(
    `idle CPU, Chromium alone, over 10 s: program ${alone.program.toFixed(2)} %, floor ${alone.floor.toFixed(2)} %, ` +
      `blank ${alone.blank.toFixed(2)} % of a core; program / floor ${(alone.program / Math.max(alone.floor, 0.01)).toFixed(2)}`,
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
if (name === 'chromium') {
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

await site.close();
await floor.close();
fs.rmSync(floorDir, { recursive: true, force: true });
if (problems.length) {
  console.error('problems: ' + [...new Set(problems)].join('; '));
  process.exit(1);
}
