// The browser build as a phone player meets it on the second day, in headless Chromium: two
// tabs on one save, a page left in the middle of a save, a damaged stored entry, the browser's
// notification prompt after each answer in the game's dialog, bad options in the address, an
// upright and a turned phone (device-pixel ratio 3, touch), and a second visit without network.
// Prints one "ok ..." or "FAIL ..." line per check and exits 1 when any failed.
//
// Usage: node phone.mjs NODE_MODULES SERVE_WEB WEB_DIR WORK_DIR NATIVE_JSON
// (SERVE_WEB: scripts/serve-web, started here on WEB_DIR so the network can be cut by stopping
// it; NATIVE_JSON: {"query": {"status": N, "message": "..."}} of the desktop build on each bad
// option)
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { launch } from "./chromium.mjs";

const [modules, serveWeb, webDir, work, nativeJson] = process.argv.slice(2);
const serverLog = path.join(work, "serve.log");  // "METHOD PATH STATUS BYTES", one per request
const server = spawn("python3", [serveWeb, "--dir", webDir], { env: { ...process.env, SHELFSHOT_SERVE_LOG: serverLog },
                                                               stdio: ["ignore", "pipe", "inherit"] });
const base = await new Promise((resolve) => {
  server.stdout.once("data", (d) => resolve(d.toString().trim().split(" ").pop()));
});
const native = JSON.parse(fs.readFileSync(nativeJson, "utf8"));
const RUN = "fixed-dt=0.0166667&seed=5";
const OPENING = "wait 0.5\ntap PermissionDialogAllowButton\nwait 0.5\ntap PushAgreeButton\nwait 0.3\n" +
                "tap PushHelpPanelCloseButton\nwait 0.5\n";
const TEXTS = {
  en: { elsewhere: "The game is open in another tab or window.", playHere: "Play here",
        stopped: "The game is being played in another tab.", turnPhone: "Turn your phone sideways to play.",
        badStart: "The game cannot start: the page's address asks for something it cannot do:",
        saveDamaged: "Part of your saved progress could not be read. Everything that could be read has been kept." },
  ja: { elsewhere: "このゲームは別のタブかウィンドウで開いています。", playHere: "ここで遊ぶ",
        stopped: "このゲームは別のタブで遊ばれています。", turnPhone: "スマートフォンを横向きにしてください。",
        badStart: "ゲームを始められません。ページのアドレスに使えない指定があります：",
        saveDamaged: "保存データの一部を読み込めませんでした。読み込めた分はすべて残しています。" },
};

let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok " : "FAIL ") + what);
  if (!ok) failures++;
}

let profiles = 0;
async function browser(options = {}) {
  return launch(modules, path.join(work, "profile-" + ++profiles), { viewport: { width: 960, height: 540 }, ...options });
}

// Console lines of a page, and waits on them.
function watch(page) {
  const w = { lines: [], waiters: [] };
  const seen = (text, type) => {
    w.lines.push({ type, text });
    w.waiters = w.waiters.filter((f) => !f(text));
  };
  page.on("console", (m) => seen(m.text(), m.type()));
  page.on("pageerror", (e) => seen("page error: " + e.message, "error"));
  w.until = (pattern, seconds = 240) => {
    const found = w.lines.find((l) => pattern.test(l.text));
    if (found) return Promise.resolve(found.text);
    return new Promise((resolve) => {
      const timer = setTimeout(() => resolve(null), seconds * 1000);
      w.waiters.push((text) => {
        if (!pattern.test(text)) return false;
        clearTimeout(timer);
        resolve(text);
        return true;
      });
    });
  };
  w.errors = () => w.lines.filter((l) => l.type === "error").map((l) => l.text);
  w.dump = (name) => {
    const l = w.lines.find((x) => x.text.startsWith("DUMP " + name + " "));
    return l ? JSON.parse(l.text.slice(6 + name.length)) : null;
  };
  w.exitStatus = async (seconds) => {
    const line = await w.until(/^EXIT -?\d+$/, seconds);
    return line === null ? null : Number(line.slice(5));
  };
  return w;
}

let scripts = 0;
function url(query, script) {
  let q = RUN + "&" + query;
  if (script !== undefined) {
    const name = "s" + ++scripts + ".txt";
    fs.writeFileSync(path.join(webDir, "phone-test", name), script);
    q += "&script=phone-test/" + name;
  }
  return base + "?" + q;
}

async function open(page, query, script) {
  const w = watch(page);
  await page.goto(url(query, script));
  return w;
}

const shown = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return e ? getComputedStyle(e).display !== "none" : false;
}, id);
const textOf = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);

// The save's entries in IndexedDB: {path: bytes (-1 for a folder)}.
const storedEntries = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const req = indexedDB.open("/libsdl");
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const db = req.result, out = {};
    const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) { db.close(); resolve(out); return; }
      out[c.key] = c.value && c.value.contents ? c.value.contents.length : -1;
      c.continue();
    };
  };
}));

