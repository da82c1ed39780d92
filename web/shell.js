// The page side of the browser build, run before the game starts: the command line from the
// address's query, a script fetched from the page's own origin, the save folder on IndexedDB
// loaded before main(), the save copied back after every commit, the log on the console, and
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

  // SDL keeps the save under /libsdl (its per-user folder); that folder lives in IndexedDB.
  // One copy at a time: a save made while one runs is copied right after it. A copy reads the
  // list of files first and their contents a moment later; a file SQLite removed in between
  // (a finished journal) fails that copy, so it is made once more before it counts as an error.
  var persisting = false, again = false, failed = 0, idle = [];
  Module.shelfshotPersist = function () {
    if (persisting) { again = true; return; }
    persisting = true;
    FS.syncfs(false, function (err) {
      persisting = false;
      failed = err ? failed + 1 : 0;
      if (failed === 1) again = true;
      else if (err) console.error("[error] save: could not store the save in the browser: " + err);
      if (again) { again = false; Module.shelfshotPersist(); return; }
      idle.splice(0).forEach(function (f) { f(); });
    });
  };
  Module.shelfshotWhenPersisted = function (f) {
    if (persisting) idle.push(f); else f();
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/libsdl");
    FS.mount(IDBFS, {}, "/libsdl");
    addRunDependency("shelfshot-save");
    FS.syncfs(true, function (err) {
      if (err) console.error("[error] save: could not read the save from the browser: " + err);
      removeRunDependency("shelfshot-save");
    });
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

  var askedOrientation = false;
  function resumeAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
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
