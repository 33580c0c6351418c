// The site of build-web/site in headless chromium: index.html, record.html and
// watch.html played as a user plays them, looked at through screenshots of
// the canvas, and what the recorder downloads checked by the native replay.
//
// Usage: node web/test/run.mjs NATIVE_BUILD [PAGES]
//   NATIVE_BUILD  a native build folder with tools/replay/tumble-replay and
//                 tests/window/shot (the window tests' screenshot reader)
//   PAGES         the site scripts/web/build.sh built (default build-web/site)
// TUMBLE_WEB_DEADLINE: seconds each wait may take (default 30).
// TUMBLE_WEB_ONLY: the suites to run, by name ("seekTests linkTests"); all by default.

import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { launch } from './browser.mjs';
import { CanvasView } from './canvas.mjs';
import { serve } from './serve.mjs';
import { playTests } from './play_test.mjs';
import { recordTests } from './record_test.mjs';
import { refusalTests } from './refusal_test.mjs';
import { seekTests } from './seek_test.mjs';
import { linkTests } from './link_test.mjs';
import { touchTests } from './touch_test.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [nativeArg, pagesArg] = process.argv.slice(2);
if (!nativeArg) {
  console.error('usage: node web/test/run.mjs NATIVE_BUILD [PAGES]');
  process.exit(2);
}
const native = resolve(nativeArg);
const pages = resolve(pagesArg ?? join(here, '..', '..', 'build-web', 'site'));
const shotTool = join(native, 'tests', 'window', 'shot');
const replay = join(native, 'tools', 'replay', 'tumble-replay');
for (const [path, what] of [[shotTool, 'the shot tool'], [replay, 'tumble-replay'], [join(pages, 'index.html'), 'the pages']]) {
  if (!existsSync(path)) {
    console.error(`web test: ${what} is not at ${path}`);
    process.exit(2);
  }
}

const work = mkdtempSync(join(tmpdir(), 'tumble-web-test-'));
const server = await serve(pages);
const browser = await launch();
let failures = 0;
const t = {
  server,
  replay,
  work,
  repo: join(here, '..', '..'),
  deadline: Number(process.env.TUMBLE_WEB_DEADLINE ?? 30),
  url: (path) => `${server.url}${path}`,
  view: (page) => new CanvasView(page, shotTool, work),
  // Warm pixels of one box picture, upright and unscaled.
  pictureWarmPixels: Number(execFileSync(shotTool, ['warm', join(pages, 'physimg.png'), 200, 200, 0, 0], { encoding: 'utf8' })),
  recording: null,
  check(name, ok, detail) {
    if (ok) {
      console.log(`ok: ${name}`);
    } else {
      failures += 1;
      console.log(`FAIL: ${name}${detail ? `: ${detail()}` : ''}`);
    }
  },
  // A page whose script errors fail the run.
  async newPage() {
    const page = await browser.context.newPage();
    page.on('pageerror', (error) => t.check(`no script error on ${page.url()}`, false, () => error.message));
    return page;
  },
};

const started = Date.now();
try {
  const only = process.env.TUMBLE_WEB_ONLY?.split(' ');
  for (const suite of [playTests, recordTests, refusalTests, seekTests, linkTests, touchTests]) {
    if (only && !only.includes(suite.name)) continue;
    try {
      await suite(t);
    } catch (error) {
      t.check(`${suite.name} ran to its end`, false, () => error.stack);
    }
  }
} finally {
  await browser.close();
  await server.close();
  if (failures === 0) rmSync(work, { recursive: true, force: true });
}
const seconds = ((Date.now() - started) / 1000).toFixed(0);
if (failures > 0) {
  console.log(`${failures} web check(s) failed in ${seconds} s; the screenshots are in ${work}`);
  process.exit(1);
}
console.log(`all web checks passed in ${seconds} s`);
