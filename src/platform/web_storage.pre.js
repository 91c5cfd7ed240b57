// The player's folder in the browser's storage (linked before the web page's
// program with --pre-js, after web_page.pre.js). The folder is a folder of
// the page's own file system (Emscripten's IDBFS, which is MEMFS); behind it
// IndexedDB holds one record per file, by its path, as IDBFS keeps them. All
// of it is loaded once, before the first tick.
//
// After that the page stores only the file the game has just saved, never
// the whole folder. (A write-back of the whole folder deletes every stored
// file the tab does not hold and puts back its own older copies of the
// others: a tab left open undid what another tab had saved.) Files the game
// writes bit by bit in a subfolder (a session's recording in runs/ as it
// goes, the index of kept runs) are stored a second after their last write
// and when the page is hidden; a file the game removes (a pruned run, a run
// that left the outbox, a used seed token) is deleted from the storage too
// (only a file this tab's game removed, never the whole folder's others). A
// file's folders are stored with it, since the load makes a folder before
// the files in it.
// Each store is one transaction on the file's record that reads it and then
// writes this tab's file; IndexedDB runs such transactions on one store one
// at a time, across tabs too. Where the read shows that another tab has
// stored the file since this tab read it, that copy comes into the folder,
// the game makes its save once more over it (zandrok_save_again: a highscore
// entry goes into the other tab's table, a setting this tab changed into the
// other tab's settings), and the result is stored right after. A tab that
// stored a file tells the others (a BroadcastChannel), so that what they
// show, and the saves they make, start from it.
//
// A store that fails (no room left on the disk, the site's quota) costs one
// line in the console and on the page (Module.onStorageNotice) and the game
// plays on; the file is stored again with the next save and when the page is
// hidden or left. Where the browser keeps no storage at all (a blocked site)
// or forgets it when the window closes (a private window, where the browser
// lets that be seen), one line says so at the start.
ZandrokWeb.storage = {
  folder: null,  // the player's folder in the page's file system
  db: null,      // its database, once the folder is loaded from it
  known: {},     // path -> the bytes this tab last read from or wrote to the database
  waiting: {},   // path -> true while the file's latest save has not reached the database
  busy: {},      // path -> true while a store of it runs, 'again' when one more must follow
  said: null,    // the trouble said last (null once a store succeeded): each is said once
  stores: 0,     // stores completed in this visit (for tests)
  channel: null,
  written: {},   // path -> true for a file of a subfolder written since it was last stored
  timer: null,   // the store of the written files, a second after the last write
  pending: 0,    // transactions of written files under way

  // Mounts the folder dir, loads it from the database and then calls ready().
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
        self.db = IDBFS.dbs[dir.replace(/\/$/, '')] || null;
        self.loaded(dir);
      }
      ready();
    });
  },

  // After the first load: what this tab read, the other tabs' news, the
  // flush when the page goes, and whether the browser forgets it all.
  loaded: function (dir) {
    var self = this;
    FS.readdir(dir).forEach(function (name) {
      var path = dir.replace(/\/?$/, '/') + name;
      if (FS.isFile(FS.stat(path).mode)) self.known[path] = FS.readFile(path);
    });
    self.watch();
    if (typeof BroadcastChannel == 'function') {
      self.channel = new BroadcastChannel('zandrok-player-files');
      self.channel.onmessage = function (event) { self.refresh(String(event.data)); };
    }
    var flush = function () { self.flush(); };
    window.addEventListener('pagehide', flush);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') flush();
    });
    // A private window's storage lasts as long as the window. Firefox and
    // Safari refuse a private window the origin's file system, which tells
    // it; Chromium makes its private windows look like any other on purpose.
    if (navigator.storage && navigator.storage.getDirectory) {
      navigator.storage.getDirectory().then(null, function (e) {
        if (e && (e.name === 'SecurityError' || e.name === 'UnknownError'))
          self.tell('this is a private window: the browser forgets highscores and settings when it closes');
      });
    }
  },

  unavailable: function (error) {
    this.db = null;
    this.tell('the browser keeps no files for this page (' + this.why(error) +
              '); highscores and settings last until it is closed');
  },

  // One line in the console and on the page.
  tell: function (text) {
    err('zandrok: ' + text);
    if (Module['onStorageNotice']) Module['onStorageNotice'](text);
  },

  // An error's name (QuotaExceededError), else its message.
  why: function (error) {
    if (!error) return String(error);
    return (error.name && error.name !== 'Error' ? error.name : error.message || error.errno) || String(error);
  },

  // The game saved the file at path (platform/web_page.cpp).
  save: function (path) {
    this.waiting[path] = true;
    this.store(path);
  },

  // Stores every file whose latest save has not reached the database.
  flush: function () {
    for (var path in this.waiting) this.store(path);
    this.keepWritten();
  },

  // Whether every save has reached the database (for tests).
  settled: function () {
    return Object.keys(this.waiting).length === 0 && Object.keys(this.busy).length === 0 &&
      Object.keys(this.written).length === 0 && !this.pending;
  },

  // The part of path inside the player's folder, or null outside it.
  inside: function (path) {
    var top = this.folder.replace(/\/?$/, '/');
    return typeof path === 'string' && path.indexOf(top) === 0 ? path.substring(top.length) : null;
  },

  // Hears of the page's file system's writes and removes in the folder.
  // Writes at its top are the game's whole saves (save, above), and their
  // temporary files, which are renamed before the store would run.
  watch: function () {
    var self = this;
    var write = FS.write;
    var unlink = FS.unlink;
    var rename = FS.rename;
    // A rename over a file (every whole save) leaves the replaced file's node
    // in this file system's table of names, where a later lookup can find it:
    // the file would seem to be there after it was removed. It is removed
    // first, which a rename in one piece of JavaScript does as atomically.
    FS.rename = function (from, to) {
      var target = FS.analyzePath(to);
      if (target.exists && target.object && FS.isFile(target.object.mode) && FS.analyzePath(from).exists)
        unlink.call(FS, to);
      return rename.apply(this, arguments);
    };
    FS.write = function (stream) {
      var done = write.apply(this, arguments);
      var inner = stream && self.inside(stream.path);
      if (inner && inner.indexOf('/') > 0) self.wrote(stream.path);
      return done;
    };
    FS.unlink = function (path) {
      unlink.apply(this, arguments);
      if (self.inside(path) === null) return;
      // What this tab knows of the stored copy stays until the delete is
      // done: a store still under way must not take it for another tab's.
      delete self.waiting[path];
      self.wrote(path);
    };
  },

  wrote: function (path) {
    var self = this;
    self.written[path] = true;
    if (self.timer === null)
      self.timer = setTimeout(function () { self.keepWritten(); }, 1000);
  },

  // The record of a file's folders (up to the player's folder), then of the
  // file itself, put in `records`.
  putWithFolders: function (records, path, contents) {
    var inner = this.inside(path);
    var top = this.folder.replace(/\/?$/, '/');
    var parts = inner.split('/');
    for (var i = 1; i < parts.length; ++i) {
      var folder = top + parts.slice(0, i).join('/');
      var at = FS.stat(folder);
      records.put({ timestamp: at.mtime, mode: at.mode }, folder);
    }
    var stat = FS.stat(path);
    records.put({ timestamp: stat.mtime, mode: stat.mode, contents: contents }, path);
  },

  // One transaction for the files written or removed since the last: a file
  // that is there is stored as it is, one that is gone is deleted (for a
  // temporary file that was renamed, a delete of nothing).
  keepWritten: function () {
    var self = this;
    clearTimeout(self.timer);
    self.timer = null;
    var paths = Object.keys(self.written);
    self.written = {};
    if (!self.db || !paths.length) return;
    try {
      var transaction = self.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var records = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var gone = [];
      paths.forEach(function (path) {
        var there = FS.analyzePath(path).exists && FS.isFile(FS.stat(path).mode);
        if (there) {
          self.putWithFolders(records, path, FS.readFile(path));
        } else {
          // Also where its first store is still under way (it comes first).
          records.delete(path);
          gone.push(path);
        }
      });
      if (transaction.commit) transaction.commit();
      self.pending = (self.pending || 0) + 1;
      transaction.oncomplete = function () {
        self.pending -= 1;
        gone.forEach(function (path) { delete self.known[path]; });
        self.stores += 1;
      };
      transaction.onabort = function () {
        self.pending -= 1;
        // Tried again with the next write, or when the page is hidden.
        paths.forEach(function (path) { self.written[path] = true; });
        self.trouble(transaction.error || new Error('the transaction was cut short'));
      };
    } catch (e) {
      self.trouble(e);
    }
  },

  // One transaction: the stored copy is read, then this tab's file is
  // written, and the write is committed at once (a tab closed right after
  // its save keeps it; a transaction that waited for its read before it
  // wrote was lost with the tab one time in three). Where the read shows that
  // another tab stored the file since this one read it, its copy comes into
  // the folder, the game saves once more over it, and that is stored next.
  store: function (path) {
    var self = this;
    if (!self.db) return;  // the folder lives in memory for this visit
    if (self.busy[path]) {
      self.busy[path] = 'again';
      return;
    }
    self.busy[path] = true;
    var finish = function (trouble) {
      var again = self.busy[path] === 'again';
      delete self.busy[path];
      if (trouble) self.trouble(trouble);
      if (again) self.store(path);
    };
    if (!FS.analyzePath(path).exists) {  // removed since (its delete is under way)
      delete self.waiting[path];
      finish(null);
      return;
    }
    try {
      var ours = FS.readFile(path);
      var theirs = null;
      var transaction = self.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var records = transaction.objectStore(IDBFS.DB_STORE_NAME);
      records.get(path).onsuccess = function (event) {
        var record = event.target.result;
        theirs = record ? record.contents : undefined;
      };
      self.putWithFolders(records, path, ours);
      if (transaction.commit) transaction.commit();
      transaction.oncomplete = function () {
        var merge = theirs !== null && !self.same(theirs, self.known[path]);
        self.known[path] = ours;
        self.stores += 1;
        self.said = null;
        if (merge) {
          self.saveOver(path, theirs);
          self.busy[path] = 'again';
        } else if (self.busy[path] !== 'again') {
          delete self.waiting[path];
        }
        if (self.channel) self.channel.postMessage(path);
        // The page hears of every save (it asks the browser to keep its storage).
        if (Module['onPlayerFileSaved']) Module['onPlayerFileSaved'](path);
        finish(null);
      };
      transaction.onabort = function () {
        finish(transaction.error || new Error('the transaction was cut short'));
      };
    } catch (e) {
      finish(e);
    }
  },

  // Another tab's copy of the file at path (undefined: none) into the
  // folder, and the game's last save of it made once more over that.
  saveOver: function (path, theirs) {
    if (theirs) FS.writeFile(path, theirs);
    else if (FS.analyzePath(path).exists) FS.unlink(path);
    Module.ccall('zandrok_save_again', null, ['string'], [path]);
  },

  // Another tab stored the file at path: this tab's folder takes it, unless
  // its own save of it is under way (which merges it).
  refresh: function (path) {
    var self = this;
    if (!self.db || self.waiting[path] || self.busy[path] || path.indexOf(self.folder) !== 0) return;
    try {
      var request = self.db.transaction([IDBFS.DB_STORE_NAME], 'readonly')
        .objectStore(IDBFS.DB_STORE_NAME).get(path);
      request.onsuccess = function () {
        var record = request.result;
        if (!record || !record.contents || self.waiting[path] || self.busy[path]) return;
        if (self.same(record.contents, self.known[path])) return;
        FS.writeFile(path, record.contents);
        self.known[path] = record.contents;
      };
    } catch (e) {
      // The next save of the file reads it anyway.
    }
  },

  trouble: function (error) {
    var name = this.why(error);
    var text = name === 'QuotaExceededError'
      ? 'the browser has no room left for this page\'s files (' + name + ')'
      : 'the browser could not store the file (' + name + ')';
    if (this.said === text) return;
    this.said = text;
    this.tell(text + '; the game plays on, and its next save tries again');
  },

  same: function (a, b) {
    if (!a || !b) return !a && !b;
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
};
