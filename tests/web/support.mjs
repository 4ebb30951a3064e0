// What the browser test and the browser benchmark share: a static server for the built site,
// Debian's Chromium started headless with WebGL 2 on SwiftShader, and a PNG reader.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Serves `dir` on 127.0.0.1 at a free port; resolves to { url, close }.
export async function serve(dir) {
  const root = normalize(dir + sep);
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      res.writeHead(200, {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // Connections the browser keeps open end too: the server is gone at once.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

export const kChromium = process.env.POD_CHROMIUM || '/usr/bin/chromium';

// Headless Chromium drawing WebGL 2 on the processor (SwiftShader), as a machine without a GPU
// can. Extra switches are added to these.
export function launch(extraArgs = []) {
  return puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist', '--no-first-run', '--no-default-browser-check', ...extraArgs],
    protocolTimeout: 600000,
  });
}

// A small phone: a portrait screen at two device pixels a CSS pixel, with touch (small, as
// SwiftShader draws every pixel on the processor).
export const kPhone = { width: 270, height: 480, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Decodes an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into its pixels.
export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8];
      const colour = data[9];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || data[12] !== 0)
        throw new Error(`unexpected PNG format (depth ${depth}, colour type ${colour})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 0xff;
    }
  }
  return { width, height, channels, pixels: out };
}

// The number of distinct colours, each channel rounded to 5 bits so that gradients count once a step.
export function countColours(png) {
  const seen = new Set();
  for (let i = 0; i < png.pixels.length; i += png.channels) {
    seen.add(((png.pixels[i] >> 3) << 10) | ((png.pixels[i + 1] >> 3) << 5) | (png.pixels[i + 2] >> 3));
  }
  return seen.size;
}

const kRunSeconds = 240;

// Waits for the run the URL asked for to end; returns { status, state, output }.
export async function runToEnd(page) {
  try {
    await page.waitForFunction(() => window.podDrop && window.podDrop.ended, {
      timeout: kRunSeconds * 1000,
      polling: 250,
    });
  } catch (e) {
    const said = await page.evaluate(() => window.podDrop && window.podDrop.output.slice(-40).join('\n'));
    throw new Error(`the run did not end within ${kRunSeconds} s; the game said:\n${said}`);
  }
  return page.evaluate(() => ({
    status: window.podDrop.status,
    state: window.podDrop.state(),
    output: window.podDrop.output.slice(-40).join('\n'),
  }));
}

// Waits for a file the script's dump action writes (the moment the test looks at the screen).
export async function waitForFile(page, path) {
  try {
    await page.waitForFunction((p) => window.podDrop.readFile && window.podDrop.readFile(p) !== null,
                               { timeout: kRunSeconds * 1000, polling: 100 }, path);
  } catch (e) {
    const said = await page.evaluate(() => window.podDrop.output.slice(-40).join('\n'));
    throw new Error(`the script never wrote ${path}; the game said:\n${said}`);
  }
}
