// The pages on a phone, by touch alone (chromium's touch emulation through
// the DevTools protocol, as playwright's touchscreen only taps): the canvas
// as wide as the page, its shape kept; in record.html a finger held and
// moved on the canvas is the left button held at the point under it, in the
// scene's own pixels, and "Drop a box" a hit of Space; the session recorded
// so verifies in the native tumble-replay, its mouse where the finger was.

import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pageStatus, until } from './canvas.mjs';

// A phone whose page is 432 CSS pixels wide at two device pixels each: the
// canvas, 400 CSS pixels wide, has a device pixel for each of its own, so
// that a screenshot of it reads as the window's do.
const phone = { width: 432, height: 936, deviceScaleFactor: 2, mobile: true };

async function onAPhone(t) {
  const page = await t.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', phone);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return { page, cdp };
}

const touch = (cdp, type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });

// A finger's tap in the middle of the element `selector`.
async function tap(page, cdp, selector) {
  const box = await page.locator(selector).boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await touch(cdp, 'touchStart', [at]);
  await touch(cdp, 'touchEnd', []);
}

// The canvas as shown, in CSS pixels.
const shown = (page) => page.locator('#canvas').boundingBox();

// A screenshot of the canvas in device pixels, 800 wide, so that the shot
// tool reads it as it reads the window's; retaken until it passes `check`.
// Its path, or null.
async function shotUntil(t, cdp, page, name, check) {
  const path = join(t.work, `${name}.png`);
  return until(async () => {
    const box = await shown(page);
    const { data } = await cdp.send('Page.captureScreenshot', {
      format: 'png', clip: { x: box.x, y: box.y, width: box.width, height: box.height, scale: 800 / (box.width * phone.deviceScaleFactor) },
    });
    writeFileSync(path, Buffer.from(data, 'base64'));
    return check(path) ? path : null;
  }, t.deadline);
}

async function fitted(t) {
  const wrong = [];
  for (const [name, height] of [['index.html', 600], ['record.html', 600], ['watch.html', 632]]) {
    const { page } = await onAPhone(t);
    await page.goto(t.url(name));
    const fits = await until(() => page.evaluate((h) => {
      const { width, height: shownHeight } = document.getElementById('canvas').getBoundingClientRect();
      const room = document.documentElement.clientWidth - 32;
      return Math.abs(width - room) < 0.01 && Math.abs(shownHeight - (width * h) / 800) < 0.01;
    }, height), t.deadline);
    if (!fits) wrong.push(name);
    await page.close();
  }
  t.check('on a phone each page\'s canvas is as wide as the page, its shape kept', wrong.length === 0,
    () => `not ${wrong.join(', ')}`);
}

// The recorded mouse lines between the first down and the up after it, as [x, y].
function dragIn(text) {
  const from = text.indexOf(' down\n');
  const to = text.indexOf(' up\n', from);
  return [...text.slice(from, to).matchAll(/ mouse (\d+) (\d+)$/gm)].map((m) => [Number(m[1]), Number(m[2])]);
}

async function touchSession(t) {
  const { page, cdp } = await onAPhone(t);
  await page.goto(t.url('record.html'));
  const view = t.view(page);
  const water = await shotUntil(t, cdp, page, 'touch-start', (shot) => view.waterDrawn(shot));
  t.check('record.html on a phone draws the scene, scaled to the page', water !== null);
  await tap(page, cdp, '#drop');
  const dropped = await shotUntil(t, cdp, page, 'touch-box', (shot) => view.boxes(shot) === 1);
  t.check('a tap of "Drop a box" drops a box', dropped !== null);
  const box = await shown(page);
  // Points of the canvas as shown (CSS pixels), and where in the scene they are.
  const path = [[110, 60], [140, 90], [170, 120], [200, 150]];
  const scene = path.map(([x, y]) => [Math.floor((x * 800) / box.width), Math.floor((y * 800) / box.width)]);
  // The pick line starts at the mouse: white where the finger is, once a frame has seen it there.
  const seenAt = ([x, y]) => (shot) => view.white(shot, 5, 5, x - 2, y - 2) > 0;
  let seen = 0;
  await touch(cdp, 'touchStart', [{ x: box.x + path[0][0], y: box.y + path[0][1] }]);
  for (let i = 0; i < path.length; i += 1) {
    if (i > 0) await touch(cdp, 'touchMove', [{ x: box.x + path[i][0], y: box.y + path[i][1] }]);
    if (await shotUntil(t, cdp, page, 'touch-drag', seenAt(scene[i]))) seen += 1;
  }
  await touch(cdp, 'touchEnd', []);
  t.check('the finger held on the canvas moves the pick line with it', seen === path.length, () => `${seen} of ${path.length}`);
  const download = page.waitForEvent('download', { timeout: t.deadline * 1000 });
  await tap(page, cdp, '#stop');
  let text = '';
  try {
    const file = join(t.work, 'touch-session.rec');
    await (await download).saveAs(file);
    text = readFileSync(file, 'utf8');
    const run = spawnSync(t.replay, [file], { encoding: 'utf8' });
    const frames = Number(/^frames (\d+)$/m.exec(text)?.[1]);
    t.check('the session recorded by touch verifies in the native tumble-replay',
      run.status === 0 && run.stderr.trim() === `tumble-replay: verified ${frames} checkpoints`,
      () => `status ${run.status}: ${run.stderr.trim()}`);
  } catch (error) {
    t.check('Stop and save, tapped, downloads the recording', false, () => error.message);
  }
  await pageStatus(t, page);
  const drag = dragIn(text);
  const near = (a, b) => Math.abs(a[0] - b[0]) <= 1 && Math.abs(a[1] - b[1]) <= 1;
  t.check('the recording has the tap as a hit of Space, and the finger as the button held where it was, '
    + 'in the scene\'s pixels', / space$/m.test(text) && drag.length >= path.length
    && near(drag[0], scene[0]) && near(drag.at(-1), scene.at(-1)),
  () => `mouse while held: ${JSON.stringify(drag)}, expected from ${scene[0]} to ${scene.at(-1)}`);
  await page.close();
}

export async function touchTests(t) {
  await fitted(t);
  await touchSession(t);
}
