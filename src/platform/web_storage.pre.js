// The player's folder in the browser's storage (linked before the web page's
// program with --pre-js, after web_page.pre.js): IndexedDB behind the folder
// (Emscripten's IDBFS), loaded once before the first tick, written back after
// every save. Where the browser keeps no storage (private windows, quota, a
// blocked site) one line says so and the folder lives in memory for this visit.
ZandrokWeb.storage = {
  folder: null,
  stored: false,   // the folder is backed by the browser's storage
  syncing: false,  // a write-back is under way
  again: false,    // another save came meanwhile: write back once more after it
  warned: false,

  // Mounts the browser's storage at dir, loads it and then calls ready().
  open: function (dir, ready) {
    var self = this;
    self.folder = dir;
    Module['playerDir'] = dir;
    try {
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      self.unavailable(e);
      ready();
      return;
    }
    FS.syncfs(true, function (error) {
      if (error) {
        self.unavailable(error);
      } else {
        self.stored = true;
      }
      ready();
    });
  },

  unavailable: function (error) {
    if (this.warned) return;
    this.warned = true;
    this.stored = false;
    var why = error && (error.message || error.name || error.errno) || String(error);
    err('zandrok: the browser keeps no files for this page (' + why +
        '); highscores and settings last until it is closed');
  },

  // Writes the folder back to the browser's storage (after every save). The
  // file just saved goes first, in a transaction begun and committed before
  // this returns: a tab closed right after a name entry keeps the name (a
  // whole write-back first reads what the storage holds, and a tab closed
  // meanwhile would lose it). The whole write-back then follows, one at a
  // time; saves meanwhile are taken along by one more.
  persist: function (path) {
    var self = this;
    if (!self.stored) return;
    if (path) self.storeNow(path);
    // The page hears of every save (it asks the browser to keep its storage).
    if (path && Module['onPlayerFileSaved']) Module['onPlayerFileSaved'](path);
    if (self.syncing) {
      self.again = true;
      return;
    }
    self.syncing = true;
    FS.syncfs(false, function (error) {
      self.syncing = false;
      if (error) {
        self.unavailable(error);
        return;
      }
      if (self.again) {
        self.again = false;
        self.persist();
      }
    });
  },

  // One file into the folder's database as Emscripten's IDBFS keeps it (its
  // path the key), so that the whole write-back after it finds it up to date.
  storeNow: function (path) {
    var mount = this.folder.replace(/\/$/, '');
    var db = IDBFS.dbs[mount];
    if (!db || path.indexOf(mount + '/') !== 0) return;
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      IDBFS.loadLocalEntry(path, function (error, entry) {
        if (!error) store.put(entry, path);
      });
      if (transaction.commit) transaction.commit();
    } catch (e) {
      // The whole write-back that follows tries again and says what fails.
    }
  }
};
