'use strict';
// The page around the game: fits the canvas to the screen, keeps the browser's own touch
// gestures away from it, starts the sound on the first touch, shows the loading bar, keeps the
// save folder in IndexedDB and hands the game its command line.
//
// Automation: ?script=TEXT plays the actions of TEXT (the game's script language, one action a
// line) and writes the state dump into #state-dump when the run ends; ?seed=N, ?ads=MODE,
// ?frames=N and ?consent=ask|accept|decline are passed on as the command-line options of the same
// names, ?dump=1 dumps without a script. window.podDrop.ended, .status, .state() and .readFile(path) let a test read the results.

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const stateDump = document.getElementById('state-dump');
  const params = new URLSearchParams(location.search);

  // The game is laid out on a 1080 x 1920 portrait canvas.
  const kAspect = 1080 / 1920;
  const kSaveDir = '/save';
  const kStatePath = '/run/state.json';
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

  // The save folder lives in memory while the game runs; after every committed write its files
  // are copied into IndexedDB, one copy at a time (a write during a copy queues one more).
  let syncing = false;
  let syncAgain = false;
  function persistSave() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('poddrop: the save could not be stored in IndexedDB: ' + err);
      if (syncAgain) {
        syncAgain = false;
        persistSave();
      }
    });
  }

  function commandLine() {
    const args = ['--data', '/data', '--save-dir', kSaveDir];
    for (const name of ['seed', 'ads', 'frames', 'consent']) {
      if (params.has(name)) args.push('--' + name, params.get(name));
    }
    if (params.has('script')) args.push('--script', kScriptPath);
    if (params.has('script') || params.has('dump')) args.push('--dump-state', kStatePath);
    return args;
  }

  function mountSave() {
    FS.mkdir(kSaveDir);
    FS.mount(IDBFS, {}, kSaveDir);
    addRunDependency('save');
    FS.syncfs(true, (err) => {
      if (err) console.error('poddrop: the save could not be read from IndexedDB: ' + err);
      removeRunDependency('save');
    });
    FS.mkdir('/run');
    if (params.has('script')) FS.writeFile(kScriptPath, params.get('script'));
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

  function start() {
    if (!hasWebGL2()) {
      showMessage('Pod Drop needs WebGL 2',
                  'This browser does not offer WebGL 2, which the game draws with. Open the page ' +
                  'in a current Chrome, Firefox, Safari or Edge, and check that hardware ' +
                  'acceleration is switched on.');
      return;
    }
    layout();
    window.addEventListener('resize', layout);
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
      // "Downloading data... (done/total)" while the data file comes.
      setStatus: (text) => {
        const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
        if (m) setProgress(0.1 + 0.85 * (Number(m[1]) / Number(m[2])), 'Loading the game…');
      },
      monitorRunDependencies: () => {},
      onRuntimeInitialized: () => {
        setProgress(1, 'Starting…');
        loading.hidden = true;
      },
      onAbort: (what) => showMessage('Pod Drop stopped', String(what)),
      persistSave: persistSave,
      onGameEnd: onGameEnd,
    };
    podDrop.state = () => (stateDump.textContent ? JSON.parse(stateDump.textContent) : null);
    podDrop.readFile = readFile;
    window.addEventListener('pagehide', () => {
      if (typeof FS !== 'undefined') persistSave();
    });

    setProgress(0.05, 'Loading the game…');
    const script = document.createElement('script');
    script.src = 'poddrop.js';
    script.onerror = () => showMessage('Pod Drop could not load', 'The game file poddrop.js is missing.');
    document.body.appendChild(script);

    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) =>
        console.warn('poddrop: no offline copy: ' + e));
    }
  }

  start();
})();
