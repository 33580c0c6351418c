// A static server for the built pages on a free port of the loopback
// interface, chosen by the system when it starts. Under /bare/ it serves the
// same folder without physimg.png, as a page folder the picture is missing
// from, and under /corrupt/ with a physimg.png that is no picture; files
// added with `extra` are served at their paths as well, their length
// announced but under /chunked/.

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Resolves to { url, close, extra } once the server listens.
export async function serve(folder) {
  const extra = new Map();
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const folderOf = /^\/(bare|corrupt)\//.exec(path)?.[1];
    if (folderOf) path = path.slice(folderOf.length + 1);
    if (path.endsWith('/')) path += 'index.html';
    if (extra.has(path)) {
      // Under /chunked/, sent without announcing its length.
      const body = extra.get(path);
      const length = path.startsWith('/chunked/') ? {} : { 'Content-Length': String(body.length) };
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', ...length });
      response.end(body);
      return;
    }
    const relative = normalize(path).replace(/^(\.\.[/\\])+/, '');
    if (folderOf === 'bare' && relative === '/physimg.png') {
      response.writeHead(404).end();
      return;
    }
    if (folderOf === 'corrupt' && relative === '/physimg.png') {
      response.writeHead(200, { 'Content-Type': 'image/png' }).end('not a picture\n');
      return;
    }
    try {
      const body = await readFile(join(folder, relative));
      response.writeHead(200, {
        'Content-Type': types[extname(relative)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    extra,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
