// The browser build in headless Chromium, as a phone would run it: the page loads from a local
// server, a real touch starts the first level, a script plays it to the win, the state dump
// says it was won and stored, a screenshot shows the game, and after a reload the progress is
// still there. With a notch emulated, the HUD is laid out below it. A page where WebGL 2 is
// switched off says so. A second load, with the server gone and the network off, comes from the
// service worker's copy and plays level 1.
//
//   node tests/web/browser-test.mjs SITE_DIR [SHOTS_DIR]
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { countColours, decodePng, kPhone, launch, runToEnd, serve, waitForFile } from './support.mjs';

const [site, shots = join(site || '.', '..', 'test-shots')] = process.argv.slice(2);
if (!site) {
  console.error('usage: node tests/web/browser-test.mjs SITE_DIR [SHOTS_DIR]');
  process.exit(2);
}

// Level 1 is four balls of one kind into the cup. The start panel is pressed by the test's own
// touch during the first wait; the spawner taps fail (and the run with them) if it was not.
const kLevelOne = [
  'wait 4',
  'tap Canvas/BallPanel/BallSpawner',
  'wait 1.2',
  'tap Canvas/BallPanel/BallSpawner',
  'dump /run/play.json',
  'wait 1.2',
  'tap Canvas/BallPanel/BallSpawner',
  'wait 1.2',
  'tap Canvas/BallPanel/BallSpawner',
  'wait 6',
  'dump /run/win.json',
  'wait 2  # the test takes its picture of the win popup',
  'tap Canvas/PopupLayer/PopupWin/Panel/Next',
  'wait 5',
  'quit',
].join('\n');

// After the reload: the next level's start, then the market, for a look at it.
const kMarket = [
  'tap Canvas/TapToStartPanel',
  'wait 2',
  'tap Canvas/GamePanel/Market',
  'wait 2',
  'dump /run/market.json',
  'wait 1  # the test takes its picture of the market',
  'quit',
].join('\n');

