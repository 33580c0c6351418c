// index.html is tumble: its scene, the keyboard on the canvas, Space, a drag,
// the focus lost and given back, the canvas sharp at any device pixel ratio,
// and Escape ending it with the last frame left on show.

import { canvasFocused, pageStatus, until } from './canvas.mjs';

// A box held above y = 300 long after its drop can only be held there by
// the drag: nothing it could rest on stands that high.
const heldUp = (view, shot) => view.warm(shot, 800, 300, 0, 0) > 20;

// Presses Space once the counter can be read, and waits until it says one
// more; true when it did.
export async function dropOneBox(t, page, view, press = () => page.keyboard.press('Space')) {
  let before = null;
  await view.shotUntil('count', t.deadline, (shot) => (before = view.boxes(shot)) !== null);
  if (before === null) return false;
  await press();
  return (await view.shotUntil('dropped', t.deadline, (shot) => view.boxes(shot) === before + 1)) !== null;
}

async function scene(t, page, view) {
  const focused = await canvasFocused(t, page);
  t.check('the canvas has the keyboard once the page has loaded', focused);
  const start = await view.shotUntil('start', t.deadline, (shot) => view.waterDrawn(shot));
  t.check('the water band is blended over black', start, () => `(400,550) is ${view.pixel(view.path('start'), 400, 550)}`);
  if (start === null) return false;
  t.check('black above the water', view.near(start, 400, 300, [0, 0, 0], 0));
  const slope = [-1, 0, 1].some((dy) => view.near(start, 250, 450 + dy, [255, 255, 255], 10));
  t.check('the triangle is drawn: white on the left slope near (250,450)', slope);
  t.check('the overlay counts 6 particles and 0 constraints before the first box',
    view.text(start, 1, 60, 4) === '6' && view.text(start, 1, 80, 4) === '0');
  return true;
}

// A page opened at each device pixel ratio maps each canvas pixel to a whole
// number of device pixels (the screen's or zoom's ratio, as the browser gives it).
async function sharp(t) {
  const page = await t.newPage();
  const cdp = await page.context().newCDPSession(page);
  const wrong = [];
  for (const ratio of [1.25, 1.5, 2, 3, 1]) {
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 760, deviceScaleFactor: ratio, mobile: false });
    // Loaded whole before the next ratio's page replaces it: a module still
    // being fetched when the page goes rejects its fetch, a script error.
    await page.goto(t.url('index.html'), { waitUntil: 'networkidle' });
    const fits = await until(() => page.evaluate((r) => {
      const { width, height } = document.getElementById('canvas').getBoundingClientRect();
      const whole = Math.max(1, Math.floor(r));
      return devicePixelRatio === r && Math.abs(width * r - 800 * whole) < 0.01 && Math.abs(height * r - 600 * whole) < 0.01;
    }, ratio), t.deadline);
    if (!fits) wrong.push(ratio);
  }
  await page.close();
  t.check('each canvas pixel is a whole number of device pixels at ratios 1.25, 1.5, 2, 3 and 1', wrong.length === 0,
    () => `not at ${wrong.join(', ')}`);
}

async function spaceDropsBoxes(t, page, view) {
  // Taller than the window, the page could scroll; Space works the canvas only.
  await page.evaluate(() => {
    const room = document.createElement('div');
    room.style.height = '3000px';
    document.body.append(room);
    window.scrolled = false;
    addEventListener('scroll', () => { window.scrolled = true; });
  });
  let dropped = 0;
  for (let i = 0; i < 10; i += 1) if (await dropOneBox(t, page, view)) dropped += 1;
  t.check('Space does not scroll the page', !(await page.evaluate(() => window.scrolled || scrollY !== 0)));
  t.check('10 Space presses drop 10 boxes, one each, as the box counter says', dropped === 10, () => `${dropped} dropped`);
  const counts = await view.shotUntil('ten', t.deadline, (shot) => view.text(shot, 1, 60, 4) === '46');
  t.check('the overlay counts 46 particles and 60 constraints',
    counts !== null && view.text(counts, 1, 80, 4) === '60');
  // Ten pictures in sight and at rest below the triangle's top: the warm
  // pixels of ten, give or take what filtering does to a turned picture.
  const one = t.pictureWarmPixels;
  const ten = await view.shotsInARow('landed', t.deadline * 2, 3, (shot) => {
    const n = view.warm(shot, 800, 600, 0, 0);
    return n > 9.3 * one && n < 10.7 * one && !heldUp(view, shot);
  });
  t.check('ten box pictures are seen on the canvas', ten !== null,
    () => `warm pixels ${view.warm(view.path('landed'), 800, 600, 0, 0)}, one picture ${one}`);
  return ten;
}

// The button, held with the mouse high up on the boxes' side, pulls a corner
// up; the focus lost lets it go, and Space held meanwhile drops nothing.
async function dragAndFocus(t, page, view, landed) {
  const box = await page.locator('#canvas').boundingBox();
  const [cx] = view.warmCentre(landed) ?? [400];
  const mx = cx < 400 ? 20 : 780;
  await page.mouse.move(box.x + mx, box.y + 150);
  await page.mouse.down();
  const lifted = await view.shotUntil('dragging', t.deadline, (shot) => heldUp(view, shot));
  t.check('a drag lifts a box while the button is held', lifted !== null);
  let before = null;
  await view.shotUntil('count', t.deadline, (shot) => (before = view.boxes(shot)) !== null);
  await page.keyboard.down('Space');
  await view.shotUntil('held', t.deadline, (shot) => view.boxes(shot) === before + 1);
  await page.evaluate(() => document.getElementById('canvas').blur());
  const fell = await view.shotsInARow('away', t.deadline, 3, (shot) => !heldUp(view, shot));
  t.check('focus lost: the button reads as released and the box falls', fell !== null);
  // Both let go while the canvas has no focus: the program never hears of it.
  await page.keyboard.up('Space');
  await page.mouse.up();
  await page.locator('#line').click();
  await page.locator('#canvas').click({ position: { x: 799, y: 599 } });
  const back = await canvasFocused(t, page);
  t.check('a click gives the canvas the keyboard back', back);
  const again = await dropOneBox(t, page, view);
  const counted = view.boxes(view.path('dropped'));
  t.check('focus back: Space held and let go elsewhere is not held, and a press drops one box',
    again && counted === before + 2, () => `the counter says ${counted}, from ${before} before Space was held`);
  const resting = await view.shotsInARow('back', t.deadline * 2, 3, (shot) => !heldUp(view, shot));
  t.check('focus back: the button still reads as released', resting !== null);
}

async function escapeEnds(t, page, view) {
  await page.keyboard.down('Escape');
  const ended = await pageStatus(t, page);
  await page.keyboard.up('Escape');
  const line = await page.locator('#line').textContent();
  t.check('Escape held ends tumble with status 0, and the line under the canvas says so and how to start again',
    ended === '0' && /tumble has ended/.test(line) && /[Rr]eload/.test(line), () => `status ${ended}, line "${line}"`);
  const last = await view.take('ended');
  t.check('the last frame stays on the canvas', view.waterDrawn(last) && view.boxes(last) !== null);
}

export async function playTests(t) {
  const page = await t.newPage();
  await page.goto(t.url('index.html'));
  const view = t.view(page);
  // Away from the counter, so the pick line seldom crosses it.
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + 790, box.y + 590);
  if (!(await scene(t, page, view))) return;
  const landed = await spaceDropsBoxes(t, page, view);
  if (landed !== null) await dragAndFocus(t, page, view, landed);
  await escapeEnds(t, page, view);
  await page.close();
  await sharp(t);
}
