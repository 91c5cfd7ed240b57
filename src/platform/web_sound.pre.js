// Sound in the web page (linked before its program with --pre-js, after
// web_page.pre.js). Browsers let a page sound only after the player clicked
// or pressed a key on it. Until then the game runs silently: effects are
// dropped, not queued (they would all start at once with the sound), and the
// piece of music the game asked for waits and starts from its beginning with
// the first gesture. The browser's audio itself is made by that gesture, not
// before (making it can hold up the page's start for most of a second), and
// the game's mixer opens on it with the first effect after (web_page.cpp).
ZandrokWeb.sound = {
  gesture: false,
  listening: false,
  effectsPlayed: 0,
  effectsDropped: 0,
  resumed: 0,  // when a stopped audio context was last asked to go on

  // Called when the game's audio opens.
  awaitGesture: function () {
    var self = this;
    if (self.listening) return;
    self.listening = true;
    var kinds = ['pointerdown', 'pointerup', 'keydown', 'touchend'];
    var start = function (event) {
      if (!event.isTrusted) return;
      // A finger's press is no gesture yet to the browser (it may become a
      // scroll), which lets the sound start only once the finger is lifted.
      if (event.type === 'pointerdown' && event.pointerType !== 'mouse') return;
      self.gesture = true;
      kinds.forEach(function (kind) { window.removeEventListener(kind, start, true); });
      var context = self.audioContext() || self.makeAudioContext();
      if (context && context.state !== 'running') context.resume();
      self.music.begin();
      if (Module['onSoundStarts']) Module['onSoundStarts']();
    };
    kinds.forEach(function (kind) { window.addEventListener(kind, start, true); });
  },

  audioContext: function () {
    return Module['SDL2'] && Module['SDL2'].audioContext;
  },

  // The browser's audio, where SDL's audio takes it up when the mixer opens.
  makeAudioContext: function () {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      Module['SDL2'] = Module['SDL2'] || {};
      Module['SDL2'].audioContext = new Context();
      return Module['SDL2'].audioContext;
    } catch (e) {
      err('zandrok: the browser offers no sound here (' + e + ')');
      return null;
    }
  },

  // Whether an effect asked for now is heard: after the first gesture, with
  // the audio context running (one that the browser stopped meanwhile is
  // asked to go on). Counts what it lets through and what not.
  effectPasses: function () {
    var context = this.audioContext();
    var passes = this.gesture && !!context && context.state === 'running';
    if (this.gesture && context && context.state === 'suspended' && Date.now() - this.resumed > 1000) {
      this.resumed = Date.now();
      context.resume().catch(function () {});
    }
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
      if (ZandrokWeb.sound.gesture) this.start();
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
  state: function () {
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
