// Frames a second of the browser build as a phone shows it: headless Chromium (WebGL 2 on
// SwiftShader) at 390 x 844 CSS pixels and three device pixels to each, playing level 1 (the
// start panel tapped after a second, four balls dropped 1.2 s apart, then the win popup). The
// page's own requestAnimationFrame counts the frames the browser produced over 10 s from the
// moment the loading bar goes. Each build and quality is loaded in turn, a fresh profile each
// time, RUNS times; the figure is the median.
//   node fps-bench.mjs RUNS NAME=SITE[?QUERY] [NAME=SITE[?QUERY]...]
import { launch, serve } from './support.mjs';

const [runsArg, ...cases] = process.argv.slice(2);
const runs = Number(runsArg);
const setups = cases.map((a) => {
  const at = a.indexOf('=');
  const [dir, query = ''] = a.slice(at + 1).split('?');
  return { name: a.slice(0, at), dir, query, fps: [], medians: [], p90s: [], quality: [] };
});
if (!(runs > 0) || setups.length === 0) {
  console.error('usage: node fps-bench.mjs RUNS NAME=SITE[?QUERY] [NAME=SITE[?QUERY]...]');
  process.exit(2);
}

const kPlay = [
  'wait 1',
  'tap Canvas/TapToStartPanel',
  'wait 1',
  'tap Canvas/BallPanel/BallSpawner',
  'wait 1.2',
  'tap Canvas/BallPanel/BallSpawner',
  'wait 1.2',
  'tap Canvas/BallPanel/BallSpawner',
  'wait 1.2',
  'tap Canvas/BallPanel/BallSpawner',
  'wait 30',
  'quit',
].join('\n');
const kSeconds = 10;
const kPhone = { width: 390, height: 844, deviceScaleFactor: Number(process.env.POD_DPR || 3), isMobile: true, hasTouch: true };

const servers = new Map();
for (const s of setups) {
  if (!servers.has(s.dir)) servers.set(s.dir, await serve(s.dir));
  s.url = servers.get(s.dir).url;
}

async function once(browser, s) {
  const context = await (browser.createBrowserContext ? browser.createBrowserContext()
                                                       : browser.createIncognitoBrowserContext());
  try {
    const page = await context.newPage();
    await page.setViewport(kPhone);
    const said = [];
    page.on('console', (m) => {
      if (m.text().startsWith('[info] Render quality')) said.push(m.text().slice(7));
    });
    const query = `seed=1&script=${encodeURIComponent(kPlay)}${s.query ? '&' + s.query : ''}`;
    await page.goto(`${s.url}?${query}`);
    await page.waitForSelector('#loading', { hidden: true, timeout: 120000 });
    const r = await page.evaluate((seconds) => new Promise((resolve) => {
      const times = [];
      const tick = (t) => {
        times.push(t);
        if (t - times[0] < seconds * 1000) requestAnimationFrame(tick);
        else resolve(times);
      };
      requestAnimationFrame(tick);
    }), kSeconds);
    const gaps = r.slice(1).map((t, i) => t - r[i]).sort((a, b) => a - b);
    return {
      fps: (r.length - 1) / ((r[r.length - 1] - r[0]) / 1000),
      median: gaps[Math.floor(gaps.length / 2)],
      p90: gaps[Math.floor(gaps.length * 0.9)],
      quality: said,
    };
  } finally {
    await context.close();
  }
}

const median = (xs) => {
  const v = [...xs].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const browser = await launch();
try {
  // One load, not counted: the browser's first page starts its GPU process.
  await once(browser, setups[0]);
  for (let r = 0; r < runs; ++r) {
    for (const s of setups) {
      const got = await once(browser, s);
      s.fps.push(got.fps);
      s.medians.push(got.median);
      s.p90s.push(got.p90);
      s.quality = got.quality;
    }
  }
} finally {
  await browser.close();
  for (const server of servers.values()) await server.close();
}
console.log(`Frames a second over ${kSeconds} s of level 1, headless Chromium (SwiftShader) at ` +
            `${kPhone.width} x ${kPhone.height}, device-pixel ratio ${kPhone.deviceScaleFactor}, ${runs} loads of each in turn`);
for (const s of setups) {
  console.log(`  ${s.name.padEnd(12)} ${median(s.fps).toFixed(1).padStart(5)} fps  (runs ${s.fps.map((f) => f.toFixed(1)).join(', ')}; ` +
              `frame median ${median(s.medians).toFixed(1)} ms, p90 ${median(s.p90s).toFixed(1)} ms)`);
  for (const q of s.quality) console.log(`      ${q}`);
}
console.log(`figure web.fps_auto ${median(setups[0].fps).toFixed(1)}`);
