// The page's milestones as performance marks, which the modules wait for and
// the figures (bench/web-figures.mjs) measure by:
//   zandrok-menu    the game's first main-menu frame is on the page (game.js)
//   zandrok-loaded  the data of play are in the game's file system (loader.js)

// Resolves once the mark `name` has been set.
export function marked(name) {
  return new Promise((resolve) => {
    if (performance.getEntriesByName(name, 'mark').length > 0) return resolve();
    const observer = new PerformanceObserver((list) => {
      if (list.getEntriesByName(name, 'mark').length === 0) return;
      observer.disconnect();
      resolve();
    });
    observer.observe({ type: 'mark' });
  });
}
