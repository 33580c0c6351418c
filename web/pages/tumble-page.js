// What the three pages share: the canvas kept sharp, the picture read from
// the page's own folder, one of the module's programs run on the canvas, its
// messages kept, and its end told to the page.
//
// The module (tumble-web.js, loaded before this file) holds tumble,
// tumble-record and the replay's window. A program's frame timer waits by
// handing the browser its turn, so a program's run is a promise of its exit
// status.

// The program's canvas is 800 x 600 pixels. Shown at a whole number of device
// pixels per canvas pixel, never scaled by a fraction, it stays sharp at any
// device pixel ratio.
export function keepSharp(canvas) {
  const fit = () => {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(ratio)) / ratio;
    canvas.style.width = `${canvas.width * scale}px`;
    canvas.style.height = `${canvas.height * scale}px`;
    // The ratio changes when the page moves to another screen or is zoomed.
    matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', fit, { once: true });
  };
  fit();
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
