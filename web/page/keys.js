// Keys on the page. The browser's own shortcuts stay the browser's: anything
// with Ctrl or Cmd, with Alt (but Alt+Enter, the game's full screen), and F5.
// They never reach the game, whose keyboard handling would otherwise cancel
// them. Arrow keys and Backspace are the game's and never scroll or navigate
// the page. A right click on the game is no click of the game's, nor a menu.
export function keepBrowserKeys(canvas) {
  window.addEventListener(
    'keydown',
    (event) => {
      const alt = event.altKey && event.key !== 'Alt' && event.key !== 'Enter';
      if (event.ctrlKey || event.metaKey || alt || event.key === 'F5') {
        event.stopImmediatePropagation();
      } else if (['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Backspace'].includes(event.key)) {
        event.preventDefault();
      }
    },
    true,
  );
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
}

// Where Escape leaves a watched recording to: the page of this site the
// watcher came from (the scores page), else the game's own menu (this page
// without the recording).
export function leaveTo(referrer, page) {
  const here = new URL(page);
  try {
    const from = new URL(referrer);
    if (from.origin === here.origin && from.href !== here.href) return from.href;
  } catch {
    // no page, or none of this site's, came before
  }
  return here.pathname;
}

// While a recording plays, the game takes no key of the player's (the
// recording's own keys play it): Escape leaves the recording instead.
export function leaveOnEscape() {
  window.addEventListener(
    'keydown',
    (event) => {
      if (event.key !== 'Escape' || event.repeat) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      location.assign(leaveTo(document.referrer, location.href));
    },
    true,
  );
}