const samePrefs = (before, after) => Object.keys(before).every(
  (k) => after[k] && JSON.stringify(after[k]) === JSON.stringify(before[k]));

async function twoTabs() {
  const ctx = await browser();
  const a = await ctx.newPage();
  const wa = await open(a, "locale=en", OPENING + "dump a.json\nwait 600\nquit\n");
  check(await wa.until(/^DUMP a\.json /), "two tabs: the first tab plays");
  const b = await ctx.newPage();
  const wb = await open(b, "locale=en", "wait 0.5\ndump b.json\nquit\n");
  await b.waitForSelector("#elsewhere.shown", { timeout: 60000 }).catch(() => {});
  check(await shown(b, "elsewhere"), "two tabs: the second tab says the game is open elsewhere");
  check(await textOf(b, "elsewhereText") === TEXTS.en.elsewhere && await textOf(b, "elsewhereButton") === TEXTS.en.playHere,
        "two tabs: in the player's language, with a Play here button");
  check(!wb.lines.some((l) => /\] save: \//.test(l.text)), "two tabs: and the second tab's game has not started");
  await b.click("#elsewhereButton");
  const status = await wb.exitStatus();
  check(status === 0, `two tabs: after Play here the second tab plays (exit ${status})`);
  check(await wa.until(/the game goes on in another tab$/, 30), "two tabs: the first tab saved and stopped");
  check(await shown(a, "stopped") && await textOf(a, "stoppedText") === TEXTS.en.stopped,
        "two tabs: and says the game is played in another tab");
  const before = wa.dump("a.json"), after = wb.dump("b.json");
  check(before && after && samePrefs(before.prefs, after.prefs),
        "two tabs: the second tab has everything the first had saved");
  check(!wa.lines.some((l) => /^EXIT/.test(l.text)), "two tabs: the first tab's game runs no further");
  await ctx.close();
}

async function reloadInASave() {
  const ctx = await browser();
  const page = ctx.pages()[0] || (await ctx.newPage());
  let w = await open(page, "locale=en", OPENING + "dump r1.json\nwait 600\nquit\n");
  await w.until(/^DUMP r1\.json /);
  // The agreement to the terms is saved within a second; then, while the save is being
  // stored once more, the page goes away.
  await page.waitForTimeout(2500);
  await page.evaluate(() => { Module.shelfshotPersist(); });
  w = await open(page, "locale=en", "wait 0.5\ndump r2.json\nquit\n");
  const status = await w.exitStatus();
  const r2 = w.dump("r2.json");
  check(status === 0 && w.errors().length === 0, `reload in a save: the next page starts cleanly (${w.errors().slice(0, 3)})`);
  const entries = await storedEntries(page);
  const names = Object.keys(entries);
  const save = names.find((n) => n.endsWith("/prefs.sqlite3"));
  check(save && entries[save] > 4096, `reload in a save: the save's main file holds it (${save}: ${entries[save]} bytes)`);
  check(!names.some((n) => /-wal$|-shm$|-journal$|\.unclean-/.test(n)), `reload in a save: no log or copy beside it (${names})`);
  check(r2 && r2.prefs.IsCheckTerms, "reload in a save: the terms' agreement survived");
  const total = (e) => Object.values(e).reduce((sum, n) => sum + Math.max(0, n), 0);
  const sizes = [total(entries)];
  for (let i = 0; i < 4; i++) {
    w = await open(page, "locale=en", "wait 0.3\nquit\n");
    await w.exitStatus();
    sizes.push(total(await storedEntries(page)));
  }
  check(sizes.every((s) => s === sizes[0]), `reload in a save: the stored save does not grow over loads (${sizes})`);
  return { ctx, page, prefs: r2 ? r2.prefs : {} };
}

async function damagedEntry(ctx, page, prefs) {
  // A page of the records table overwritten, and an entry that is no file at all, while no
  // game runs on the origin (one would store its own whole save over them).
  await page.goto(base + "phone-test/blank.html");
  const damaged = await page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open("/libsdl");
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction("FILE_DATA", "readwrite"), store = tx.objectStore("FILE_DATA");
      const all = store.getAllKeys();
      all.onsuccess = () => {
        const key = all.result.find((k) => k.endsWith("/prefs.sqlite3"));
        const get = store.get(key);
        get.onsuccess = () => {
          const entry = get.result, bytes = entry.contents, pages = bytes.length / 4096;
          bytes.fill(0x5a, 4096 * (pages - 1), 4096 * pages);  // the last page: records
          entry.timestamp = new Date();
          store.put(entry, key);
          store.put({ timestamp: new Date(), mode: 33206, contents: "not bytes" }, key.replace(/prefs\.sqlite3$/, "stray.json"));
          tx.oncomplete = () => { db.close(); resolve({ key, pages }); };
        };
      };
    };
  }));
  for (const locale of ["en", "ja"]) {
    const w = await open(page, "locale=" + locale, "wait 0.5\ndump d.json\nwait 1\nquit\n");
    const status = await w.exitStatus();
    const d = w.dump("d.json");
    if (locale === "en") {
      check(status === 0, `damaged entry: the game starts (exit ${status}; the file had ${damaged.pages} pages)`);
      check(await shown(page, "saveNotice"), "damaged entry: the player is told");
      check(d && samePrefs(prefs, d.prefs), "damaged entry: every key of the save is kept");
      check(w.errors().some((e) => /stray\.json is damaged/.test(e)), "damaged entry: the stray entry is reported");
      const names = Object.keys(await storedEntries(page));
      check(names.filter((n) => /\.damaged-/.test(n)).length === 1, `damaged entry: one copy kept aside (${names})`);
    } else {
      check(!(await shown(page, "saveNotice")), "damaged entry: the next start is whole again, with no notice");
    }
    check(await textOf(page, "saveNoticeText") === TEXTS[locale].saveDamaged, `damaged entry: the notice in ${locale}`);
  }
  await ctx.close();
}

