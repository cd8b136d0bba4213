// Sets up the module before the game's script runs: the canvas, the command line (the page's
// ?args=... adds to it), the saved-progress folder on IndexedDB, the copy back to IndexedDB
// whenever the game commits a change, and the navigation (Recast and Detour).
"use strict";
(function () {
  const saveDir = "/save";
  const status = document.getElementById("status");
  const lines = (window.wbLines = []);
  window.wbSaves = 0;  // copies of the save folder that reached IndexedDB
  const extra = new URLSearchParams(location.search).get("args");
  let syncing = false;
  let again = false;
  // Recast and Detour's WebAssembly build and the bridge the game's navigation calls, fetched
  // while the game's own script and data load; the game starts once they are ready.
  // (A build without them, -DWB_DETOUR=OFF, has no such files and needs none.)
  const navigation = Promise.all([import("./recast-navigation.wasm.js"), import("./recast-bridge.js")])
    .then(([recast, bridge]) => recast.default().then((R) => bridge.makeNavBridge(R)))
    .catch(function (err) {
      keep("wavebreaker page: no navigation module: " + err);
      return null;
    });

  function keep(text) {
    lines.push(text);
    console.log(text);
  }

  function persist() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) keep("wavebreaker page: could not save to IndexedDB: " + err);
      else window.wbSaves++;
      if (again) {
        again = false;
        persist();
      }
    });
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: ["--data-dir", saveDir].concat(extra ? extra.split(/\s+/).filter(Boolean) : []),
    print: keep,
    printErr: keep,
    wbFilesChanged: persist,
    preRun: [function () {
      // The store must be read back from IndexedDB before the game opens it.
      FS.mkdir(saveDir);
      FS.mount(IDBFS, {}, saveDir);
      Module.addRunDependency("wb-save");
      FS.syncfs(true, function (err) {
        if (err) keep("wavebreaker page: could not read IndexedDB: " + err);
        Module.removeRunDependency("wb-save");
      });
      Module.addRunDependency("wb-navigation");
      navigation.then(function (nav) {
        if (nav) Module.wbNav = nav;
        Module.removeRunDependency("wb-navigation");
      });
    }],
    onRuntimeInitialized: function () {
      status.remove();
      window.wbStarted = true;
    },
    setStatus: function (text) {
      if (status.isConnected) status.textContent = text || "Loading…";
    },
  };
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && window.FS) persist();
  });
})();
