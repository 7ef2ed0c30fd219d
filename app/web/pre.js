// The page's side of gearward: the save's storage and the run's end.
(function () {
  'use strict';
  var storageLoaded = false;
  var syncing = false;
  var syncAgain = false;

  // The save folder lives in IndexedDB: loaded before the game starts, stored after each write.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('gearward-save');
    FS.syncfs(true, function (error) {
      if (error) {
        // Storing the empty folder would write over a save that could not be read.
        console.error('gearward: cannot load the save from the browser storage (' + error +
                      '); progress is kept in this page only');
      } else {
        storageLoaded = true;
      }
      removeRunDependency('gearward-save');
    });
  });

  // One store at a time; writes during it are stored by the next one, which copies the folder as it is then.
  Module.gwPersist = function () {
    if (!storageLoaded) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('gearward: Save failed: cannot store the save in the browser storage: ' + error);
      if (syncAgain) {
        syncAgain = false;
        Module.gwPersist();
      } else if (!error) {
        Module.gwStored = (Module.gwStored || 0) + 1;
      }
    });
  };

  Module.gwEnded = function (status, message) {
    Module.gwStatus = status;
    if (message) {
      var box = document.getElementById('message');
      if (box) {
        box.textContent = message;
        box.hidden = false;
      }
    }
  };
})();
