// What the three pages share: the canvas fitted to the page and kept sharp,
// the picture read from the page's own folder, one of the module's programs
// run on the canvas, its messages kept, and its end told to the page; the
// buttons that press the program's keys for a screen without a keyboard;
// a recording carried in a link and read back from one.
//
// The module (tumble-web.js, loaded before this file) holds tumble,
// tumble-record and the replay's window. A program's frame timer waits by
// handing the browser its turn, so a program's run is a promise of its exit
// status.

// The program's canvas is 800 x 600 pixels, the replay's 32 rows taller for
// its bar. Where the page has room it is shown at a whole number of device
// pixels per canvas pixel, never scaled by a fraction, so that it stays sharp
// at any device pixel ratio. On a screen narrower than that (a phone) it is
// as wide as the page, keeping its shape; the program's pointer, mouse or
// finger, still reads in the canvas's own pixels. Fitted again whenever the
// page's width, the pixel ratio or the canvas's size changes.
export function fitCanvas(canvas) {
  const fit = () => {
    const ratio = window.devicePixelRatio || 1;
    const sharp = Math.max(1, Math.floor(ratio)) / ratio;
    const body = getComputedStyle(document.body);
    const room = document.documentElement.clientWidth - parseFloat(body.marginLeft) - parseFloat(body.marginRight);
    const scale = canvas.width * sharp <= room ? sharp : room / canvas.width;
    canvas.style.width = `${canvas.width * scale}px`;
    canvas.style.height = `${canvas.height * scale}px`;
    // Whole device pixels keep their edges; a fraction of one is smoothed.
    canvas.style.imageRendering = scale === sharp ? 'pixelated' : 'auto';
  };
  const onRatio = () => {
    fit();
    // The ratio changes when the page moves to another screen or is zoomed.
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', onRatio, { once: true });
  };
  new MutationObserver(fit).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
  window.addEventListener('resize', fit);
  onRatio();
}

// The canvas is the program's window. It takes the keyboard when the page
// loads and when it is clicked; when it loses the focus, the program is
// told as a window is told, so that every key and button reads as released.
export function takeKeyboard(canvas) {
  canvas.addEventListener('blur', () => window.dispatchEvent(new FocusEvent('blur')));
  // The program keeps the button's press from the page, focusing included.
  canvas.addEventListener('mousedown', () => canvas.focus());
  // Space and the arrows work the program, never the page's scrolling.
  canvas.addEventListener('keydown', (event) => {
    if (event.key === ' ' || event.key.startsWith('Arrow')) event.preventDefault();
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.focus();
}

// physimg.png from the page's own folder; null when it cannot be had, which
// the program then reports as the desktop program does.
async function fetchPicture() {
  try {
    const response = await fetch(new URL('physimg.png', document.baseURI));
    return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
  } catch {
    return null;
  }
}

// Starts a fresh module on `canvas`. `files` maps paths of the module's own
// (in-memory) file system to bytes, put there before the program starts;
// `folder` is the folder the program starts in; `env`, variables of its
// environment; `print` takes the lines of its standard output.
export async function loadModule(canvas, {
  files = {}, folder = '/', env = {}, print = (line) => console.log(line),
} = {}) {
  // Keys reach the program from its canvas only, never from the rest of the page.
  env = { SDL_EMSCRIPTEN_KEYBOARD_ELEMENT: '#canvas', ...env };
  const picture = await fetchPicture();
  const messages = [];
  const module = await TumbleModule({
    canvas,
    print,
    printErr: (line) => {
      messages.push(line);
      console.error(line);
    },
    preRun: [(m) => {
      if (picture !== null) m.FS.writeFile('/physimg.png', picture);
      for (const [path, bytes] of Object.entries(files)) {
        m.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
        m.FS.writeFile(path, bytes);
      }
      m.FS.chdir(folder);
      Object.assign(m.ENV, env);
    }],
  });
  module.messages = messages;
  return module;
}

// Runs the module's program `entry` with string arguments `args`; resolves
// to its exit status.
export function run(module, entry, args = []) {
  return module.ccall(entry, 'number', args.map(() => 'string'), args, { async: true });
}

// The last line the program wrote on its standard error, its one-line message.
export function lastMessage(module) {
  return module.messages.length > 0 ? module.messages[module.messages.length - 1] : '';
}

// A program that could not start: its message where the canvas was.
export function showInstead(canvas, message) {
  const box = document.createElement('p');
  box.className = 'message';
  box.id = 'message';
  box.textContent = message;
  canvas.replaceWith(box);
  return box;
}

// The line under the canvas.
export function say(text) {
  document.getElementById('line').textContent = text;
}

// Keys the pages' buttons press, as the keyboard would: SDL reads a key by
// its code and its key code.
export const Keys = {
  space: { key: ' ', code: 'Space', keyCode: 32 },
  p: { key: 'p', code: 'KeyP', keyCode: 80 },
  left: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 },
  right: { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39 },
  faster: { key: '+', code: 'NumpadAdd', keyCode: 107 },
  slower: { key: '-', code: 'NumpadSubtract', keyCode: 109 },
  escape: { key: 'Escape', code: 'Escape', keyCode: 27 },
};

// A press and a release of `key` on the canvas, where the program reads its keys.
export function pressKey(canvas, key) {
  for (const type of ['keydown', 'keyup']) {
    canvas.dispatchEvent(new KeyboardEvent(type, { ...key, which: key.keyCode, bubbles: true, cancelable: true }));
  }
}

// A button under the canvas that presses `key` (canvas() gives the canvas
// of the moment). It never takes the focus from the canvas, which would
// read as the window losing it.
export function keyButton(id, canvas, key) {
  const button = document.getElementById(id);
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => pressKey(canvas(), key));
}

