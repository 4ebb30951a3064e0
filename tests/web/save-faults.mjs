// The browser's save in the troubles real browsers give it: a storage quota too small for it
// (the DevTools protocol's quota override), a transaction that aborts, an IndexedDB that cannot
// be opened and a browser without IndexedDB (page-level overrides of IndexedDB), and the page's
// renderer killed right after a commit. Each time the game plays on, says why progress is not
// kept, tries again, and keeps everything once the fault is over. It also measures how long a
// commit takes to land in IndexedDB.
//
//   node tests/web/save-faults.mjs SITE_DIR [SHOTS_DIR]
import { mkdir, readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { kPhone, launch, runToEnd, serve, waitForFile } from './support.mjs';

const [site, shots = join(site || '.', '..', 'test-shots')] = process.argv.slice(2);
if (!site) {
  console.error('usage: node tests/web/save-faults.mjs SITE_DIR [SHOTS_DIR]');
  process.exit(2);
}

// A player's setting changed through the settings popup: one commit of "HapticKey".
const kOpenSettings = [
  'wait 2',
  'tap Canvas/TapToStartPanel',
  'wait 2',
  'tap Canvas/GamePanel/Top/Settings',
  'wait 1',
];
const kToggle = 'tap Canvas/PopupLayer/PopupSettings/Panel/Haptic';
const kKills = Number(process.env.POD_WEB_KILLS || 8);
const kKillDelayMs = Number(process.env.POD_WEB_KILL_DELAY || 20);

let failures = 0;
const copies = [];  // milliseconds from a commit to its copy's hand-over and landing

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${ok || !detail ? '' : `\n      ${detail}`}`);
  if (!ok) ++failures;
  return ok;
}

function said(state, words) {
  return !!state && state.log.some((line) => line.message.includes(words));
}

function logOf(state) {
  return state ? state.log.map((l) => l.message).join('\n      ') : 'no state dump';
}

async function openPage(context, url, query, setUp) {
  const page = await context.newPage();
  await page.setViewport(kPhone);
  if (setUp) await page.evaluateOnNewDocument(setUp);
  await page.goto(`${url}?seed=1&${query}`);
  return page;
}

async function dumpOf(page, path) {
  await waitForFile(page, path);
  return page.evaluate((p) => JSON.parse(window.podDrop.readFile(p)), path);
}

async function noteCopies(page) {
  const times = await page.evaluate(() => window.podDrop.saveCopies
    .filter((c) => c.landed !== null)
    .map((c) => ({ sent: c.sent - c.asked, landed: c.landed - c.asked })));
  copies.push(...times);
}

// What the next page load of the context finds stored.
async function storedAfterReload(context, url) {
  const page = await openPage(context, url, 'frames=30&dump=1');
  const run = await runToEnd(page);
  await noteCopies(page);
  await page.close();
  return run.state ? run.state.store : {};
}

function haptic(store) {
  return store.HapticKey ? store.HapticKey.value : undefined;
}

// The quota: the origin may store next to nothing, so every copy is refused.
async function quota(browser, url) {
  const context = await browser.createBrowserContext();
  const origin = new URL(url).origin;
  const page = await context.newPage();
  await page.setViewport(kPhone);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  const script = [...kOpenSettings, kToggle, 'wait 1', 'dump /run/full.json', 'wait 5',
    'dump /run/later.json', 'quit'].join('\n');
  await page.goto(`${url}?seed=1&script=${encodeURIComponent(script)}`);
  const full = await dumpOf(page, '/run/full.json');
  await page.screenshot({ path: join(shots, 'web-save-quota.png') });
  check(said(full, 'Progress cannot be saved'), 'quota: a refused copy is told as progress not saved',
    logOf(full));
  check(haptic(full.store) === 1, 'quota: the game plays on with the change in memory',
    JSON.stringify(full.store));
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  const later = await dumpOf(page, '/run/later.json');
  check(said(later, 'Progress is saved again'), 'quota: once there is room the copy is made again',
    logOf(later));
  await noteCopies(page);
  await runToEnd(page);
  await page.close();
  const stored = await storedAfterReload(context, url);
  check(haptic(stored) === 1, 'quota: after a reload the change is there', JSON.stringify(stored));
  await context.close();
}

// Every read-write transaction aborts after its puts, until the page says otherwise.
function abortWrites() {
  window.__podDropAbort = true;
  const commit = IDBTransaction.prototype.commit;
  IDBTransaction.prototype.commit = function () {
    if (window.__podDropAbort && this.mode === 'readwrite') {
      this.abort();
      return;
    }
    commit.call(this);
  };
}

// Opening the save's database fails, as a browser whose storage is broken answers.
function failOpens() {
  window.__podDropFailOpen = true;
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    if (!window.__podDropFailOpen) return open.apply(this, args);
    const req = { error: null };
    setTimeout(() => {
      req.error = new DOMException('refused by the test', 'UnknownError');
      if (req.onerror) req.onerror({ target: req, preventDefault() {} });
    }, 0);
    return req;
  };
}

async function abortedThenOpenFails(browser, url) {
  const context = await browser.createBrowserContext();
  const script = [...kOpenSettings, kToggle, 'wait 1', 'dump /run/aborted.json', 'wait 5',
    'dump /run/later.json', 'quit'].join('\n');
  let page = await openPage(context, url, `script=${encodeURIComponent(script)}`, abortWrites);
  const aborted = await dumpOf(page, '/run/aborted.json');
  await page.screenshot({ path: join(shots, 'web-save-aborted.png') });
  check(said(aborted, "the browser's storage failed"),
    'aborted transaction: it is told as progress not saved', logOf(aborted));
  await page.evaluate(() => { window.__podDropAbort = false; });
  const later = await dumpOf(page, '/run/later.json');
  check(said(later, 'Progress is saved again'), 'aborted transaction: the copy is made again',
    logOf(later));
  await runToEnd(page);
  await page.close();
  const stored = await storedAfterReload(context, url);
  check(haptic(stored) === 1, 'aborted transaction: after a reload the change is there',
    JSON.stringify(stored));

  // The same saved game, with an IndexedDB that cannot be opened at start: no fresh game is
  // played over it; once it opens, the game goes on from the save.
  const gate = ['wait 2', 'dump /run/gate.json', 'wait 6', 'dump /run/after.json', 'quit'].join('\n');
  page = await openPage(context, url, `script=${encodeURIComponent(gate)}`, failOpens);
  const waiting = await dumpOf(page, '/run/gate.json');
  await page.screenshot({ path: join(shots, 'web-save-unreadable.png') });
  check(said(waiting, 'Progress cannot be read') && Object.keys(waiting.store).length === 0,
    'failed open: the save is waited for, not replaced by a fresh game', logOf(waiting));
  await page.evaluate(() => { window.__podDropFailOpen = false; });
  const after = await dumpOf(page, '/run/after.json');
  check(haptic(after.store) === 1 && after.level && after.level.currentLevel === 0,
    'failed open: once it opens the game goes on from the save',
    `${JSON.stringify(after.store)}\n      ${logOf(after)}`);
  const run = await runToEnd(page);
  check(run.status === 0, 'failed open: the run ends well', run.output);
  await page.close();
  await context.close();
}

async function noIndexedDB(browser, url) {
  const context = await browser.createBrowserContext();
  const script = ['wait 3', 'dump /run/none.json', 'wait 2', 'quit'].join('\n');
  const page = await openPage(context, url, `script=${encodeURIComponent(script)}`, () => {
    Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true });
  });
  const none = await dumpOf(page, '/run/none.json');
  await page.screenshot({ path: join(shots, 'web-save-none.png') });
  check(said(none, 'no storage that outlasts the page'),
    'no IndexedDB: the game starts and says nothing is kept', logOf(none));
  const run = await runToEnd(page);
  check(run.status === 0, 'no IndexedDB: the run ends well', run.output);
  await page.close();
  await context.close();
}

// The renderer processes of this browser (its descendants), from /proc.
async function rendererPids(browser) {
  const root = browser.process().pid;
  const parent = new Map();
  const renderers = [];
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      const cmd = await readFile(`/proc/${name}/cmdline`, 'utf8');
      if (cmd.includes('--type=renderer')) renderers.push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  const ours = (pid) => {
    for (let p = pid, n = 0; p > 1 && n < 64; p = parent.get(p) || 0, ++n) if (p === root) return true;
    return false;
  };
  return renderers.filter(ours);
}

// The page's renderer is killed (SIGKILL) 20 ms after the commit of a setting; the next load
// must find it.
async function crashes(url) {
  // A browser of its own, so that the renderers killed are the test page's alone.
  const browser = await launch();
  const context = await browser.createBrowserContext();
  let expected = 0;
  let kept = 0;
  for (let i = 0; i < kKills; ++i) {
    const script = [...kOpenSettings, 'dump /run/ready.json', 'wait 1', kToggle, 'wait 30'].join('\n');
    const page = await openPage(context, url, `script=${encodeURIComponent(script)}`);
    let committed;
    const commit = new Promise((resolve) => { committed = resolve; });
    await page.exposeFunction('__podDropCommitted', () => committed());
    await waitForFile(page, '/run/ready.json');
    await page.evaluate(() => {
      const persist = Module.persistSave;
      Module.persistSave = () => {
        persist();
        window.__podDropCommitted();
      };
    });
    await commit;
    if (process.env.POD_WEB_DEBUG) console.log(`kill ${i}: committed`);
    expected = expected === 1 ? 0 : 1;
    await new Promise((r) => setTimeout(r, kKillDelayMs));
    // The page is this browser's only one: every renderer it has goes.
    const renderers = await rendererPids(browser);
    for (const pid of renderers) process.kill(pid, 'SIGKILL');
    if (!renderers.length) check(false, 'the page has a renderer to kill');
    if (process.env.POD_WEB_DEBUG) console.log(`kill ${i}: crashed`);
    await page.close().catch(() => {});
    const stored = await storedAfterReload(context, url);
    if (haptic(stored) === expected) ++kept;
    else expected = haptic(stored) === 1 ? 1 : 0;
  }
  check(kept === kKills,
    `a renderer killed ${kKillDelayMs} ms after a commit keeps it (${kept} of ${kKills})`);
  await context.close();
  await browser.close();
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}

async function main() {
  await mkdir(shots, { recursive: true });
  const server = await serve(site);
  const browser = await launch();
  const only = process.env.POD_WEB_ONLY;
  try {
    if (!only || only === 'quota') await quota(browser, server.url);
    if (!only || only === 'faults') await abortedThenOpenFails(browser, server.url);
    if (!only || only === 'none') await noIndexedDB(browser, server.url);
    if (!only || only === 'crash') await crashes(server.url);
  } finally {
    await browser.close();
    await server.close();
  }
  if (copies.length) {
    const sent = copies.map((c) => c.sent);
    const landed = copies.map((c) => c.landed);
    console.log(`a commit's copy is handed to IndexedDB ${median(sent).toFixed(2)} ms after the ` +
      `commit (median of ${copies.length}, at most ${Math.max(...sent).toFixed(2)} ms); the page ` +
      `hears that it landed after ${median(landed).toFixed(1)} ms (median), between frames`);
  }
  console.log(failures ? `save fault test: ${failures} check(s) failed` : 'save fault test: passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(`save fault test: ${e.stack || e}`);
  process.exit(1);
});
