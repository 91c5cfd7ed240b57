// Asks the browser to keep the page's storage (the highscores and settings)
// when its space runs short, which it may otherwise clear: once per visit,
// after the game has saved a file of the player's (the game's script calls
// Module.onPlayerFileSaved after every save). Some browsers grant it at
// once, some ask the player, some decide by how the site is used.
//
// window.zandrok.storageKept: null until asked, 'asking' meanwhile, then the
// answer, true or false ('unsupported' where the browser cannot keep it).
export function keepStorage(Module) {
  window.zandrok.storageKept = null;
  Module.onPlayerFileSaved = () => {
    if (window.zandrok.storageKept !== null) return;
    const storage = navigator.storage;
    if (!storage || !storage.persist) {
      window.zandrok.storageKept = 'unsupported';
      return;
    }
    window.zandrok.storageKept = 'asking';
    storage
      .persisted()
      .then((kept) => kept || storage.persist())
      .then(
        (kept) => {
          window.zandrok.storageKept = kept;
        },
        () => {
          window.zandrok.storageKept = false;
        },
      );
  };
}
