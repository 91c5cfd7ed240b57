// The game's command line from the page's URL query: ?music-volume=40 is
// --music-volume 40, ?integer-scale is --integer-scale. ?replay=FILE fetches a
// recording from beside the page into the page's file system and replays it.
// The game's own option parser checks every option, as on the desktop.
// The browser's preferred languages (navigator.languages) go in as
// --system-languages: the game speaks the first it has unless its settings
// (or ?language=) name one.

// { args: the command line, files: [[url, path in the page's file system]] }
export function commandLine(search, languages = []) {
  const args = [];
  if (languages.length) args.push('--system-languages', languages.join(','));
  const files = [];
  for (const [key, value] of new URLSearchParams(search)) {
    if (!key) continue;
    if (key === 'replay' && value) {
      const path = '/tmp/' + (value.split('/').pop() || 'replay.txt');
      files.push([value, path]);
      args.push('--replay', path);
      continue;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  }
  return { args, files };
}
