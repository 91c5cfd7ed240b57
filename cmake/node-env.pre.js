// Linked before the program of a Node build (cmake/emscripten.cmake): the
// program sees node's own environment (XDG_DATA_HOME, SDL_AUDIODRIVER ...)
// instead of the fixed set Emscripten makes up for it.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  if (typeof process === 'object' && process.env) Object.assign(ENV, process.env);
});
