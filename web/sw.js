'use strict';
// Keeps a copy of the whole game for offline play. scripts/web puts the build's fingerprint in
// kVersion, so a new build is a new service worker and a new cache; the old one is dropped.
const kVersion = '@POD_VERSION@';
const kCache = 'poddrop-' + kVersion;
const kFiles = [
  './', 'index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'icon.svg', 'icon-192.png',
  'icon-512.png', 'poddrop.js', 'poddrop.wasm', 'poddrop.data',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== kCache).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The game's files from the cache (they change only with a new build, and so a new cache);
// anything else, and the page's address with its query, from the network first.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)));
});
