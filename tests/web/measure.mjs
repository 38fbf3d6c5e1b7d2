// The web build's figures (docs/performance.md): site size, navigation start to first frame,
// key to changed canvas, idle CPU of the browser's processes.
//
//   node tests/web/measure.mjs <site dir> [loads] [presses]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  canvasPixels,
  cpuSeconds,
  findChromium,
  gzipSize,
  launchBrowser,
  loadPuppeteer,
  openPage,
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

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (v) => `${v.toFixed(1)} ms`;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// Size.
let raw = 0;
let gzip = 0;
console.log('site:');
for (const name of fs.readdirSync(siteDir).sort()) {
  const file = path.join(siteDir, name);
  const size = fs.statSync(file).size;
  const packed = gzipSize(file);
  raw += size;
  gzip += packed;
  console.log(`  ${name.padEnd(24)} ${String(size).padStart(7)} B raw ${String(packed).padStart(7)} B gzip -9`);
}
console.log(`  ${'all'.padEnd(24)} ${String(raw).padStart(7)} B raw ${String(gzip).padStart(7)} B gzip -9 (${kb(raw)}, ${kb(gzip)})`);

const puppeteer = await loadPuppeteer();
const site = await serveSite(siteDir);
const { browser, close } = await launchBrowser(puppeteer);
const viewport = { width: 1024, height: 768, deviceScaleFactor: 1 };
const problems = [];

// Navigation start to the first frame, on fresh pages. The page's clock starts at navigation
// start; "shown" is the first animation frame after the first present.
const first = [];
const shown = [];
const complete = [];
for (let i = 0; i < loads; ++i) {
  const page = await openPage(browser, site, viewport, problems);
  await page.waitForFunction(() => window.tvqStats && window.tvqStats.firstShown > 0, { timeout: 10000 });
  await sleep(500);
  const stats = await page.evaluate(() => window.tvqStats);
  first.push(stats.firstPresent);
  shown.push(stats.firstShown);
  complete.push(stats.lastPresent);  // start-up draws once; nothing is presented after it
  await page.close();
}
console.log(`navigation start -> first present (putImageData): median ${ms(median(first))}, max ${ms(Math.max(...first))} over ${loads} loads`);
console.log(`navigation start -> first frame shown (next animation frame): median ${ms(median(shown))}, max ${ms(Math.max(...shown))}`);
console.log(`navigation start -> start-up screen complete (last present): median ${ms(median(complete))}, max ${ms(Math.max(...complete))}`);

// Key to changed canvas: the keydown's time stamp to the present that follows it, and to the
// animation frame after that present. Up raises red by one each time (up to 63).
const page = await openPage(browser, site, viewport, problems);
await page.waitForFunction(() => window.tvqStats && window.tvqStats.firstShown > 0, { timeout: 10000 });
await sleep(500);
await page.evaluate(() => {
  window.tvqKeys = [];
  window.addEventListener('keydown', (e) => window.tvqKeys.push(e.timeStamp), true);
});
// The program's 0.1 s pause after each step reads the clock, and each read sleeps 1 ms first:
// the pause is the time from the end of the first of those sleeps to the end of the last.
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
console.log(`key -> changed canvas (present): median ${ms(median(toPresent))}, max ${ms(Math.max(...toPresent))} (press ${toPresent.indexOf(Math.max(...toPresent)) + 1}) over ${presses} presses`);
console.log(`key -> next animation frame after it: median ${ms(median(toShown))}, max ${ms(Math.max(...toShown))}`);
const pauses = await page.evaluate(() => window.tvqPauses);
console.log(`pauses, ms: ${pauses.map((p) => p.toFixed(1)).join(' ')}`);
console.log(`the 0.1 s pause: median ${ms(median(pauses))}, min ${ms(Math.min(...pauses))}, max ${ms(Math.max(...pauses))} over ${pauses.length} steps`);

// Idle CPU: the program waiting for keys, then the same browser with a blank page.
async function idleCpu(seconds) {
  const pids = processTree(browser.process().pid);
  const start = cpuSeconds(pids);
  const t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
  return ((cpuSeconds(pids) - start) / elapsed) * 100;
}
await sleep(2000);
const idleProgram = await idleCpu(10);
console.log(`idle CPU, all browser processes, program waiting: ${idleProgram.toFixed(2)} % of a core over 10 s`);
await page.goto('about:blank');
await sleep(2000);
const idleBlank = await idleCpu(10);
console.log(`idle CPU, all browser processes, blank page:       ${idleBlank.toFixed(2)} % of a core over 10 s`);

await page.close();
await close();

// The same without the driver: Chromium started on its own with the page, as a user would
// have it.
async function standaloneIdleCpu(url) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvq-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--window-size=1024,768', `--user-data-dir=${dir}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chromium = spawn(findChromium(), [...args, url], { stdio: 'ignore' });
  await sleep(4000);
  const pids = processTree(chromium.pid);
  const start = cpuSeconds(pids);
  const t0 = process.hrtime.bigint();
  await sleep(10000);
  const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
  const percent = ((cpuSeconds(pids) - start) / elapsed) * 100;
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
console.log(`idle CPU, Chromium alone with the program:        ${(await standaloneIdleCpu(site.url)).toFixed(2)} % of a core over 10 s`);
console.log(`idle CPU, Chromium alone with a blank page:       ${(await standaloneIdleCpu('about:blank')).toFixed(2)} % of a core over 10 s`);
await site.close();
if (problems.length) {
  console.error('problems: ' + problems.join('; '));
  process.exit(1);
}
