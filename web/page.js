'use strict';
// The page around the game: fits the canvas to the screen, keeps the browser's own touch
// gestures away from it, starts the sound on the first touch, shows the loading bar, keeps the
// save folder in IndexedDB, hands the game its command line and the code and data that the
// page's head began to load.
//
// A phone's notch and home bar: the canvas covers the whole screen (viewport-fit=cover) and
// the game keeps its HUD and popups clear of the browser's safe-area insets, which the page
// measures into Module.safeArea.
//
// Automation: ?script=TEXT plays the actions of TEXT (the game's script language, one action a
// line) and writes the state dump into #state-dump when the run ends; ?seed=N, ?ads=MODE,
// ?frames=N, ?level=N, ?quality=auto|high|low and ?consent=ask|accept|decline are passed on as
// the command-line options of the same names, ?dump=1 dumps without a script. window.podDrop.ended,
// .status, .state(), .readFile(path) and .safeArea let a test read the results.

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const stateDump = document.getElementById('state-dump');
  const safeAreaProbe = document.getElementById('safe-area');
  const params = new URLSearchParams(location.search);

  // The game is laid out on a 1080 x 1920 portrait canvas.
  const kAspect = 1080 / 1920;
  const kSaveDir = '/save';
  const kStatePath = '/run/state.json';
  // A phone's screen may have three device pixels to each CSS pixel, and a weak GPU pays for
  // each of them in every pass; unless the player asks for the high quality, the game draws at
  // most two (the browser scales the canvas up), and the renderer adapts within that.
  const kMostDevicePixels = 2;
  const kScriptPath = '/run/script.txt';

  const podDrop = { ended: false, status: null, output: [] };
  window.podDrop = podDrop;

  function showMessage(title, text) {
    loading.hidden = true;
    canvas.style.visibility = 'hidden';
    message.replaceChildren();
    const h = document.createElement('h1');
    h.textContent = title;
    const p = document.createElement('p');
    p.textContent = text;
    message.append(h, p);
    message.hidden = false;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // A portrait screen is filled; a wider one gets the 9:16 column in the middle. The game
  // makes the drawing surface this size times the device-pixel ratio.
  function layout() {
    const vw = window.innerWidth;
    const vh = window.innerHeight;
    const w = vw / vh > kAspect ? Math.round(vh * kAspect) : vw;
    canvas.style.width = w + 'px';
    canvas.style.height = vh + 'px';
    canvas.style.left = Math.floor((vw - w) / 2) + 'px';
    canvas.style.top = '0px';
    measureSafeArea();
  }

  // The insets as fractions of the canvas's height, which the game turns into its own units;
  // `version` goes up with each new measure, so the game reads them only when they change.
  const safeArea = { version: 0, top: 0, bottom: 0 };
  podDrop.safeArea = safeArea;
  function measureSafeArea() {
    const style = getComputedStyle(safeAreaProbe);
    const height = canvas.getBoundingClientRect().height || window.innerHeight;
    const fraction = (px) => {
      const v = parseFloat(px);
      return height > 0 && v > 0 ? Math.min(v / height, 0.4) : 0;
    };
    const top = fraction(style.paddingTop);
    const bottom = fraction(style.paddingBottom);
    if (safeArea.version > 0 && top === safeArea.top && bottom === safeArea.bottom) return;
    safeArea.top = top;
    safeArea.bottom = bottom;
    ++safeArea.version;
  }

  function blockGestures() {
    const stop = (e) => e.preventDefault();
    document.addEventListener('contextmenu', stop);
    document.addEventListener('touchmove', stop, { passive: false });
    document.addEventListener('gesturestart', stop);
    document.addEventListener('dblclick', stop);
    document.addEventListener('selectstart', stop);
  }

  // Browsers let a page sound only after a gesture: the game's audio context is resumed on
  // the first touch, click or key.
  function unlockAudioOnGesture() {
    const events = ['pointerdown', 'touchend', 'mousedown', 'keydown'];
    const unlock = () => {
      const sdl = window.Module && Module.SDL2;
      const ctx = sdl && sdl.audioContext;
      if (!ctx) return;
      if (ctx.state === 'running') {
        events.forEach((e) => window.removeEventListener(e, unlock, true));
        return;
      }
      ctx.resume().catch(() => {});
    };
    events.forEach((e) => window.addEventListener(e, unlock, true));
  }

  function setProgress(fraction, text) {
    const pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    loadingFill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
    if (text) loadingText.textContent = text;
  }

  // The save folder lives in memory while the game runs; its lasting copy is IndexedDB, in the
  // layout Emscripten's IDBFS gives it (database "/save", store FILE_DATA, one entry a path), so
  // the saves of earlier builds still load. After every committed write the files that changed
  // are put in one transaction, started and committed within the call, so the copy is on its
  // way before the frame goes on: only a kill in the browser's few milliseconds of writing it
  // loses the last action. Every failure (no IndexedDB, a failed open, a refused put, an
  // aborted transaction) is told to the game's store (saveStorageState), which shows it and
  // asks again; the folder in memory keeps everything meanwhile.
  const kStorage = { kept: 0, copying: 1, unloaded: 2, absent: 3, full: 4, failed: 5 };
  const kDbVersion = 21;
  const kFiles = 'FILE_DATA';
  const storage = {
    state: kStorage.kept,
    detail: '',
    db: null,
    opening: false,
    stored: new Map(),  // path -> "mtime:size" of what IndexedDB holds
    asked: 0,           // copies asked for
    landed: 0,          // the last copy that landed
    failedAt: 0,        // the last copy that failed
  };
  // For tests: when each copy was asked for, handed to the browser and told to have landed.
  podDrop.saveCopies = [];

  function describe(e) {
    if (!e) return 'unknown error';
    return e.name ? e.name + (e.message ? ': ' + e.message : '') : String(e);
  }

  function storageFailed(e) {
    storage.state = e && e.name === 'QuotaExceededError' ? kStorage.full : kStorage.failed;
    storage.detail = describe(e);
    console.warn('poddrop: the save could not be stored in IndexedDB: ' + storage.detail);
  }

  function hasIndexedDB() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB !== null && !!indexedDB.open;
    } catch (e) {
      return false;
    }
  }

  function openSaveDb(done) {
    let req;
    try {
      req = indexedDB.open(kSaveDir, kDbVersion);
    } catch (e) {
      done(e);
      return;
    }
    req.onupgradeneeded = () => {
      const db = req.result;
      const files = db.objectStoreNames.contains(kFiles)
        ? req.transaction.objectStore(kFiles)
        : db.createObjectStore(kFiles);
      if (!files.indexNames.contains('timestamp')) {
        files.createIndex('timestamp', 'timestamp', { unique: false });
      }
    };
    req.onsuccess = () => {
      const db = req.result;
      // Another tab's newer build may need the database: this one lets go, and opens it
      // again at its next copy.
      db.onversionchange = () => {
        db.close();
        if (storage.db === db) storage.db = null;
      };
      done(null, db);
    };
    req.onerror = (ev) => {
      ev.preventDefault();
      done(req.error || new Error('the database could not be opened'));
    };
    req.onblocked = () => done(new Error('the database is held open by an older tab'));
  }

  function isJournal(path) {
    return /-journal$/.test(path);
  }

  // The folder's entries that IndexedDB lacks or holds older, and those it holds that are gone.
  function changedEntries() {
    const puts = [];
    const seen = new Set();
    for (const name of FS.readdir(kSaveDir)) {
      if (name === '.' || name === '..') continue;
      const path = kSaveDir + '/' + name;
      const stat = FS.stat(path);
      if (!FS.isFile(stat.mode) || isJournal(path)) continue;
      seen.add(path);
      // The save itself goes every time: two commits within a millisecond share an mtime.
      const sig = stat.mtime.getTime() + ':' + stat.size;
      if (name !== 'save.db' && storage.stored.get(path) === sig) continue;
      puts.push({ path, mtime: sig,
                  entry: { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) } });
    }
    if (!storage.stored.has(kSaveDir)) {
      const stat = FS.stat(kSaveDir);
      puts.push({ path: kSaveDir, mtime: 0, entry: { timestamp: stat.mtime, mode: stat.mode } });
    }
    const gone = [...storage.stored.keys()].filter((p) => p !== kSaveDir && !seen.has(p));
    return { puts, gone };
  }

  function persistSave() {
    if (storage.state === kStorage.absent || storage.state === kStorage.unloaded) return;
    if (!storage.db) {
      if (storage.opening) return;
      storage.opening = true;
      storage.state = kStorage.copying;
      openSaveDb((err, db) => {
        storage.opening = false;
        if (err) {
          storageFailed(err);
          return;
        }
        storage.db = db;
        persistSave();
      });
      return;
    }
    let changes;
    try {
      changes = changedEntries();
    } catch (e) {
      storageFailed(e);
      return;
    }
    if (!changes.puts.length && !changes.gone.length) return;
    const copy = ++storage.asked;
    const record = { asked: performance.now(), sent: null, landed: null, failed: null };
    podDrop.saveCopies.push(record);
    let tx;
    try {
      tx = storage.db.transaction([kFiles], 'readwrite');
      const files = tx.objectStore(kFiles);
      for (const c of changes.puts) files.put(c.entry, c.path);
      for (const path of changes.gone) files.delete(path);
      // Sent now, not when this task ends: the frame that made the change may be the last.
      if (tx.commit) tx.commit();
      record.sent = performance.now();
    } catch (e) {
      if (tx) {
        try {
          tx.abort();
        } catch (ignored) {
          // already finished
        }
      }
      record.failed = describe(e);
      storage.failedAt = copy;
      storageFailed(e);
      return;
    }
    storage.state = kStorage.copying;
    tx.oncomplete = () => {
      record.landed = performance.now();
      for (const c of changes.puts) storage.stored.set(c.path, c.mtime);
      for (const path of changes.gone) storage.stored.delete(path);
      storage.landed = Math.max(storage.landed, copy);
      if (storage.landed === storage.asked && storage.landed > storage.failedAt) {
        storage.state = kStorage.kept;
        storage.detail = '';
      }
    };
    tx.onabort = () => {
      record.failed = describe(tx.error || new Error('the transaction was aborted'));
      storage.failedAt = Math.max(storage.failedAt, copy);
      storageFailed(tx.error || new Error('the transaction was aborted'));
    };
  }

  // Loads the folder from IndexedDB into memory, as IDBFS would; `done` once it is there or
  // could not be.
  function loadSave(done) {
    openSaveDb((err, db) => {
      if (err) {
        storage.state = kStorage.unloaded;
        storage.detail = describe(err);
        console.warn('poddrop: the save could not be read from IndexedDB: ' + storage.detail);
        done();
        return;
      }
      let tx;
      const keys = [];
      const values = [];
      try {
        tx = db.transaction([kFiles], 'readonly');
        const files = tx.objectStore(kFiles);
        files.getAllKeys().onsuccess = (ev) => keys.push(...ev.target.result);
        files.getAll().onsuccess = (ev) => values.push(...ev.target.result);
      } catch (e) {
        tx = null;
        err = e;
      }
      const failed = (e) => {
        storage.state = kStorage.unloaded;
        storage.detail = describe(e);
        console.warn('poddrop: the save could not be read from IndexedDB: ' + storage.detail);
        done();
      };
      if (!tx) {
        failed(err);
        return;
      }
      tx.onabort = () => failed(tx.error || new Error('the transaction was aborted'));
      tx.oncomplete = () => {
        try {
          const order = keys.map((k, i) => [k, values[i]]).sort((a, b) => (a[0] < b[0] ? -1 : 1));
          for (const [path, entry] of order) {
            if (typeof path !== 'string' || !path.startsWith(kSaveDir) || !entry) continue;
            if (FS.isDir(entry.mode)) {
              if (path !== kSaveDir) FS.mkdirTree(path, entry.mode);
            } else if (FS.isFile(entry.mode) && !isJournal(path)) {
              FS.writeFile(path, entry.contents, { canOwn: true });
              FS.chmod(path, entry.mode);
              FS.utime(path, entry.timestamp, entry.timestamp);
            } else {
              continue;
            }
            storage.stored.set(path, path === kSaveDir
              ? 0 : entry.timestamp.getTime() + ':' + entry.contents.length);
          }
        } catch (e) {
          failed(e);
          return;
        }
        storage.db = db;
        storage.state = kStorage.kept;
        storage.detail = '';
        done();
      };
    });
  }

  // Asked by the game while its save cannot be read: one load at a time.
  let reloading = false;
  function reloadSave() {
    if (reloading || storage.state !== kStorage.unloaded) return;
    reloading = true;
    loadSave(() => {
      reloading = false;
    });
  }

  function commandLine() {
    const args = ['--data', '/data', '--save-dir', kSaveDir];
    for (const name of ['seed', 'ads', 'frames', 'level', 'quality', 'consent', 'log-level']) {
      if (params.has(name)) args.push('--' + name, params.get(name));
    }
    if (params.has('script')) args.push('--script', kScriptPath);
    if (params.has('script') || params.has('dump')) args.push('--dump-state', kStatePath);
    return args;
  }

  function mountSave() {
    FS.mkdir(kSaveDir);
    FS.mkdir('/run');
    if (params.has('script')) FS.writeFile(kScriptPath, params.get('script'));
    if (!hasIndexedDB()) {
      // The game still plays, in memory, and says that nothing is kept.
      storage.state = kStorage.absent;
      storage.detail = 'this browser offers no IndexedDB';
      return;
    }
    addRunDependency('save');
    loadSave(() => removeRunDependency('save'));
  }

  function readFile(path) {
    try {
      return FS.readFile(path, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }

  function onGameEnd(status) {
    const text = readFile(kStatePath);
    if (text !== null) stateDump.textContent = text;
    podDrop.status = status;
    podDrop.ended = true;
    document.body.dataset.status = String(status);
    console.log('poddrop: the run ended with status ' + status);
    if (status !== 0) {
      const said = podDrop.output.slice(-6).join('\n');
      showMessage('Pod Drop stopped', said || 'The game stopped with status ' + status + '.');
    } else if (!params.has('script') && !params.has('frames')) {
      showMessage('Pod Drop has closed', 'Your progress is saved. Reload the page to play on.');
    }
  }

  // The page's head started the download and compilation of the code and the download of the
  // data (index.html).
  const load = window.podDropLoad;
  let dataBuffer = null;

  // The game's code from the compilation the head started. A server that sends it without the
  // WebAssembly type defeats compiling while it downloads: it is then fetched and compiled whole.
  function instantiateWasm(imports, receive) {
    load.compiled
      .catch(() =>
        fetch('poddrop.wasm')
          .then((response) => {
            if (!response.ok) throw new Error('poddrop.wasm: ' + response.status + ' ' + response.statusText);
            return response.arrayBuffer();
          })
          .then((bytes) => WebAssembly.compile(bytes)))
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((e) => showMessage('Pod Drop could not load', 'The game code did not start (' + e.message + ').'));
    return {};
  }

  // The game reads the density as the page's devicePixelRatio; the screen's own stays readable
  // through the browser's getter, so a move to another screen is still followed.
  function capDensity() {
    if ((params.get('quality') || 'auto') === 'high') return;
    const own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
                Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
    if (!own || !own.get || !own.configurable) return;
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      enumerable: own.enumerable,
      get: () => Math.min(own.get.call(window), kMostDevicePixels),
    });
  }

  function start() {
    if (!hasWebGL2()) {
      showMessage('Pod Drop needs WebGL 2',
                  'This browser does not offer WebGL 2, which the game draws with. Open the page ' +
                  'in a current Chrome, Firefox, Safari or Edge, and check that hardware ' +
                  'acceleration is switched on.');
      return;
    }
    capDensity();
    layout();
    window.addEventListener('resize', layout);
    // The insets can change without a resize (a phone turned, a bar shown): the probe's padding
    // follows them.
    if (window.ResizeObserver) {
      new ResizeObserver(measureSafeArea).observe(safeAreaProbe, { box: 'border-box' });
    }
    blockGestures();
    unlockAudioOnGesture();

    window.Module = {
      canvas: canvas,
      arguments: commandLine(),
      preRun: [mountSave],
      print: (text) => {
        podDrop.output.push(text);
        console.log(text);
      },
      printErr: (text) => {
        podDrop.output.push(text);
        console.error(text);
      },
      // The code and the data were asked for by the page's head (window.podDropLoad).
      instantiateWasm: instantiateWasm,
      getPreloadedPackage: () => {
        const buffer = dataBuffer;
        dataBuffer = null;
        return buffer;
      },
      monitorRunDependencies: () => {},
      onRuntimeInitialized: () => {
        setProgress(1, 'Starting…');
        loading.hidden = true;
      },
      onAbort: (what) => showMessage('Pod Drop stopped', String(what)),
      persistSave: persistSave,
      saveStorageState: () => storage.state,
      saveStorageDetail: () => storage.detail,
      reloadSave: reloadSave,
      onGameEnd: onGameEnd,
      safeArea: safeArea,
    };
    podDrop.state = () => (stateDump.textContent ? JSON.parse(stateDump.textContent) : null);
    podDrop.readFile = readFile;
    window.addEventListener('pagehide', () => {
      if (typeof FS !== 'undefined') persistSave();
    });

    setProgress(0.05, 'Loading the game…');
    // The game's script unpacks the data as it starts, so it runs once the data is here; the
    // code compiles meanwhile.
    load.data
      .then((response) => {
        if (!response.ok) throw new Error('poddrop.data: ' + response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      })
      .then((buffer) => {
        dataBuffer = buffer;
        setProgress(0.6, 'Loading the game…');
        const script = document.createElement('script');
        script.src = 'poddrop.js';
        script.onerror = () => showMessage('Pod Drop could not load', 'The game file poddrop.js is missing.');
        document.body.appendChild(script);
      })
      .catch((e) => showMessage('Pod Drop could not load', 'The game data did not arrive (' + e.message + ').'));

    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) =>
        console.warn('poddrop: no offline copy: ' + e));
    }
  }

  start();
})();
