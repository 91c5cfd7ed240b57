// The browser's side of the platform room, linked before the program of the
// web page (--pre-js): the player's folder kept in the browser's storage,
// files offered as downloads, and sound that waits for the player's first
// gesture, with the music played from OGG files. platform/web_page.cpp and
// platform/sdl_music_web.cpp call it; the page reads what it shows from it.
var ZandrokWeb = {
  // ---- The player's folder -----------------------------------------------------
  // IndexedDB behind the folder (Emscripten's IDBFS): loaded once before the
  // first tick, written back after every save. Where the browser keeps no
  // storage (private windows, quota, a blocked site) one line says so and the
  // folder lives in memory for this visit.
  folder: null,
  stored: false,   // the folder is backed by the browser's storage
  syncing: false,  // a write-back is under way
  again: false,    // another save came meanwhile: write back once more after it
  warned: false,

  // Mounts the browser's storage at dir, loads it and then calls ready().
  openFolder: function (dir, ready) {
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
  },

  // ---- Downloads -------------------------------------------------------------------
  // Offers a file of the page's file system as a download (the screenshot key)
  // and removes it there: the download is the player's copy.
  offerDownload: function (path) {
    try {
      var bytes = FS.readFile(path);
      var name = path.substring(path.lastIndexOf('/') + 1);
      var url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      var link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
      FS.unlink(path);
      this.persist();
      out('zandrok: screenshot ' + name + ' offered as a download');
    } catch (e) {
      err('zandrok: the screenshot cannot be offered as a download (' + e + ')');
    }
  },

  // ---- Sound -------------------------------------------------------------------------
  // Browsers let a page sound only after the player clicked or pressed a key
  // on it. Until then the game runs silently: effects are dropped, not queued
  // (they would all start at once with the sound), and the piece of music the
  // game asked for waits and starts from its beginning with the first gesture.
  gesture: false,
  listening: false,
  effectsPlayed: 0,
  effectsDropped: 0,

  // Called when the game's audio opens.
  awaitGesture: function () {
    var self = this;
    if (self.listening) return;
    self.listening = true;
    var kinds = ['pointerdown', 'keydown', 'touchend'];
    var start = function (event) {
      if (!event.isTrusted) return;
      self.gesture = true;
      kinds.forEach(function (kind) { window.removeEventListener(kind, start, true); });
      var context = self.audioContext();
      if (context && context.state !== 'running') context.resume();
      self.music.begin();
      if (Module['onSoundStarts']) Module['onSoundStarts']();
    };
    kinds.forEach(function (kind) { window.addEventListener(kind, start, true); });
  },

  audioContext: function () {
    return Module['SDL2'] && Module['SDL2'].audioContext;
  },

  // Whether an effect asked for now is heard: after the first gesture, with
  // the audio context running. Counts what it lets through and what not.
  effectPasses: function () {
    var context = this.audioContext();
    var passes = this.gesture && !!context && context.state === 'running';
    if (passes) this.effectsPlayed++; else this.effectsDropped++;
    return passes;
  },

  // One piece at a time from musik/NAME.ogg beside the page, each loaded when
  // it is first asked for, so nothing waits for the music (the player may hear
  // the first piece a moment late). The game restarts the level tracks itself
  // after their length, as with MIDI files.
  music: {
    elements: {},
    volume: 1,
    piece: null,    // the piece the game is playing (or would be, before sound starts)
    failed: {},     // pieces that could not be loaded: one line each

    element: function (name) {
      var self = this;
      var el = self.elements[name];
      if (!el) {
        el = new Audio('musik/' + name + '.ogg');
        el.preload = 'auto';
        el.addEventListener('error', function () {
          if (self.failed[name]) return;
          self.failed[name] = true;
          err('zandrok: the music ' + name + '.ogg cannot be played (' +
              (el.error ? 'media error ' + el.error.code : 'unknown error') + ')');
        });
        self.elements[name] = el;
      }
      el.volume = self.volume;
      return el;
    },

    play: function (name) {
      this.stop();
      this.piece = name;
      if (ZandrokWeb.gesture) this.start();
    },

    stop: function () {
      if (this.piece && this.elements[this.piece]) {
        var el = this.elements[this.piece];
        el.pause();
        el.currentTime = 0;
      }
      this.piece = null;
    },

    start: function () {
      var el = this.element(this.piece);
      el.currentTime = 0;
      var playing = el.play();
      // A refused start (no gesture after all, a file that is missing) is
      // told by the element's error event or stays silent, never an
      // unhandled rejection.
      if (playing && playing.catch) playing.catch(function () {});
    },

    // The first gesture: the piece asked for meanwhile starts now.
    begin: function () {
      if (this.piece) this.start();
    },

    setVolume: function (percent) {
      this.volume = Math.max(0, Math.min(100, percent)) / 100;
      for (var name in this.elements) this.elements[name].volume = this.volume;
    },

    playing: function () {
      var el = this.piece && this.elements[this.piece];
      return el && !el.paused ? this.piece : null;
    },
  },

  // What the tests and the page read: whether sound has started, what
  // happened to the effects and what the music does.
  soundState: function () {
    var context = this.audioContext();
    return {
      gesture: this.gesture,
      context: context ? context.state : 'none',
      effectsPlayed: this.effectsPlayed,
      effectsDropped: this.effectsDropped,
      musicPiece: this.music.piece,
      musicPlaying: this.music.playing(),
      musicVolume: this.music.volume,
    };
  },
};
Module['zandrokWeb'] = ZandrokWeb;
