// Measures tumble's frames in the page (bench.html) in headless chromium and
// prints what the page found. Usage:
//   node web/measure.mjs [BOXES,...] [NAME=VALUE...]
//   node web/measure.mjs --seek RECORDING [SEEKS]
// (default 100,300,1000): the sizes, and variables of the program's
// environment; or the seeks in the replay of RECORDING (default 50 of them;
// tumble_seek_bench --write FILE makes one). TUMBLE_WEB_BENCH names the
// benchmark's folder (default build-web/bench, which
// bash scripts/web/build.sh bench builds). TUMBLE_WEB_TRACE=FILE writes the
// browser's trace of the run to FILE as well (its latest 400 MB, should it
// be more), which the Performance panel of Chromium's developer tools opens:
// the page's tasks, its frames and the GPU process's work on the canvas.

import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';
import { serve } from './test/serve.mjs';
import { launch } from './test/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// Starts the browser's tracing of `page`; resolves to a function that ends
// it and resolves to the events kept.
async function startTrace(context, page) {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const complete = new Promise((resolve) => { cdp.once('Tracing.tracingComplete', resolve); });
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: {
      recordMode: 'recordContinuously',
      traceBufferSizeInKb: 400 * 1024,
      includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'v8',
        'v8.execute', 'disabled-by-default-v8.gc', 'blink', 'blink.user_timing', 'cc', 'gpu'],
    },
  });
  return async () => {
    await cdp.send('Tracing.end');
    await complete;
    return events;
  };
}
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
  const trace = process.env.TUMBLE_WEB_TRACE ? await startTrace(browser.context, page) : null;
  await page.goto(seeking ? `${server.url}bench.html?seek=recordings/seek.rec&seeks=${process.argv[4] ?? 50}`
    : `${server.url}bench.html?boxes=${sizes}${env}`);
  await page.waitForSelector('body[data-status]', { timeout: 30 * 60 * 1000 });
  if (trace !== null) writeFileSync(process.env.TUMBLE_WEB_TRACE, JSON.stringify({ traceEvents: await trace() }));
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
