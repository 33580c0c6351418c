// Measures tumble's frames in the page (bench.html) in headless chromium and
// prints what the page found. Usage:
//   node web/measure.mjs [BOXES,...] [NAME=VALUE...]
//   node web/measure.mjs --seek RECORDING [SEEKS]
// (default 100,300,1000): the sizes, and variables of the program's
// environment; or the seeks in the replay of RECORDING (default 50 of them;
// tumble_seek_bench --write FILE makes one). TUMBLE_WEB_BENCH names the
// benchmark's folder (default build-web/bench, which
// bash scripts/web/build.sh bench builds).

import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';
import { serve } from './test/serve.mjs';
import { launch } from './test/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const seeking = process.argv[2] === '--seek';
const sizes = seeking ? '' : process.argv[2] ?? '100,300,1000';
const env = seeking ? '' : process.argv.slice(3).map((e) => `&env=${encodeURIComponent(e)}`).join('');
const folder = process.env.TUMBLE_WEB_BENCH ?? join(here, '..', 'build-web', 'bench');
const server = await serve(folder);
if (seeking) server.extra.set('/recordings/seek.rec', readFileSync(process.argv[3]));
const browser = await launch();
try {
  const page = await browser.context.newPage();
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  await page.goto(seeking ? `${server.url}bench.html?seek=recordings/seek.rec&seeks=${process.argv[4] ?? 50}`
    : `${server.url}bench.html?boxes=${sizes}${env}`);
  await page.waitForSelector('body[data-status]', { timeout: 30 * 60 * 1000 });
  console.log(await page.locator('#result').textContent());
  const status = await page.locator('body').getAttribute('data-status');
  if (status !== '0') {
    console.error(`measure: the page ended with status ${status}: ${await page.locator('#line').textContent()}`);
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  await server.close();
}
