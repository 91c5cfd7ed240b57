// "Click to play" while the sound waits for the player's first gesture
// ("Tap to play" on a touch screen). The sound itself starts with the
// gesture (the game's web_sound.pre.js); this layer only tells the player,
// and goes once the click or tap is complete, or at once for a key. It shows
// with the game's first picture, unless a gesture came first.
export function playLayer() {
  const layer = document.getElementById('play');
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) {
    layer.firstElementChild.textContent = 'Tap to play';
  }
  let started = false;
  const start = () => {
    started = true;
    layer.classList.add('hidden');
  };
  window.addEventListener('keydown', start, { capture: true, once: true });
  window.addEventListener('click', start, { capture: true, once: true });
  return {
    // The game's first picture is on the page.
    gameShows() {
      if (!started) layer.classList.remove('hidden');
    },
  };
}
