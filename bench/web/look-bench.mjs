// How two builds (or qualities) look on the same moment of play: level 1 with three balls
// settled, played by script (game time steps 1/60 s a frame, so the moment is the same), as a
// phone shows it (390 x 844 at device-pixel ratio 3). Writes each screenshot and prints how
// many pixels differ from the first case and by how much.
//   node look-bench.mjs OUT_DIR NAME=SITE[?QUERY] NAME=SITE[?QUERY]...
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { decodePng, launch, serve } from './support.mjs';

const [out, ...cases] = process.argv.slice(2);
const setups = cases.map((a) => {
  const at = a.indexOf('=');
  const [dir, query = ''] = a.slice(at + 1).split('?');
  return { name: a.slice(0, at), dir, query };
});
if (!out || setups.length < 2) {
  console.error('usage: node look-bench.mjs OUT_DIR NAME=SITE[?QUERY] NAME=SITE[?QUERY]...');
  process.exit(2);
}
const kPlay = [
  'wait 1', 'tap Canvas/TapToStartPanel', 'wait 1',
  'tap Canvas/BallPanel/BallSpawner', 'wait 1.2', 'tap Canvas/BallPanel/BallSpawner', 'wait 1.2',
  'tap Canvas/BallPanel/BallSpawner', 'wait 5', 'dump /run/look.json', 'wait 30', 'quit',
].join('\n');
const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

await mkdir(out, { recursive: true });
const browser = await launch();
const shots = [];
try {
  for (const s of setups) {
    const server = await serve(s.dir);
    const context = await (browser.createBrowserContext ? browser.createBrowserContext()
                                                         : browser.createIncognitoBrowserContext());
    const page = await context.newPage();
    await page.setViewport(kPhone);
    await page.goto(`${server.url}?seed=1&script=${encodeURIComponent(kPlay)}${s.query ? '&' + s.query : ''}`);
    await page.waitForFunction(() => window.podDrop && window.podDrop.readFile &&
                               window.podDrop.readFile('/run/look.json') !== null,
                               { timeout: 240000, polling: 100 });
    const png = Buffer.from(await page.screenshot());
    await writeFile(join(out, `look-${s.name}.png`), png);
    shots.push({ name: s.name, image: decodePng(png) });
    await context.close();
    await server.close();
  }
} finally {
  await browser.close();
}
const base = shots[0];
for (const s of shots.slice(1)) {
  const a = base.image;
  const b = s.image;
  if (a.width !== b.width || a.height !== b.height) {
    console.log(`  ${s.name}: ${b.width} x ${b.height}, not the size of ${base.name}`);
    continue;
  }
  let differ = 0;
  let big = 0;
  let sum = 0;
  const n = a.width * a.height;
  for (let i = 0; i < n; ++i) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.pixels[i * a.channels + c] - b.pixels[i * b.channels + c]));
    if (d > 0) ++differ;
    if (d > 24) ++big;
    sum += d;
  }
  console.log(`  ${s.name} against ${base.name}: ${(100 * differ / n).toFixed(2)} % of the pixels differ, ` +
              `${(100 * big / n).toFixed(2)} % by more than 24 of 255, mean difference ${(sum / n).toFixed(2)}`);
}
