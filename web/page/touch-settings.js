// The touch controls' settings on a small panel that their gear opens: the
// size, the opacity, the left-handed swap and the vibration on fire and
// shield. Every change applies at once through `onChange(settings, keep)`;
// `keep` is false while a slider is still moving, and true once a change is
// made, when the page hands it to the game, which keeps it in its settings
// file (the [touch] table) with the rest of the player's settings.
import { makePanel } from './messages.js';

// `min`, `max`: the size's range in percent; `rows()`: more of the page's
// settings (online.js), put below the controls' own as they are at the
// panel's opening.
export function touchSettingsPanel({ min, max, onChange, rows = () => [] }) {
  let panel = null;
  let fields = null;
  let more = null; // the page's rows, made anew at each opening

  function build() {
    panel = makePanel('touch-settings', 'Touch controls', true);
    const row = (label, input) => {
      const line = document.createElement('label');
      const text = document.createElement('span');
      text.textContent = label;
      line.append(text, input);
      panel.appendChild(line);
      return input;
    };
    const range = (lo, hi, step) => {
      const input = document.createElement('input');
      Object.assign(input, { type: 'range', min: lo, max: hi, step });
      return input;
    };
    const check = () => Object.assign(document.createElement('input'), { type: 'checkbox' });
    fields = {
      size: row('Size', range(min, max, 10)),
      opacity: row('Opacity', range(20, 90, 10)),
      leftHanded: row('Stick on the right', check()),
      vibration: row('Vibrate on fire and shield', check()),
    };
    const changed = (keep) =>
      onChange(
        {
          size: Number(fields.size.value),
          opacity: Number(fields.opacity.value),
          leftHanded: fields.leftHanded.checked,
          vibration: fields.vibration.checked,
        },
        keep,
      );
    for (const input of Object.values(fields)) input.addEventListener('change', () => changed(true));
    // The opacity shows while its slider moves.
    fields.opacity.addEventListener('input', () => changed(false));
    more = document.createElement('div');
    panel.appendChild(more);
    const done = document.createElement('button');
    done.textContent = 'Done';
    done.addEventListener('click', close);
    panel.appendChild(done);
    document.body.appendChild(panel);
  }

  function close() {
    if (panel) panel.classList.add('hidden');
  }

  return {
    open(settings) {
      if (!panel) build();
      fields.size.value = String(settings.size);
      fields.opacity.value = String(settings.opacity);
      fields.leftHanded.checked = settings.leftHanded;
      fields.vibration.checked = settings.vibration;
      more.replaceChildren(...rows());
      panel.classList.remove('hidden');
    },
    close,
    isOpen: () => !!panel && !panel.classList.contains('hidden'),
  };
}