// --- a recording in a link ------------------------------------------------------------
// PAGE#r=DATA: DATA is the recording, its digests thinned as tumble-replay
// --link thins them, deflated raw and written in base64url. A link is read
// with the desktop's bounds and refused with its words.
export const MaxLinkData = 1024 * 1024;
export const MaxRecording = 64 * 1024 * 1024;

function base64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const padded = text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (text.length % 4)) % 4);
  return Uint8Array.from(atob(padded), (c) => c.charCodeAt(0));
}

// The link that opens `text` (a thinned recording, as bytes) in watch.html.
export async function linkTo(text) {
  const deflated = await new Response(new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw')))
    .arrayBuffer();
  const page = new URL('watch.html', document.baseURI);
  page.search = '';
  page.hash = '';
  return `${page.href}#r=${base64Url(new Uint8Array(deflated))}`;
}

// The recording at `path` of `module`'s file system, thinned for a link by
// the program's own code. Called directly, not by ccall: while a program
// waits for its next frame, ccall would wait for it to end.
export function linkText(module, path) {
  const name = new TextEncoder().encode(`${path}\0`);
  const at = module._malloc(name.length);
  module.HEAPU8.set(name, at);
  const start = module._tumble_link_text(at);
  module._free(at);
  return module.HEAPU8.slice(start, start + module._tumble_link_text_size());
}

// Inflates `bytes` a small piece at a time, so that what comes out can be
// counted as it comes: past `limit` bytes the inflating stops, and what it
// made is let go. Resolves to the bytes, or rejects with 'damaged' or 'large'.
async function inflateBounded(bytes, limit) {
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  const piece = 1024;
  const feed = (async () => {
    for (let at = 0; at < bytes.length; at += piece) {
      await writer.ready;
      await writer.write(bytes.subarray(at, at + piece));
    }
    await writer.close();
  })();
  feed.catch(() => {});
  const parts = [];
  let length = 0;
  for (;;) {
    let part;
    try {
      part = await reader.read();
    } catch {
      throw new Error('damaged');
    }
    if (part.done) break;
    length += part.value.length;
    if (length > limit) {
      await reader.cancel().catch(() => {});
      throw new Error('large');
    }
    parts.push(part.value);
  }
  try {
    await feed;
  } catch {
    throw new Error('damaged');
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// The recording a link's fragment (location.hash, "#r=DATA") carries; throws
// an Error whose message is the desktop's reason, to follow "the link: ".
export async function readLink(hash) {
  const data = hash.slice('#r='.length);
  if (data.length > MaxLinkData) {
    throw new Error(`longer than a link may be: its recording is ${data.length} characters, at most ${MaxLinkData} are opened`);
  }
  const deflated = fromBase64Url(data);
  if (deflated === null) throw new Error('damaged: what follows #r= is not base64url');
  try {
    return await inflateBounded(deflated, MaxRecording);
  } catch (error) {
    if (error.message === 'large') throw new Error('its recording inflates to more than 64 MB; none that large is opened');
    throw new Error('damaged: its recording does not inflate');
  }
}