let failures = 0;

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${ok || !detail ? '' : `\n      ${detail}`}`);
  if (!ok) ++failures;
  return ok;
}

async function shot(page, name) {
  const file = join(shots, name);
  const png = await page.screenshot({ path: file });
  return decodePng(Buffer.from(png));
}

async function playAndReload(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(kPhone);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });

  // The page hands ?consent= to the game: a player who declined sends no event.
  await page.goto(`${url}?seed=1&consent=decline&script=${encodeURIComponent(kLevelOne)}`);
  await page.waitForSelector('#loading', { hidden: true, timeout: 120000 });
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, pw: c.width, ph: c.height };
  });
  check(canvas.pw === Math.round(canvas.w * kPhone.deviceScaleFactor) &&
        canvas.ph === Math.round(canvas.h * kPhone.deviceScaleFactor),
        'the canvas fills the screen at the device-pixel ratio',
        JSON.stringify(canvas));
  await new Promise((r) => setTimeout(r, 1500));
  await shot(page, 'web-start.png');
  // A real touch (touchstart and touchend from the input pipeline), on the start button.
  await page.touchscreen.tap(canvas.x + canvas.w / 2, canvas.y + canvas.h * 0.727);
  await waitForFile(page, '/run/play.json');
  await shot(page, 'web-play.png');
  await waitForFile(page, '/run/win.json');
  const png = await shot(page, 'web-win.png');
  const colours = countColours(png);
  check(colours >= 40, 'the screenshot of the win popup shows the game (many colours)',
        `${colours} colours`);

  const won = await runToEnd(page);
  check(won.status === 0, 'the scripted level 1 run ends with status 0',
        `status ${won.status}; the game said:\n${won.output}`);
  const store = won.state ? won.state.store : {};
  const level = store.CurrentLevel ? store.CurrentLevel.value : undefined;
  check(level === 1, 'level 1 is won and the store holds the next level (CurrentLevel 1)',
        `CurrentLevel is ${level}; level state: ${JSON.stringify(won.state && won.state.level)}`);
  const coins = store.CurrencyKey ? Number(store.CurrencyKey.value) : 0;
  check(coins > 0, 'the win paid coins into the store', `CurrencyKey is ${JSON.stringify(store.CurrencyKey)}`);
  const events = won.state ? won.state.events : undefined;
  check(Array.isArray(events) && events.length === 0,
        'with ?consent=decline the won level reported no event', JSON.stringify(events));

  // The save went to IndexedDB after each write: a new load of the page starts from it.
  await page.goto(`${url}?seed=1&script=${encodeURIComponent(kMarket)}`);
  await waitForFile(page, '/run/market.json');
  await shot(page, 'web-market.png');
  const again = await runToEnd(page);
  const kept = again.state && again.state.store.CurrentLevel;
  check(again.status === 0 && kept && kept.value === 1,
        'after a reload the progress is kept (CurrentLevel 1)',
        `status ${again.status}; CurrentLevel ${JSON.stringify(kept)}\n${again.output}`);
  const keptCoins = again.state && again.state.store.CurrencyKey;
  check(keptCoins && Number(keptCoins.value) === coins, 'after a reload the coins are kept',
        `CurrencyKey ${JSON.stringify(keptCoins)}, was ${coins}`);
  check(errors.length === 0, 'the page reported no errors', errors.join('\n      '));
  await page.close();
}

// The settings button's centre in canvas units (1080 x 1920 on this phone): where it is on a
// screen without a notch, and a 132-unit notch lower.
const kSettingsAt = [940, 1775];
const kNotchUnits = 132;
const kNotch = [
  'wait 3',
  'tap Canvas/TapToStartPanel',
  'wait 1',
  `touch ${kSettingsAt[0]} ${kSettingsAt[1]}`,
  'wait 0.5',
  'dump /run/in-notch.json',
  `touch ${kSettingsAt[0]} ${kSettingsAt[1] - kNotchUnits}`,
  'wait 0.5',
  'dump /run/below-notch.json',
  'wait 1  # the test takes its picture of the settings below the notch',
  'quit',
].join('\n');

// A phone with a notch, emulated through the DevTools protocol: the page measures the browser's
// safe-area insets, the game moves its HUD and popups below the notch, and the page measures
// again when the insets change.
async function withANotch(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(kPhone);
  const cdp = await page.createCDPSession();
  const notchPx = (kNotchUnits * kPhone.height) / 1920;
  try {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: notchPx, bottom: 0 } });
  } catch (e) {
    console.log(`skipped: this Chromium cannot emulate safe-area insets (${e.message})`);
    await page.close();
    return;
  }
  await page.goto(`${url}?seed=1&script=${encodeURIComponent(kNotch)}`);
  await page.waitForSelector('#loading', { hidden: true, timeout: 120000 });
  const measured = await page.evaluate(() => ({ ...window.podDrop.safeArea }));
  check(Math.abs(measured.top - notchPx / kPhone.height) < 1e-3 && measured.bottom === 0,
        'the page measures the emulated notch', JSON.stringify(measured));
  await waitForFile(page, '/run/below-notch.json');
  await new Promise((r) => setTimeout(r, 500));
  await shot(page, 'web-notch-settings.png');
  const popups = async (path) =>
    JSON.parse(await page.evaluate((p) => window.podDrop.readFile(p), path)).popups;
  const inNotch = await popups('/run/in-notch.json');
  check(inNotch.length === 0, 'a touch in the notch meets no button', JSON.stringify(inNotch));
  const below = await popups('/run/below-notch.json');
  check(below.includes('PopupSettings'), 'the settings button is a notch lower and opens',
        JSON.stringify(below));
  const ended = await runToEnd(page);
  check(ended.status === 0, 'the run with a notch ends with status 0', ended.output);

  // A phone turned, a bar shown: new insets without a resize are measured anew.
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 20, bottom: 10 } });
  const changed = await page
    .waitForFunction(
      (old) => window.podDrop.safeArea.version > old && window.podDrop.safeArea.bottom > 0,
      { timeout: 5000 }, measured.version)
    .then(() => true, () => false);
  const now = await page.evaluate(() => ({ ...window.podDrop.safeArea }));
  check(changed && Math.abs(now.top - 20 / kPhone.height) < 1e-3,
        'new insets are measured without a resize', JSON.stringify(now));
  await page.close();
}

async function withoutWebGL2(url) {
  const browser = await launch(['--disable-webgl2']);
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('#message:not([hidden])', { timeout: 30000 });
    const text = await page.$eval('#message', (m) => m.textContent);
    check(/WebGL 2/.test(text), 'without WebGL 2 the page says the game needs it', text);
  } finally {
    await browser.close();
  }
}

// The first load leaves the whole game in the service worker's cache; with the server stopped
// and the browser offline, the page loads again from there and level 1 is played to the win.
async function offlineFromTheCache(server) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(kPhone);
    await page.goto(server.url);
    await page.waitForSelector('#loading', { hidden: true, timeout: 120000 });
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 200 && !navigator.serviceWorker.controller; ++i)
        await new Promise((r) => setTimeout(r, 50));
      const names = await caches.keys();
      const cache = names.length ? await caches.open(names[0]) : null;
      return { names, files: cache ? (await cache.keys()).map((r) => new URL(r.url).pathname) : [],
               controlled: !!navigator.serviceWorker.controller };
    });
    check(cached.controlled && cached.files.includes('/poddrop.wasm') && cached.files.includes('/poddrop.data'),
          'the service worker keeps the game for offline play', JSON.stringify(cached));
    await server.close();
    await page.setOfflineMode(true);
    const script = ['wait 1', 'tap Canvas/TapToStartPanel', kLevelOne].join('\n');
    await page.goto(`${server.url}?seed=1&script=${encodeURIComponent(script)}`);
    const won = await runToEnd(page);
    const level = won.state && won.state.store.CurrentLevel;
    check(won.status === 0 && level && level.value === 1,
          'offline, the page loads from the service worker and level 1 is won',
          `status ${won.status}; CurrentLevel ${JSON.stringify(level)}\n${won.output}`);
  } finally {
    await browser.close();
  }
}

async function main() {
  await mkdir(shots, { recursive: true });
  const server = await serve(site);
  const browser = await launch();
  try {
    await playAndReload(browser, server.url);
    await withANotch(browser, server.url);
  } finally {
    await browser.close();
  }
  await withoutWebGL2(server.url);
  await offlineFromTheCache(server);
  await writeFile(join(shots, 'result.txt'), failures ? `${failures} failed\n` : 'passed\n');
  console.log(failures ? `browser test: ${failures} check(s) failed` : 'browser test: passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(`browser test: ${e.stack || e}`);
  process.exit(1);
});
