// What the pages refuse, each with the desktop program's one-line message: a
// page folder without its picture or with a broken one, and recordings that
// are not recordings, come from a newer format, go another way than
// recorded, or are too big to read.

import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pageStatus, until } from './canvas.mjs';

// The page's status once its program has ended, and the message shown.
async function ended(t, page, where) {
  const status = await pageStatus(t, page);
  const message = await page.locator(where).textContent().catch(() => null);
  return [status, message];
}

async function badPicture(t) {
  for (const [folder, name, program, why] of [
    ['bare', 'index.html', 'tumble', 'cannot read file: No such file or directory'],
    ['bare', 'record.html', 'tumble-record', 'cannot read file: No such file or directory'],
    ['corrupt', 'index.html', 'tumble', 'not a PNG file'],
  ]) {
    const page = await t.newPage();
    await page.goto(t.url(`${folder}/${name}`));
    const [status, message] = await ended(t, page, '#message');
    const canvasGone = (await page.locator('canvas').count()) === 0;
    t.check(`${name} with ${folder === 'bare' ? 'no' : 'a corrupt'} physimg.png: the desktop's one line instead of `
      + 'the canvas, status 1', status === '1' && canvasGone && message === `${program}: cannot load "physimg.png" from /: ${why}`,
    () => `status ${status}, message "${message}"`);
    await page.close();
  }
}

// Opens `bytes` as NAME by the file picker; the page's status and message.
async function pick(t, name, bytes, where) {
  const page = await t.newPage();
  await page.goto(t.url('watch.html'));
  const path = join(t.work, name);
  writeFileSync(path, bytes);
  await page.locator('#file').setInputFiles(path);
  const result = await ended(t, page, where);
  await page.close();
  return result;
}

// Drops TEXT on the page as a file named NAME.
async function drop(t, name, text, where) {
  const page = await t.newPage();
  await page.goto(t.url('watch.html'));
  await page.evaluate(([fileName, fileText]) => {
    const data = new DataTransfer();
    data.items.add(new File([fileText], fileName));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, [name, text]);
  const result = await ended(t, page, where);
  await page.close();
  return result;
}

// Opens the recording served at /recordings/NAME as ?rec=.
async function address(t, name, bytes, where, folder = 'recordings') {
  t.server.extra.set(`/${folder}/${name}`, bytes);
  const page = await t.newPage();
  await page.goto(t.url(`watch.html?rec=${folder}/${name}`));
  const result = await ended(t, page, where);
  await page.close();
  return result;
}

async function badRecordings(t) {
  let [status, message] = await pick(t, 'notes.txt', 'frames 10\nat 3 jump\n', '#message');
  t.check('watch.html: not a recording, by the file picker: the replay\'s line naming file and line, status 2',
    status === '2' && message === 'tumble-replay: notes.txt: line 2: unknown action \'jump\'',
    () => `status ${status}, "${message}"`);

  [status, message] = await drop(t, 'future.rec', 'version 2\nseed 1\nframes 3\nend\n', '#message');
  t.check('watch.html: a recording of a newer format, dropped on the page: refused with the replay\'s line, status 2',
    status === '2' && message === 'tumble-replay: future.rec: line 1: format version 2 is newer than this program reads (1)',
    () => `status ${status}, "${message}"`);

  if (t.recording) await diverging(t);
}

// One Space hit taken out of the recording, opened while the whole one
// plays: that one ends, and this one goes another way at the hit's frame.
async function diverging(t) {
  const text = readFileSync(t.recording, 'utf8');
  const hit = text.split('\n').filter((l) => / space$/.test(l))[1];
  const frame = hit.split(' ')[1];
  t.server.extra.set('/recordings/whole.rec', Buffer.from(text));
  const page = await t.newPage();
  await page.goto(t.url('watch.html?rec=recordings/whole.rec'));
  const view = t.view(page);
  const playing = await view.shotUntil('whole', t.deadline, (shot) => /^frame \d+/.test(view.statusLine(shot)));
  const path = join(t.work, 'cut.rec');
  writeFileSync(path, text.replace(`${hit}\n`, ''));
  await page.locator('#file').setInputFiles(path);
  const status = await until(() => page.evaluate(() => document.body.dataset.status === '3'), t.deadline);
  const message = await page.locator('#line').textContent();
  t.check('watch.html: a recording opened while another plays replaces it; a hit taken out diverges at its frame, '
    + 'with the replay\'s line under the canvas, status 3',
  playing !== null && status && message.startsWith(`tumble-replay: cut.rec: diverged at frame ${frame}: `),
  () => `playing ${playing !== null}, "${message}"`);
  await page.close();
}

async function tooBig(t) {
  const big = Buffer.alloc(64 * 1024 * 1024 + 1, 0x23);
  let [status, message] = await address(t, 'big.rec', big, '#message');
  t.check('watch.html: over 64 MB by ?rec=: refused before it is read',
    status === 'refused' && message === 'tumble-replay: big.rec: the recording is larger than 64 MB (67108865 bytes); the page opens none that big',
    () => `status ${status}, "${message}"`);
  t.server.extra.delete('/recordings/big.rec');
  [status, message] = await address(t, 'big.rec', big, '#message', 'chunked');
  t.check('watch.html: over 64 MB by ?rec=, its length not announced: refused once more than 64 MB has come',
    status === 'refused' && message === 'tumble-replay: big.rec: the recording is larger than 64 MB; the page opens none that big',
    () => `status ${status}, "${message}"`);
  t.server.extra.delete('/chunked/big.rec');
  [status, message] = await pick(t, 'big.rec', big, '#message');
  t.check('watch.html: over 64 MB by the file picker: refused before it is read',
    status === 'refused' && message === 'tumble-replay: big.rec: the recording is larger than 64 MB (67108865 bytes); the page opens none that big',
    () => `status ${status}, "${message}"`);
}

export async function refusalTests(t) {
  await badPicture(t);
  await badRecordings(t);
  await tooBig(t);
}
