// Looking at a page's canvas from outside the program, as the window tests
// look at the window: a screenshot of the canvas as the browser shows it,
// asked about by the window tests' own shot tool (pixels, the box picture's
// warm wood, white text, and the program's text read in its built-in font).

import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

// Polls `check` (async, truthy when done) every 50 ms until it passes or
// `seconds` have gone by; returns its last value, or null at the deadline.
// A loaded machine only makes a test slower, never wrong.
export async function until(check, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) return null;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The page's status once its program has ended (document.body.dataset.status),
// or null at the deadline.
export const pageStatus = (t, page) => until(() => page.evaluate(() => document.body.dataset.status), t.deadline);

// True once the canvas has the keyboard, or null at the deadline.
export const canvasFocused = (t, page) =>
  until(() => page.evaluate(() => document.activeElement?.id === 'canvas'), t.deadline);

export class CanvasView {
  constructor(page, shotTool, folder) {
    this.page = page;
    this.shotTool = shotTool;
    this.folder = folder;
  }

  // Where the screenshot NAME goes.
  path(name) {
    return join(this.folder, `${name}.png`);
  }

  // A screenshot of the canvas into FOLDER/NAME.png; its path.
  async take(name) {
    const path = this.path(name);
    // The canvas is at a scale of one device pixel per canvas pixel here.
    await this.page.locator('#canvas').screenshot({ path, animations: 'allow', caret: 'initial', timeout: 10000 });
    return path;
  }

  ask(...args) {
    return execFileSync(this.shotTool, args.map(String), { encoding: 'utf8' }).trim();
  }

  pixel(shot, x, y) {
    return this.ask('pixel', shot, x, y).split(' ').map(Number);
  }

  // Whether (x, y) is within `tolerance` of `rgb` on every channel.
  near(shot, x, y, rgb, tolerance) {
    return this.pixel(shot, x, y).every((v, i) => Math.abs(v - rgb[i]) <= tolerance);
  }

  warm(shot, w, h, x, y) {
    return Number(this.ask('warm', shot, w, h, x, y));
  }

  white(shot, w, h, x, y) {
    return Number(this.ask('white', shot, w, h, x, y));
  }

  // The centre of the box picture's pixels, [x, y], or null when there are few.
  warmCentre(shot) {
    const text = this.ask('warm-centre', shot);
    return text === '' ? null : text.split(' ').map(Number);
  }

  // The program's text in CELLS cells of its font from (x, y).
  text(shot, x, y, cells) {
    return this.ask('text', shot, x, y, cells);
  }

  // Whether the water band is drawn, blended over black, where boxes seldom are.
  waterDrawn(shot) {
    return this.near(shot, 400, 550, [0, 0, 127], 4);
  }

  // The replay's status line, right-aligned to x = 799: "frame N  1x", "  paused".
  statusLine(shot) {
    return this.text(shot, 799 - 30 * 8, 1, 30);
  }

  // The box counter's number, or null while the line cannot be read.
  boxes(shot) {
    const match = /^Box Counter! (\d+)$/.exec(this.text(shot, 300, 1, 20));
    return match === null ? null : Number(match[1]);
  }

  // Takes screenshots until one passes `check(shot)`; its path, or null.
  async shotUntil(name, seconds, check) {
    const path = await until(async () => {
      const shot = await this.take(name);
      return check(shot) ? shot : null;
    }, seconds);
    return path;
  }

  // Screenshots until `run` in a row pass `check`.
  async shotsInARow(name, seconds, run, check) {
    let n = 0;
    return until(async () => {
      const shot = await this.take(name);
      n = check(shot) ? n + 1 : 0;
      return n >= run ? shot : null;
    }, seconds);
  }
}
