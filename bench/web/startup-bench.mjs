// The browser build's start: from navigation to the game's first drawn frame, served over
// loopback by scripts/web-serve.py as a player's browser would get it (precompressed where the
// build has copies). Each load is a browser started afresh (cold: its GPU process starts with
// the page's first WebGL context) or, with --warm, a fresh profile in one running browser; either
// way no HTTP cache, no service worker and no save. Builds given together are loaded in turn,
// one load each per round, so that a busy minute of the machine falls on all of them alike; the
// figure is the median.
//   node startup-bench.mjs [--warm] RUNS NAME=SITE [NAME=SITE...]
//
// The first drawn frame is the end of the first task that issues a draw call to the canvas's
// WebGL context (the browser shows the frame as that task ends); the page's scripts are not
// asked, so any build of the page is timed the same way.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { launch } from './support.mjs';

const args = process.argv.slice(2);
const warm = args[0] === '--warm';
if (warm) args.shift();
const [runsArg, ...siteArgs] = args;
const runs = Number(runsArg);
const sites = siteArgs.map((a) => {
  const at = a.indexOf('=');
  return { name: a.slice(0, at), dir: a.slice(at + 1) };
});
if (!(runs > 0) || sites.length === 0 || sites.some((s) => !s.name || !s.dir)) {
  console.error('usage: node startup-bench.mjs RUNS NAME=SITE [NAME=SITE...]');
  process.exit(2);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function serve(dir) {
  const port = await freePort();
  const child = spawn('python3', ['scripts/web-serve.py', '--quiet', '--host', '127.0.0.1',
    '--port', String(port), '--dir', dir], { stdio: ['ignore', 'inherit', 'inherit'] });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    try {
      await fetch(url);
      return { url, close: () => child.kill() };
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  child.kill();
  throw new Error(`scripts/web-serve.py did not answer on ${url}`);
}

// Runs in the page before its own scripts.
function watchFirstFrame() {
  window.__firstFrame = null;
  let armed = false;
  const mark = () => {
    if (armed || window.__firstFrame !== null) return;
    armed = true;
    // The end of the task that drew: the frame goes to the screen then.
    queueMicrotask(() => {
      window.__firstFrame = performance.now();
    });
  };
  for (const C of [window.WebGL2RenderingContext, window.WebGLRenderingContext]) {
    if (!C) continue;
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced']) {
      const f = C.prototype[name];
      if (!f) continue;
      C.prototype[name] = function (...args) {
        mark();
        return f.apply(this, args);
      };
    }
  }
}

async function loadOnce(shared, site) {
  const browser = shared || (await launch());
  const context = await (browser.createBrowserContext ? browser.createBrowserContext()
                                                       : browser.createIncognitoBrowserContext());
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(watchFirstFrame);
    await page.goto(site.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.__firstFrame !== null, { timeout: 60000, polling: 20 });
    return await page.evaluate(() => {
      const res = {};
      for (const e of performance.getEntriesByType('resource')) {
        const name = e.name.split('/').pop();
        if (/^poddrop\.(js|wasm|data)$/.test(name)) res[name] = [Math.round(e.startTime), Math.round(e.responseEnd)];
      }
      return { firstFrame: window.__firstFrame, resources: res };
    });
  } finally {
    await context.close();
    if (!shared) await browser.close();
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

for (const s of sites) Object.assign(s, await serve(s.dir), { times: [], last: null });
const browser = warm ? await launch() : null;
try {
  // One load of each, not counted: the browser's own first start and its shader caches.
  for (const s of sites) await loadOnce(browser, s);
  for (let r = 0; r < runs; ++r) {
    for (const s of sites) {
      const got = await loadOnce(browser, s);
      s.times.push(got.firstFrame);
      s.last = got.resources;
    }
  }
} finally {
  if (browser) await browser.close();
  for (const s of sites) s.close();
}
console.log(`Navigation to the first drawn frame, headless Chromium at 390 x 844, device-pixel ratio 1, ` +
            `loopback, ${warm ? 'a fresh profile in one running browser' : 'a browser started afresh'} ` +
            `per load, ${runs} loads of each in turn`);
for (const s of sites) {
  const dl = Object.entries(s.last).map(([n, [a, b]]) => `${n} ${a}-${b}`).join(', ');
  console.log(`  ${s.name.padEnd(8)} median ${median(s.times).toFixed(0).padStart(5)} ms  ` +
              `(${s.times.map((t) => t.toFixed(0)).join(', ')}); downloads of the last load (ms): ${dl}`);
}
console.log(`figure web.startup${warm ? '_warm' : ''}_ms ${median(sites[0].times).toFixed(0)}`);
