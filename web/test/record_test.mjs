// record.html is tumble-record: a session with boxes, a drag that moves
// while frames run and the A key, ended by the page's stop button, downloads
// as tumble-session.rec, which the native tumble-replay verifies checkpoint
// by checkpoint. watch.html then plays that file with the replay window's
// keys and status line.

import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { canvasFocused, pageStatus } from './canvas.mjs';
import { dropOneBox } from './play_test.mjs';

// Moves the mouse to (x, y) of the canvas and waits until a frame shows it
// there: the pick line starts at the mouse, white over whatever is below.
async function moveSeen(t, page, view, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + x, box.y + y);
  return (await view.shotUntil('moved', t.deadline, (shot) => view.white(shot, 3, 3, x - 1, y - 1) > 0)) !== null;
}

// The native replay's verdict: [status, standard error].
function replayNatively(t, path) {
  const run = spawnSync(t.replay, [path], { encoding: 'utf8' });
  return [run.status, run.stderr];
}

async function record(t) {
  const page = await t.newPage();
  await page.goto(t.url('record.html'));
  const view = t.view(page);
  const drawn = await view.shotUntil('start', t.deadline, (shot) => view.waterDrawn(shot));
  t.check('record.html draws the scene', drawn !== null);
  let dropped = 0;
  for (let i = 0; i < 3; i += 1) if (await dropOneBox(t, page, view)) dropped += 1;
  t.check('record.html: Space drops boxes', dropped === 3, () => `${dropped} of 3`);
  let moves = await moveSeen(t, page, view, 300, 150) ? 1 : 0;
  await page.mouse.down();
  for (const x of [320, 350, 380, 410, 440, 470]) if (await moveSeen(t, page, view, x, 200)) moves += 1;
  await page.mouse.up();
  t.check('record.html: the mouse moves are seen while the button is held', moves === 7, () => `${moves} of 7`);
  // The mouse rests by the triangle's left corner, so that the pick line
  // stays short and clear of the status line that watch.html reads.
  await moveSeen(t, page, view, 100, 560);
  await page.keyboard.press('a');
  await dropOneBox(t, page, view);
  const download = page.waitForEvent('download', { timeout: t.deadline * 1000 });
  await page.locator('#stop').click();
  let file = null;
  try {
    const got = await download;
    t.check('Stop and save downloads tumble-session.rec', got.suggestedFilename() === 'tumble-session.rec',
      () => `named ${got.suggestedFilename()}`);
    file = join(t.work, 'tumble-session.rec');
    await got.saveAs(file);
  } catch (error) {
    t.check('Stop and save downloads the recording', false, () => error.message);
  }
  const status = await pageStatus(t, page);
  t.check('the recorder ends with status 0 and says where the recording went',
    status === '0' && /tumble-session\.rec/.test(await page.locator('#line').textContent()));
  await page.close();
  return file;
}

function verify(t, file) {
  const text = readFileSync(file, 'utf8');
  const lines = text.split('\n');
  t.check('the recording is complete: version 1 first, end last', lines[0] === 'version 1' && lines.at(-2) === 'end');
  const drag = text.slice(text.indexOf(' down\n'), text.indexOf(' up\n'));
  t.check('the recording has the boxes, the drag as it moved and the A',
    (text.match(/ space$/gm) ?? []).length >= 4 && (drag.match(/ mouse /g) ?? []).length >= 3 && / key 65$/m.test(text));
  const frames = Number(/^frames (\d+)$/m.exec(text)?.[1]);
  const [status, said] = replayNatively(t, file);
  t.check('the native tumble-replay verifies every checkpoint of the download',
    status === 0 && frames > 0 && said.trim() === `tumble-replay: verified ${frames} checkpoints`,
    () => `status ${status}: ${said.trim()}`);
  return frames;
}


async function watch(t, file, frames) {
  t.server.extra.set('/recordings/tumble-session.rec', readFileSync(file));
  const page = await t.newPage();
  await page.goto(t.url('watch.html?rec=recordings/tumble-session.rec'));
  const view = t.view(page);
  const playing = await view.shotUntil('playing', t.deadline, (shot) => /^frame \d+ {2}1x$/.test(view.statusLine(shot)));
  t.check('watch.html plays the recording, its status line at the top right', playing !== null);
  await canvasFocused(t, page);
  await page.keyboard.press('p');
  const paused = await view.shotUntil('paused', t.deadline, (shot) => /^frame \d+ {2}1x {2}paused$/.test(view.statusLine(shot)));
  t.check('P pauses the replay', paused !== null);
  if (paused !== null) {
    const at = Number(/^frame (\d+)/.exec(view.statusLine(paused))[1]);
    await page.keyboard.press('ArrowRight');
    const stepped = await view.shotUntil('stepped', t.deadline, (shot) => view.statusLine(shot) === `frame ${at + 1}  1x  paused`);
    t.check('Right steps one frame while paused', stepped !== null, () => `from frame ${at}: "${view.statusLine(view.path('stepped'))}"`);
  }
  await page.keyboard.press('p');
  await page.keyboard.press('+');
  const over = await view.shotUntil('over', t.deadline * 2,
    (shot) => view.statusLine(shot) === `frame ${frames - 1}  2x  end`);
  t.check('+ doubles the speed, and the replay plays to its last frame', over !== null,
    () => `"${view.statusLine(view.path('over'))}"`);
  await page.keyboard.down('Escape');
  const status = await pageStatus(t, page);
  await page.keyboard.up('Escape');
  const line = await page.locator('#line').textContent();
  t.check('Escape ends it; the line says what the replay says: every checkpoint verified',
    status === '0' && line === `tumble-replay: verified ${frames} checkpoints`, () => `status ${status}, "${line}"`);
  await page.close();
}

export async function recordTests(t) {
  const file = await record(t);
  if (file === null) return;
  const frames = verify(t, file);
  await watch(t, file, frames);
  t.recording = file;
}
