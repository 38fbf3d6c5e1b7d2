// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The page checked by axe-core (tests/web/package-lock.json pins it) as a person finds it:
// while the program runs, and after it has ended.
//
//   node tests/web/axe_test.mjs <site dir>
//
// TVQ_BROWSER picks the browser (chromium, the default, or firefox). Exits 0 with no
// violation, 1 with any, 77 (skipped; a failure under CI) when the site, the driver, axe-core
// or the browser is missing.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { kSkip, launchBrowserOrSkip, loadPuppeteer, openPage, serveSite, sleep } from './harness.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: axe_test.mjs <site dir>');
  process.exit(2);
}
if (!fs.existsSync(path.join(siteDir, 'index.html'))) {
  console.error(`${siteDir} has no index.html: build the site with "make web"`);
  process.exit(kSkip);
}
let axeSource;
try {
  axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
} catch (e) {
  console.error('axe-core is not installed (run scripts/install-deps test): ' + e.message);
  process.exit(kSkip);
}

const puppeteer = await loadPuppeteer();
const site = await serveSite(siteDir);
const { browser, close, name } = await launchBrowserOrSkip(puppeteer, site);

// Every rule axe runs by default (WCAG 2.x A and AA and its best practices); the script is
// evaluated, not added to the page, so a page's Content-Security-Policy does not stop it.
async function violations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.help}; ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

let failed = 0;
const problems = [];
const page = await openPage(browser, site, { width: 1024, height: 768, deviceScaleFactor: 1 }, problems);
await page.waitForFunction(() => window.tvqStats && window.tvqStats.presents > 0, { timeout: 20000 });
await sleep(500);
for (const [when, act] of [
  ['while the program runs', async () => {}],
  ['after the program has ended', async () => {
    await page.keyboard.press('KeyE');
    await page.waitForFunction(() => window.tvqEnded === 0, { timeout: 5000 });
    await sleep(200);
  }],
]) {
  await act();
  const found = await violations(page);
  if (found.length) {
    ++failed;
    console.log(`FAIL ${name}, ${when}: ${found.length} violations`);
    for (const v of found) console.log('  ' + v);
  } else {
    console.log(`ok   ${name}, ${when}: no violation`);
  }
}
if (problems.length) {
  ++failed;
  console.log('FAIL ' + problems.join('; '));
}
await close();
await site.close();
process.exit(failed ? 1 : 0);
