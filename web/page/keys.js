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
