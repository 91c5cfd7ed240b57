// The world table from the page: which scores server this page belongs to
// (the one that serves it at /play/, or the one ?scores= names), the
// question whether to send this device's games there (asked once, in the
// page's own panel, before the game starts; the game keeps the answer in
// its [online] settings), the notice with the rank once the latest sent game
// is judged, and the rows the gear panels add (touch-settings.js on a touch
// screen, page-settings.js with a mouse): sending on or off, at once for the
// games that end from then on, and the newest recording as a download.
import { makePanel, showNotice } from './messages.js';

// The scores server's address (its origin), else null. `page`: the page's
// address; `scores`: the ?scores= value.
export function offeredServer(page, scores) {
  const url = new URL(page);
  if (scores) {
    try {
      const server = new URL(scores, url);
      return /^https?:$/.test(server.protocol) ? server.origin : null;
    } catch {
      return null;
    }
  }
  return url.pathname.startsWith('/play/') ? url.origin : null;
}

const hostOf = (server) => new URL(server).host;

// The question, in a panel over the page; `answer(yes)` once clicked.
function ask(server, answer) {
  const panel = makePanel('online', 'World table', false);
  const text = document.createElement('p');
  text.textContent = `Send your games to the world table at ${hostOf(server)}?`;
  const detail = document.createElement('p');
  detail.className = 'detail';
  detail.textContent = 'Each game goes with its recording, the name entered and the game\'s version.';
  panel.append(text, detail);
  for (const [label, yes] of [['Yes', true], ['No', false]]) {
    const button = document.createElement('button');
    button.textContent = label;
    button.addEventListener('click', () => {
      panel.remove();
      answer(yes);
    });
    panel.appendChild(button);
  }
  document.body.appendChild(panel);
}

// What a judged run's notice says.
export function resultLine(latest) {
  if (latest.status === 'verified') {
    return `World table: rank ${latest.rank}` + (latest.of > 0 ? ` of ${latest.of}` : '');
  }
  return `World table: the game was not taken (${latest.reason || 'rejected'})`;
}

// The game's [online] settings: { send, server }, null before it runs.
function onlineSettings(Module) {
  if (!Module.ccall || !Module._zandrok_online) return null;
  const text = Module.ccall('zandrok_online', 'string', [], []);
  if (!text) return null;
  const space = text.indexOf(' ');
  return { send: text.slice(0, space) === '1', server: text.slice(space + 1) };
}

function readResult(Module, path) {
  try {
    const saved = JSON.parse(new TextDecoder().decode(Module.FS.readFile(path)));
    return saved && typeof saved.latest === 'object' ? saved.latest : null;
  } catch {
    return null;
  }
}

// The newest recording of runs/ as a download; false when there is none.
export function downloadNewestRun(Module) {
  const dir = `${Module.playerDir.replace(/\/$/, '')}/runs`;
  let newest = null;
  try {
    for (const name of Module.FS.readdir(dir)) {
      if (!/^\d{4}-\d\d-\d\d_[\d-]+\.txt$/.test(name)) continue;
      const time = Module.FS.stat(`${dir}/${name}`).mtime.getTime();
      if (!newest || time >= newest.time) newest = { name, time };
    }
  } catch {
    return false;
  }
  if (!newest) return false;
  const bytes = Module.FS.readFile(`${dir}/${newest.name}`);
  const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
  const link = Object.assign(document.createElement('a'), { href: url, download: `zandrok-${newest.name}` });
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  return true;
}

// Hooks the game's Module: the question
// (the game calls Module.askOnline before its session starts), the notice
// (Module.onPlayerFileSaved, after the saves keepStorage hears of), and the
// rows of the gear panels (Module.settingsRows).
export function startOnline(Module) {
  Module.askOnline = (asked) =>
    ask(asked, (yes) => Module.ccall('zandrok_answer_online', null, ['string', 'number'], [asked, yes ? 1 : 0]));

  // A result the folder held at the start was shown in an earlier visit.
  let shown;
  const heard = Module.onPlayerFileSaved;
  Module.onPlayerFileSaved = (path) => {
    if (heard) heard(path);
    if (!path.endsWith('/online-result.json')) return;
    const latest = readResult(Module, path);
    const settings = onlineSettings(Module);
    if (!latest || !latest.id || latest.id === shown || !settings || !settings.send) return;
    shown = latest.id;
    const link = settings.server ? { href: `${settings.server.replace(/\/$/, '')}/runs/${encodeURIComponent(latest.id)}`, text: 'See the run' } : null;
    showNotice(resultLine(latest), 20, link);
  };
  const startTimer = setInterval(() => {
    if (!Module.playerDir || !Module.FS) return;
    clearInterval(startTimer);
    const latest = readResult(Module, `${Module.playerDir.replace(/\/$/, '')}/online-result.json`);
    if (shown === undefined) shown = latest ? latest.id : null;
  }, 100);

  // Made anew at each opening of a panel, so that they show the settings as
  // they are then.
  Module.settingsRows = () => {
    const rows = [];
    const settings = onlineSettings(Module);
    if (settings && settings.server) {
      const line = document.createElement('label');
      const text = document.createElement('span');
      text.textContent = `Send games to ${hostOf(settings.server)}`;
      const check = Object.assign(document.createElement('input'), { type: 'checkbox', checked: settings.send });
      check.id = 'online-send';
      line.append(text, check);
      // A session that began without sending plays no seed of the server's:
      // its games would not count in the table, so sending begins with the
      // next start.
      const later = Object.assign(document.createElement('p'), { className: 'detail', textContent: 'From the next start of the game.' });
      later.id = 'online-later';
      const showLater = () => (later.hidden = !check.checked || Module._zandrok_sending() === 1);
      showLater();
      check.addEventListener('change', () => {
        Module._zandrok_set_online_send(check.checked ? 1 : 0);
        showLater();
      });
      rows.push(line, later);
    }
    const download = document.createElement('button');
    download.id = 'download-run';
    download.textContent = 'Download the newest game';
    download.addEventListener('click', () => {
      if (!downloadNewestRun(Module)) showNotice('Zandrok: no game is kept yet.', 6);
    });
    rows.push(download);
    return rows;
  };
}
