// Links that hold a recording, across the two sides: one the native
// tumble-replay --link makes plays in watch.html with its digests verified;
// one watch.html's "Link to this recording" makes, and one record.html's
// "Copy link" makes, verify in the native tumble-replay, and "Watch it"
// plays the latter. Damaged links get the same one line in the page as on
// the desktop, and nothing plays: bad base64, bad deflate, not a recording,
// a newer format, too long (refused before it is decoded) and a deflate
// bomb (refused while it inflates). Each page names the other two.

import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateRawSync } from 'node:zlib';
import { pageStatus, until } from './canvas.mjs';
import { dropOneBox } from './play_test.mjs';

// The native replay of `script` (a file or a link): [status, standard
// error]. A link longer than a command line may be comes on standard input.
function replayNatively(t, script) {
  const long = script.length > 100000;
  const run = spawnSync(t.replay, [long ? '-' : script], { encoding: 'utf8', input: long ? script : '', maxBuffer: 1 << 26 });
  return [run.status, run.stderr.trim()];
}

// The checkpoints a link keeps of a recording of `frames` frames: one a second and the last.
const kept = (frames) => Math.floor((frames - 1) / 30) + 1 + ((frames - 1) % 30 === 0 ? 0 : 1);

// Plays `url` in watch.html to its end at 8x and ends it with Escape; the
// page's status and its line.
async function playToTheEnd(t, url, frames) {
  const page = await t.newPage();
  await page.goto(url);
  const view = t.view(page);
  const playing = await view.shotUntil('link-playing', t.deadline, (shot) => /^frame \d+/.test(view.statusLine(shot)));
  for (let i = 0; i < 3; i += 1) await page.locator('#faster').click();
  const over = await view.shotUntil('link-over', t.deadline * 2,
    (shot) => view.statusLine(shot) === `frame ${frames - 1}  8x  end`);
  await page.keyboard.down('Escape');
  const status = await pageStatus(t, page);
  await page.keyboard.up('Escape');
  const line = await page.locator('#line').textContent();
  await page.close();
  return { played: playing !== null && over !== null, status, line };
}

async function desktopToPage(t) {
  const file = join(t.repo, 'tests', 'recordings', 'boxes_and_drag.rec');
  const frames = Number(/^frames (\d+)$/m.exec(readFileSync(file, 'utf8'))[1]);
  const made = spawnSync(t.replay, ['--link', t.url('watch.html'), file], { encoding: 'utf8' });
  const link = made.stdout.trim();
  t.check('tumble-replay --link prints a link to watch.html, status 0',
    made.status === 0 && link.startsWith(`${t.url('watch.html')}#r=`), () => `status ${made.status}: ${made.stderr}`);
  const { played, status, line } = await playToTheEnd(t, link, frames);
  t.check('a link made on the desktop plays in watch.html to its end, every checkpoint it holds verified',
    played && status === '0' && line === `tumble-replay: verified ${kept(frames)} checkpoints`,
    () => `played ${played}, status ${status}, "${line}"`);
  return link;
}

async function pageToDesktop(t) {
  t.server.extra.set('/recordings/share.rec', readFileSync(join(t.repo, 'tests', 'recordings', 'boxes_and_drag.rec')));
  const page = await t.newPage();
  await page.goto(t.url('watch.html?rec=recordings/share.rec'));
  const view = t.view(page);
  await view.shotUntil('share', t.deadline, (shot) => /^frame \d+/.test(view.statusLine(shot)));
  await page.locator('#share').click();
  const link = await until(() => page.locator('#link').inputValue(), t.deadline);
  await page.close();
  const [status, said] = replayNatively(t, link ?? '');
  t.check('a link made by watch.html\'s "Link to this recording" verifies in the native tumble-replay',
    link?.startsWith(`${t.url('watch.html')}#r=`) && status === 0 && said === 'tumble-replay: verified 14 checkpoints',
    () => `status ${status}: ${said}`);
}

