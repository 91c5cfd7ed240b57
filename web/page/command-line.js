// The game's command line from the page's URL query: ?music-volume=40 is
// --music-volume 40, ?integer-scale is --integer-scale. ?replay=ADDRESS
// fetches a recording into the page's file system and replays it: a file
// beside the page (road.txt), a path on this site (/api/v1/runs/7/recording,
// a run's recording on the scores server that serves this page) or a full
// address on this site or on the scores server that ?scores= names. The
// page never fetches a recording from anywhere else: a page opened through a
// link must not read what a third site chooses. ?scores= is the page's own
// (the game has no such option yet). The game's own option parser checks
// every other option, as on the desktop.
// The browser's preferred languages (navigator.languages) go in as
// --system-languages: the game speaks the first it has unless its settings
// (or ?language=) name one.

// The recording's address as a URL the page may fetch, else null.
function replayAddress(value, page, scores) {
  let url;
  try {
    url = new URL(value, page);
  } catch {
    return null;
  }
  const origins = [new URL(page).origin];
  if (scores) {
    try {
      origins.push(new URL(scores, page).origin);
    } catch {
      // a scores address that is no address adds no origin
    }
  }
  return origins.includes(url.origin) && /^https?:$/.test(url.protocol) ? url : null;
}

// { args: the command line, files: [[url, path in the page's file system]],
//   replay: the recording's entry of files (or null), refused: a ?replay=
//   address the page will not fetch (or null) }. `page`: the page's address.
export function commandLine(search, page = location.href, languages = []) {
  const params = new URLSearchParams(search);
  const scores = params.get('scores');
  const args = [];
  if (languages.length) args.push('--system-languages', languages.join(','));
  const files = [];
  let replay = null;
  let refused = null;
  for (const [key, value] of params) {
    if (!key || key === 'scores') continue;
    if (key === 'replay' && value) {
      const url = replayAddress(value, page, scores);
      if (!url) {
        refused = value;
        continue;
      }
      const path = '/tmp/' + (url.pathname.split('/').pop() || 'replay.txt');
      replay = [url.href, path];
      files.push(replay);
      args.push('--replay', path);
      continue;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  }
  return { args, files, replay, refused };
}

// Takes the recording off the command line (its fetch failed): the game
// starts at its menu instead.
export function dropReplay(args) {
  const at = args.indexOf('--replay');
  if (at >= 0) args.splice(at, 2);
}
