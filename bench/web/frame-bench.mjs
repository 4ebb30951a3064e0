// Runs the full-pod frame benchmark natively (under Xvfb) and in headless Chromium, one after
// the other in one run, and prints both with their ratio.
//   node frame-bench.mjs BENCH_SITE NATIVE_PROGRAM
import { execFileSync } from 'node:child_process';
import { launch, serve } from './support.mjs';

const [benchSite, nativeProgram] = process.argv.slice(2);

function parse(output, where) {
  const line = output.split('\n').find((l) => l.startsWith('podframes: '));
  if (!line) throw new Error(`${where} printed no result:\n${output}`);
  return JSON.parse(line.slice('podframes: '.length));
}

function native() {
  const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1400x24', nativeProgram],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  return parse(out, 'the native benchmark');
}

async function browser() {
  const server = await serve(benchSite);
  const b = await launch();
  try {
    const page = await b.newPage();
    await page.setViewport({ width: 720, height: 1280, deviceScaleFactor: 1 });
    await page.goto(server.url);
    await page.waitForFunction(
      () => window.benchOutput.some((l) => l.startsWith('podframes: ') || l.startsWith('podframes: cannot')),
      { timeout: 900000, polling: 500 });
    return parse((await page.evaluate(() => window.benchOutput.join('\n'))), 'the browser benchmark');
  } finally {
    await b.close();
    await server.close();
  }
}

const n = native();
const w = await browser();
console.log('Full pod (60 balls, settling, first level), 720 x 1280 pixels, each frame timed until its pixels can be read back');
console.log(`  median of ${n.median_ms.length} fresh scenes x ${n.frames} frames each`);
for (const r of [n, w]) {
  console.log(`  ${r.platform.padEnd(8)} ${r.median_of_medians_ms.toFixed(2).padStart(8)} ms   ` +
              `(medians ${r.median_ms.join(', ')}; p90 ${r.p90_ms.join(', ')})  ${r.renderer}`);
}
console.log(`  browser / native: ${(w.median_of_medians_ms / n.median_of_medians_ms).toFixed(2)}`);
