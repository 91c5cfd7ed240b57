// The page's own words to the player: a message over the whole page when the
// game cannot start or has ended (with a button that reloads), a short
// notice at the bottom that goes by itself, and the panels the page opens
// over the game.
const byId = (id) => document.getElementById(id);

// A panel over the game (a dialog named `title`, shown by its heading),
// hidden until asked for when `hidden`; the caller adds its rows and places it.
export function makePanel(id, title, hidden) {
  const panel = document.createElement('div');
  panel.id = id;
  panel.className = hidden ? 'panel hidden' : 'panel';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', title);
  const heading = document.createElement('h2');
  heading.textContent = title;
  panel.appendChild(heading);
  return panel;
}

// Replaces everything on the page with `text`, an optional `detail` (the
// game's last lines, an error) and an optional button labelled `action`.
export function showMessage(text, detail, action) {
  byId('loading').classList.add('hidden');
  byId('play').classList.add('hidden');
  const message = byId('message');
  const box = message.firstElementChild;
  box.textContent = '';
  const p = document.createElement('p');
  p.textContent = text;
  box.appendChild(p);
  if (detail) {
    const pre = document.createElement('pre');
    pre.textContent = detail;
    box.appendChild(pre);
  }
  if (action) {
    const button = document.createElement('button');
    button.textContent = action;
    button.addEventListener('click', () => location.reload());
    box.appendChild(button);
  }
  message.classList.remove('hidden');
}

// A line at the bottom of the page for `seconds` (a newer one takes its
// place), with a link after it when `link` ({ href, text }) is given.
let noticeTimer = null;
export function showNotice(text, seconds, link = null) {
  const notice = byId('notice');
  notice.textContent = text;
  if (link) {
    const a = Object.assign(document.createElement('a'), { href: link.href, textContent: link.text, target: '_blank' });
    a.rel = 'noopener';
    notice.append(' ', a);
  }
  notice.classList.remove('hidden');
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => notice.classList.add('hidden'), seconds * 1000);
}