async function notificationPrompt() {
  for (const answer of ["Allow", "Deny"]) {
    const ctx = await browser();
    await ctx.addInitScript(() => {
      if (!window.Notification) return;
      const ask = Notification.requestPermission.bind(Notification);
      Notification.requestPermission = function () {
        console.log("BROWSER PERMISSION ASKED");
        return ask.apply(null, arguments);
      };
    });
    const page = ctx.pages()[0] || (await ctx.newPage());
    const w = await open(page, "locale=en", `wait 0.5\ntap PermissionDialog${answer}Button\nwait 0.5\ntap PushAgreeButton\nwait 0.3\ntap PushHelpPanelCloseButton\nwait 0.5\ndump n.json\nwait 4\nquit\n`);
    await w.until(/^DUMP n\.json /);
    for (let i = 0; i < 4; i++) {
      await page.mouse.click(300 + 100 * i, 300);  // the player's own clicks, real ones
      await page.waitForTimeout(200);
    }
    await w.exitStatus();
    const asked = w.lines.filter((l) => l.text === "BROWSER PERMISSION ASKED").length;
    const permission = await page.evaluate(() => Notification.permission);
    check(answer === "Allow" ? asked === 1 || permission !== "default" : asked === 0,
          `notification prompt after "${answer}": the browser asked ${asked} time(s) (permission ${permission})`);
    await ctx.close();
  }
}

async function badOptions() {
  const ctx = await browser();
  const page = ctx.pages()[0] || (await ctx.newPage());
  for (const [query, expected] of Object.entries(native)) {
    for (const locale of ["en", "ja"]) {
      const w = watch(page);
      await page.goto(base + "?locale=" + locale + "&" + query);
      const status = await w.exitStatus(120);
      check(status === expected.status, `bad option ${query}: EXIT ${status}, as the desktop's ${expected.status}`);
      check(await shown(page, "badStart") && await textOf(page, "badStartText") === TEXTS[locale].badStart,
            `bad option ${query}: the page says so in ${locale}`);
      const detail = await textOf(page, "badStartDetail");
      check(detail === expected.message, `bad option ${query}: and what was wrong: "${detail}" ("${expected.message}")`);
    }
  }
  await ctx.close();
}

async function portrait() {
  for (const locale of ["en", "ja"]) {
    const ctx = await browser({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const page = ctx.pages()[0] || (await ctx.newPage());
    const w = await open(page, "locale=" + locale, "wait 0.5\ndump p.json\nwait 3\ndump l.json\nquit\n");
    await w.until(/^DUMP p\.json /);
    check(await shown(page, "turnPhone") && await textOf(page, "turnPhoneText") === TEXTS[locale].turnPhone,
          `portrait (${locale}): the page asks to turn the phone`);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
    check(!(await shown(page, "turnPhone")), `portrait (${locale}): the screen goes as soon as the phone is turned`);
    await page.waitForFunction(() => document.getElementById("canvas").width === 844 * 3, null, { timeout: 10000 }).catch(() => {});
    const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    check(canvas[0] === 844 * 3 && canvas[1] === 390 * 3, `landscape (${locale}): the canvas is sharp at ratio 3 (${canvas})`);
    const status = await w.exitStatus();
    check(status === 0 && w.errors().length === 0, `landscape (${locale}): the game runs on (exit ${status}, ${w.errors().slice(0, 3)})`);
    await ctx.close();
  }
}

// The server's requests since `from` (a line count), as [method, path, status, bytes].
const requests = (from = 0) => (fs.existsSync(serverLog) ? fs.readFileSync(serverLog, "utf8").split("\n").filter(Boolean) : [])
  .slice(from).map((l) => l.split(" "));

// From the address to the game's first frame drawn (its loading screen gone, two frames on), ms.
async function firstFrame(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun &&
                             document.getElementById("loading").style.display === "none", null, { timeout: 300000 });
  return page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(performance.now())))));
}

