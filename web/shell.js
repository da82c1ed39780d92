// The page side of the browser build, run before the game starts: the command line from the
// address's query, a script fetched from the page's own origin, one tab at a time owning the
// save, the save folder on IndexedDB loaded before main(), the save copied back after every
// commit and when the page is hidden or closed, the page's screens, the log on the console, and
// the sound (and, where asked for, the device's orientation) started on the first touch or
// click, as browsers require.
(function () {
  var params = new URLSearchParams(location.search);
  var args = [];
  var scriptUrl = null;
  params.forEach(function (value, key) {
    if (key === "script") {
      scriptUrl = value;
      return;
    }
    args.push("--" + key);
    if (value !== "") args.push(value);
  });

  // Only a script from this page's own origin runs: a link cannot point the game at another.
  if (scriptUrl !== null) {
    var url = new URL(scriptUrl, document.baseURI);
    if (url.origin !== location.origin) {
      console.error("shelfshot: refusing a script from another origin: " + url.origin);
      scriptUrl = null;
    } else {
      var name = "/run/" + (url.pathname.split("/").pop() || "script.txt");
      args.push("--script", name);
      scriptUrl = { url: url.href, name: name };
    }
  }
  Module.arguments = args;

  // Log lines arrive as "[level] text" on stderr.
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) {
    if (text.indexOf("[error]") === 0 || text.indexOf("[critical]") === 0) console.error(text);
    else if (text.indexOf("[warning]") === 0) console.warn(text);
    else console.log(text);
  };

  function screen(id, shown) { document.getElementById(id).classList.toggle("shown", shown); }

  // A bad option: what was wrong, on the page, in the page's language (the detail is the
  // game's own words, as on the desktop's stderr).
  Module.shelfshotStartFailed = function (message) {
    document.getElementById("loading").style.display = "none";
    document.getElementById("badStartDetail").textContent = message;
    screen("badStart", true);
  };
  Module.shelfshotSaveDamaged = function (what) {
    console.warn("[warning] save: the stored save was damaged: " + what);
    screen("saveNotice", true);
  };
  document.getElementById("saveNoticeButton").addEventListener("click", function () { screen("saveNotice", false); });

  // SDL keeps the save under /libsdl (its per-user folder); that folder lives in IndexedDB.
  // One copy at a time: a save made while one runs is copied right after it. A copy reads the
  // list of files first and their contents a moment later; a file SQLite removed in between
  // (a finished journal) fails that copy, so it is made once more before it counts as an error.
  var persisting = false, again = false, failed = 0, idle = [], stopped = false;
  // Copies kept aside beside the save stay few: a write-ahead log copied aside by an earlier
  // version is gone once a save follows (it was replayed), and of damaged saves moved aside
  // only the newest two stay.
  function pruneSideCopies() {
    var damaged = {};
    (function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === "." || name === "..") return;
        var path = dir + "/" + name;
        if (FS.isDir(FS.stat(path).mode)) { walk(path); return; }
        if (name.indexOf(".unclean-") >= 0) { FS.unlink(path); return; }
        var m = /^(.*\.damaged-[0-9TZ-]+?)(-wal|-shm)?$/.exec(name);
        if (m) (damaged[dir] = damaged[dir] || []).push({ stem: m[1], path: path });
      });
    })("/libsdl");
    Object.keys(damaged).forEach(function (dir) {
      var stems = Array.from(new Set(damaged[dir].map(function (d) { return d.stem; }))).sort();
      var keep = stems.slice(-2);
      damaged[dir].forEach(function (d) { if (keep.indexOf(d.stem) < 0) FS.unlink(d.path); });
    });
  }
  // Once another tab owns the save, this one stores nothing new; a copy already asked for
  // before that (the last save, handed over) still runs to its end.
  Module.shelfshotPersist = function () { if (!stopped) persistNow(); };
  function persistNow() {
    if (persisting) { again = true; return; }
    persisting = true;
    try { pruneSideCopies(); } catch (e) { console.warn("[warning] save: " + e); }
    FS.syncfs(false, function (err) {
      persisting = false;
      failed = err ? failed + 1 : 0;
      if (failed === 1) again = true;
      else if (err) console.error("[error] save: could not store the save in the browser: " + err);
      if (again) { again = false; persistNow(); return; }
      idle.splice(0).forEach(function (f) { f(); });
    });
  }
  Module.shelfshotWhenPersisted = function (f) {
    if (persisting) idle.push(f); else f();
  };

  // A page being hidden, closed or reloaded is a normal exit: what waits is saved and stored.
  function flush() {
    if (!stopped && typeof Module._shelfshot_flush === "function" && runtimeInitialized) Module._shelfshot_flush();
  }
  document.addEventListener("visibilitychange", function () { if (document.visibilityState === "hidden") flush(); });
  window.addEventListener("pagehide", flush);

  // Loading the stored save: an entry that cannot be made into a file (damaged in the store)
  // is skipped and reported, and every other entry still loads.
  var damagedEntries = [];
  function loadEntriesOneByOne() {
    var storeEntry = IDBFS.storeLocalEntry;
    IDBFS.storeLocalEntry = function (path, entry, callback) {
      var whole = entry && typeof entry.mode === "number" &&
                  (FS.isDir(entry.mode) || (FS.isFile(entry.mode) && ArrayBuffer.isView(entry.contents)));
      if (!whole) {
        damagedEntries.push(path);
        console.error("[error] save: the stored entry " + path + " is damaged; skipped");
        callback(null);
        return;
      }
      storeEntry(path, entry, function (err) {
        if (err) {
          damagedEntries.push(path);
          console.error("[error] save: the stored entry " + path + " cannot be loaded (" + err + "); skipped");
        }
        callback(null);
      });
    };
  }
  function loadSave(done) {
    loadEntriesOneByOne();  // the library exists once the game's code runs
    FS.syncfs(true, function (err) {
      if (err) console.error("[error] save: could not read the save from the browser: " + err);
      if (damagedEntries.length) Module.shelfshotSaveDamaged(damagedEntries.join(", "));
      done();
    });
  }

  // One owner of the save: the tab that holds the lock plays; another one says the game is
  // open elsewhere and, on "Play here", asks the owner to save and stop, then takes the lock
  // once the owner's save is in IndexedDB and loads that save.
  var lockName = "shelfshot-save:" + location.pathname;
  var channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(lockName) : null;
  var releaseLock = null;
  function holdLock(lock) {
    if (!lock) return null;
    return new Promise(function (resolve) { releaseLock = resolve; });
  }
  function whenOwner(start) {
    if (!navigator.locks) { start(); return; }
    var takeOver = function () {
      screen("elsewhere", false);
      navigator.locks.request(lockName, function (lock) { start(); return holdLock(lock); });
      if (channel) channel.postMessage({ type: "take-over" });
    };
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) { start(); return holdLock(lock); }
      // The page just reloaded may still be letting go; a tab really playing keeps it.
      navigator.locks.request(lockName, { signal: AbortSignal.timeout(3000) }, function (later) {
        start();
        return holdLock(later);
      }).catch(function () {
        if (sessionStorage.getItem("shelfshot-take-over")) { sessionStorage.removeItem("shelfshot-take-over"); takeOver(); return; }
        document.getElementById("loading").style.display = "none";
        console.log("[info] the game is open in another tab");
        screen("elsewhere", true);
      });
    });
    document.getElementById("elsewhereButton").addEventListener("click", function () {
      document.getElementById("loading").style.display = "block";
      takeOver();
    });
  }
  if (channel) {
    channel.onmessage = function (e) {
      if (!e.data || e.data.type !== "take-over" || !releaseLock || stopped) return;
      if (runtimeInitialized && typeof Module._shelfshot_stop === "function") Module._shelfshot_stop();
      stopped = true;  // no save after this one: the other tab owns it now
      if (audio) audio.context.suspend();
      Module.shelfshotWhenPersisted(function () {
        console.log("[info] the game goes on in another tab");
        screen("stopped", true);
        releaseLock();
        releaseLock = null;
      });
    };
  }
  document.getElementById("stoppedButton").addEventListener("click", function () {
    sessionStorage.setItem("shelfshot-take-over", "1");
    location.reload();
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/libsdl");
    FS.mount(IDBFS, {}, "/libsdl");
    addRunDependency("shelfshot-save");
    whenOwner(function () { loadSave(function () { removeRunDependency("shelfshot-save"); }); });
    if (scriptUrl) {
      FS.mkdir("/run");
      addRunDependency("shelfshot-script");
      fetch(scriptUrl.url, { cache: "no-store" }).then(function (r) {
        if (!r.ok) throw new Error("HTTP status " + r.status);
        return r.text();
      }).then(function (text) {
        FS.writeFile(scriptUrl.name, text);
      }).catch(function (e) {
        console.error("[error] script " + scriptUrl.url + ": " + e.message);
      }).finally(function () {
        removeRunDependency("shelfshot-script");
      });
    }
  });

  // The sound: an AudioWorklet that keeps about 85 ms queued and asks the game for more as it
  // plays; the game renders its mixer for each ask (engine/audio/AudioDeviceWeb.cpp). It runs
  // here, in the page, from a Blob, so it needs no file of its own.
  var WORKLET = [
    "const AHEAD = 4096;",
    "class ShelfshotOutput extends AudioWorkletProcessor {",
    "  constructor() {",
    "    super(); this.queue = []; this.offset = 0; this.queued = 0; this.asked = 0;",
    "    this.port.onmessage = (e) => { const n = e.data.length / 2; this.queue.push(e.data); this.queued += n; this.asked -= n; };",
    "  }",
    "  process(inputs, outputs) {",
    "    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];",
    "    for (let i = 0; i < left.length; i++) {",
    "      const chunk = this.queue[0];",
    "      if (!chunk) { left[i] = right[i] = 0; continue; }",  // nothing came in time: silence
    "      left[i] = chunk[this.offset]; right[i] = chunk[this.offset + 1]; this.offset += 2; this.queued--;",
    "      if (this.offset >= chunk.length) { this.queue.shift(); this.offset = 0; }",
    "    }",
    "    const want = AHEAD - this.queued - this.asked;",
    "    if (want >= 512) { this.asked += want; this.port.postMessage(want); }",
    "    return true;",
    "  }",
    "}",
    "registerProcessor('shelfshot-output', ShelfshotOutput);",
  ].join("\n");
  var audio = null;
  Module.shelfshotAudioOpen = function (mixer, rate) {
    if (typeof AudioWorkletNode !== "function" || typeof AudioContext !== "function") return 0;
    var context = new AudioContext({ sampleRate: rate, latencyHint: "interactive" });
    if (!context.audioWorklet) { context.close(); return 0; }
    audio = { context: context, mixer: mixer, node: null };
    var code = URL.createObjectURL(new Blob([WORKLET], { type: "text/javascript" }));
    context.audioWorklet.addModule(code).then(function () {
      if (!audio || audio.context !== context) return;
      var node = new AudioWorkletNode(context, "shelfshot-output", { numberOfInputs: 0, outputChannelCount: [2] });
      node.port.onmessage = function (e) {
        if (stopped || !runtimeInitialized || !audio || audio.node !== node) return;
        var frames = Math.min(e.data, 8192);
        var at = Module._shelfshot_audio_render(audio.mixer, frames) >> 2;
        var samples = HEAPF32.slice(at, at + frames * 2);
        node.port.postMessage(samples, [samples.buffer]);
        Module.shelfshotAudioFrames = (Module.shelfshotAudioFrames || 0) + frames;
      };
      node.connect(context.destination);
      audio.node = node;
    }).catch(function (e) {
      console.warn("[warning] audio: the page's AudioWorklet cannot start (" + e.message + "); playing silently");
    });
    return 1;
  };
  Module.shelfshotAudioClose = function () {
    if (!audio) return;
    if (audio.node) audio.node.disconnect();
    audio.context.close();
    audio = null;
  };

  var askedOrientation = false;
  function resumeAudio() {
    if (audio && audio.context.state === "suspended") audio.context.resume();
    // Some phones (iOS) give the device's orientation only after asking, on a touch.
    if (!askedOrientation && typeof DeviceOrientationEvent !== "undefined" &&
        typeof DeviceOrientationEvent.requestPermission === "function") {
      askedOrientation = true;
      DeviceOrientationEvent.requestPermission().catch(function () {});
    }
  }
  ["pointerdown", "touchend", "keydown"].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true });
  });
})();
