// The game's files kept by the browser: a second visit loads them from here and starts without
// a network. Everything else (the clock's request to the origin, scripts, the linked web pages)
// goes to the network as it would without this worker, so the clock sees the real server, or
// no server at all when the network is cut. The build fills in the files and their version.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "shelfshot-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith("shelfshot-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== location.origin) return;
  // The page itself, whatever its query (the query is the game's command line).
  if (request.mode === "navigate" && url.pathname === new URL("./", location).pathname) {
    event.respondWith(caches.open(CACHE).then((c) => c.match("index.html")).then((r) => r || fetch(request)));
    return;
  }
  const name = url.pathname.slice(new URL("./", location).pathname.length);
  if (url.search === "" && FILES.includes(name)) {
    event.respondWith(caches.open(CACHE).then((c) => c.match(name)).then((r) => r || fetch(request)));
  }
});