async function secondVisit() {
  const ctx = await browser();
  const page = ctx.pages()[0] || (await ctx.newPage());
  // A phone on a fair connection: 10 Mbit/s both ways, 40 ms each way. Set on a page of the
  // origin already, as a navigation to another site may move the page to another process,
  // which would not have it.
  await page.goto(base + "phone-test/blank.html");
  const cdp = await ctx.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40, downloadThroughput: 1.25e6, uploadThroughput: 1.25e6 });
  const address = base + "?" + RUN + "&locale=en&frames=240";
  const mark1 = requests().length;
  let w = watch(page);
  const first = await firstFrame(page, address);
  check(await w.exitStatus() === 0, "second visit: the first visit plays");
  const played = await page.evaluate(() => Module.shelfshotAudioFrames || 0);
  check(played > 0 && w.lines.some((l) => /output on the page's AudioWorklet/.test(l.text)) &&
        !w.lines.some((l) => /ScriptProcessorNode/.test(l.text)),
        `sound: through the page's AudioWorklet, ${played} frames rendered for it, no ScriptProcessorNode`);
  const kept = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    for (let i = 0; i < 600; i++) {  // the worker stores the files after the page has them
      const names = await caches.keys();
      const cache = names.length ? await caches.open(names[0]) : null;
      const n = cache ? (await cache.keys()).length : 0;
      if (n >= 7) return n;
      await new Promise((r) => setTimeout(r, 100));
    }
    return 0;
  });
  check(kept >= 7, `second visit: the game's files are kept (${kept})`);
  const firstBytes = requests(mark1).reduce((s, r) => s + Number(r[3]), 0);
  const manifest = await page.evaluate(() => fetch("manifest.webmanifest").then((r) => r.json()));
  check(manifest.icons.length >= 2 && manifest.display === "fullscreen", "second visit: the page is installable (manifest with icons)");

  const mark2 = requests().length;
  w = watch(page);
  const second = await firstFrame(page, address);
  check(await w.exitStatus() === 0, "second visit: the game starts again");
  const again = requests(mark2);
  const secondBytes = again.reduce((s, r) => s + Number(r[3]), 0);
  const clock = (r) => /^\/(\?shelfshot-time=\d+)?$/.test(r[1]);
  const others = again.filter((r) => !clock(r) && !(r[1] === "/sw.js" && r[2] === "304"));
  check(others.length === 0, `second visit: nothing fetched but the clock's request (${again.map((r) => r.slice(0, 3).join(" "))})`);

  // The network cut: the origin's server is gone.
  server.kill();
  await new Promise((r) => server.once("exit", r));
  w = watch(page);
  await page.goto(address).catch(() => {});
  const status = await w.exitStatus();
  check(status === 0, `second visit without network: the game starts and plays (exit ${status})`);
  const clockSays = w.lines.filter((l) => /realtime clock|time URL/.test(l.text)).map((l) => l.text);
  check(clockSays.some((t) => /fail|disconnect|cannot|error/i.test(t)) && !clockSays.some((t) => /synchronised with/.test(t)),
        `second visit without network: the clock finds no server (${clockSays.slice(0, 2)})`);
  console.log(`web_phone first_frame_ms=${first.toFixed(0)} first_visit_bytes=${firstBytes} ` +
              `second_frame_ms=${second.toFixed(0)} second_visit_bytes=${secondBytes} second_visit_requests=${again.length}`);
  await ctx.close();
}

fs.mkdirSync(path.join(webDir, "phone-test"), { recursive: true });
fs.writeFileSync(path.join(webDir, "phone-test", "blank.html"), "<!doctype html><title>blank</title>\n");
const only = process.env.SHELF_PHONE_ONLY ? process.env.SHELF_PHONE_ONLY.split(",") : null;
const want = (name) => !only || only.includes(name);
try {
  if (want("bad")) await badOptions();
  if (want("notify")) await notificationPrompt();
  if (want("portrait")) await portrait();
  if (want("tabs")) await twoTabs();
  if (want("save")) {
    const { ctx, page, prefs } = await reloadInASave();
    await damagedEntry(ctx, page, prefs);
  }
  if (want("visit")) await secondVisit();  // last: it stops the server
} finally {
  fs.rmSync(path.join(webDir, "phone-test"), { recursive: true, force: true });
  server.kill();
}
console.log(failures ? `web_phone: ${failures} check(s) failed` : "web_phone: all checks passed");
process.exit(failures ? 1 : 0);