async function recordAndCopy(t) {
  const page = await t.newPage();
  await page.goto(t.url('record.html'));
  const view = t.view(page);
  await view.shotUntil('copy-start', t.deadline, (shot) => view.waterDrawn(shot));
  await dropOneBox(t, page, view, () => page.locator('#drop').click());
  await page.locator('#copy').click();
  const status = await pageStatus(t, page);
  const link = await page.locator('#link').inputValue();
  const watch = await page.locator('#watch').getAttribute('href');
  const [replayed, said] = replayNatively(t, link);
  const frames = Number(/verified (\d+) checkpoints/.exec(said)?.[1]);
  t.check('record.html\'s Copy link ends the session and gives a link that the native tumble-replay verifies',
    status === '0' && link.startsWith(`${t.url('watch.html')}#r=`) && replayed === 0 && frames > 0,
    () => `status ${status}, replay ${replayed}: ${said}`);
  t.check('after the session record.html offers "Watch it", the same link', watch === link);
  await page.locator('#watch').click();
  await page.waitForURL(/watch\.html#r=/);
  const view2 = t.view(page);
  const playing = await view2.shotUntil('watch-it', t.deadline, (shot) => /^frame \d+/.test(view2.statusLine(shot)));
  t.check('"Watch it" opens watch.html playing that recording', playing !== null);
  await page.close();
}

// Damaged links: the page's line, the desktop's line and the page's status.
async function damaged(t) {
  const page = t.url('watch.html');
  const b64 = (bytes) => Buffer.from(bytes).toString('base64url');
  const good = spawnSync(t.replay, ['--link', page, join(t.repo, 'tests', 'recordings', 'boxes_and_drag.rec')],
    { encoding: 'utf8' }).stdout.trim();
  const newer = readFileSync(join(t.repo, 'tests', 'recordings', 'boxes_and_drag.rec'), 'utf8').replace(/^version 1/, 'version 2');
  const cases = [
    ['bad base64', `${good.slice(0, -6)}*$!()~`, 'refused'],
    ['bad deflate', `${page}#r=${b64('not deflate at all')}`, 'refused'],
    ['cut short', good.slice(0, -40), 'refused'],
    ['not a recording', `${page}#r=${b64(deflateRawSync('frames 5\nat 1 jump\n'))}`, '2'],
    ['a newer format', `${page}#r=${b64(deflateRawSync(newer))}`, '2'],
    ['too long', `${page}#r=${'A'.repeat(1024 * 1024 + 1)}`, 'refused'],
    ['a deflate bomb', `${page}#r=${b64(deflateRawSync(Buffer.alloc(65 * 1024 * 1024, 0x61), { level: 1 }))}`, 'refused'],
  ];
  for (const [what, link, expected] of cases) {
    const [, desktop] = replayNatively(t, link);
    const p = await t.newPage();
    await p.goto(link);
    const status = await pageStatus(t, p);
    const message = await p.locator('#message').textContent().catch(() => null);
    const canvasGone = (await p.locator('canvas').count()) === 0;
    t.check(`watch.html refuses a link with ${what} in the desktop's words, and nothing plays`,
      status === expected && canvasGone && message === desktop && desktop.startsWith('tumble-replay: the link: '),
      () => `status ${status}, page "${message}", desktop "${desktop}"`);
    await p.close();
  }
}

async function pagesNameEachOther(t) {
  const names = ['index.html', 'record.html', 'watch.html'];
  const missing = [];
  for (const name of names) {
    const p = await t.newPage();
    await p.goto(t.url(name));
    const links = await p.locator('#pages a').evaluateAll((as) => as.map((a) => a.getAttribute('href')));
    const others = names.filter((n) => n !== name);
    if (links.join(' ') !== others.join(' ')) missing.push(`${name}: ${links.join(' ')}`);
    await p.close();
  }
  t.check('each page names the other two in one line under the canvas', missing.length === 0, () => missing.join('; '));
}

export async function linkTests(t) {
  await pagesNameEachOther(t);
  await desktopToPage(t);
  await pageToDesktop(t);
  await recordAndCopy(t);
  await damaged(t);
}
