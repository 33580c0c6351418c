// watch.html's bar and its buttons: the frames of straight play, paused by
// the page's Pause button, are found again exactly by a backward and a
// forward seek (a click on the bar, then Step back), as the page drew them
// the first time; End and Home; every frame run again keeps its digest.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pageStatus } from './canvas.mjs';

const frameOf = (view, shot) => Number(/^frame (\d+)/.exec(view.statusLine(shot))?.[1] ?? NaN);
// The bar's label at its right, "F / LAST": its cells start on a multiple
// of 8 pixels, 8 rows into the bar; the track left of it reads as '?'.
export const barLabel = (view, shot) => /(\d+ \/ \d+( +cut off)?)$/.exec(view.text(shot, 552, 608, 30))?.[1] ?? '';

// Where on the bar frame `f` of a session whose last frame is `last` lies,
// as the bar lays its track out beside its widest label.
function barX(f, last) {
  const widest = `${last} / ${last}`.length * 8;
  const right = 800 - 8 - widest - 17;
  return 8 + Math.round((f * (right - 8)) / last);
}

// A click on the bar just right of frame `f`, then Step back until the
// window is paused on `f` itself: seeks only. The screenshot, or null.
async function seekTo(t, page, view, f, last) {
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.click(box.x + barX(f, last) + 1, box.y + 616);
  let at = NaN;
  await view.shotUntil('seek', t.deadline, (shot) => {
    at = frameOf(view, shot);
    return / paused$/.test(view.statusLine(shot)) && at >= f;
  });
  for (let i = at; i > f; i -= 1) await page.locator('#back').click();
  return view.shotUntil('sought', t.deadline, (shot) => view.statusLine(shot) === `frame ${f}  1x  paused`);
}

// Pixels in which two screenshots of the canvas differ, bar and status line included.
const differ = (view, a, b) => Number(view.ask('differ', a, b, 800, 632, 0, 0));

export async function seekTests(t) {
  const recording = readFileSync(join(t.repo, 'tests', 'recordings', 'boxes_and_drag.rec'));
  const last = Number(/^frames (\d+)$/m.exec(recording.toString())[1]) - 1;
  t.server.extra.set('/recordings/seek.rec', recording);
  const page = await t.newPage();
  await page.goto(t.url('watch.html?rec=recordings/seek.rec'));
  const view = t.view(page);
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, c.getBoundingClientRect().height];
  });
  t.check('watch.html\'s canvas is the scene and the bar under it, 800 x 632, shown at its own size',
    size.join(' ') === '800 632 632', () => size.join(' '));

  // Straight play, paused by the Pause button twice.
  const paused = [];
  for (const after of [5, 45]) {
    await view.shotUntil('playing', t.deadline, (shot) => frameOf(view, shot) >= (paused.at(-1)?.f ?? 0) + after);
    await page.locator('#pause').click();
    const shot = await view.shotUntil(`straight-${paused.length}`, t.deadline,
      (s) => / {2}1x {2}paused$/.test(view.statusLine(s)));
    if (shot === null) break;
    paused.push({ f: frameOf(view, shot), shot });
    if (paused.length === 1) await page.locator('#pause').click();
  }
  t.check('the Pause button pauses and resumes straight play', paused.length === 2,
    () => `"${view.statusLine(view.path('playing'))}"`);
  if (paused.length < 2) {
    await page.close();
    return;
  }
  const label = barLabel(view, paused[1].shot);
  t.check('the bar says the frame played of the last', label === `${paused[1].f} / ${last}`, () => `"${label}"`);
  for (const [{ f, shot }, what] of [[paused[0], 'backward'], [paused[1], 'forward']]) {
    const sought = await seekTo(t, page, view, f, last);
    const n = sought === null ? -1 : differ(view, sought, shot);
    t.check(`a ${what} seek by the bar and Step back lands on frame ${f}, drawn as straight play drew it`, n === 0,
      () => (sought === null ? `"${view.statusLine(view.path('sought'))}"` : `${n} pixels differ`));
  }
  await page.locator('#on').click();
  const on = await view.shotUntil('on', t.deadline,
    (shot) => view.statusLine(shot) === `frame ${paused[1].f + 1}  1x  paused`);
  t.check('Step forward steps one frame on', on !== null, () => `"${view.statusLine(view.path('on'))}"`);
  await page.keyboard.press('End');
  const end = await view.shotUntil('end', t.deadline, (shot) => view.statusLine(shot) === `frame ${last}  1x  paused`);
  await page.keyboard.press('Home');
  const home = await view.shotUntil('home', t.deadline, (shot) => view.statusLine(shot) === 'frame 0  1x  paused');
  t.check('End and Home go to the last and the first frame', end !== null && home !== null);
  await page.keyboard.down('Escape');
  const status = await pageStatus(t, page);
  await page.keyboard.up('Escape');
  const line = await page.locator('#line').textContent();
  t.check('after the seeks every frame run again kept its digest: status 0, each checkpoint counted once',
    status === '0' && line === `tumble-replay: verified ${last + 1} checkpoints`, () => `status ${status}, "${line}"`);
  await page.close();
}
