#include "platform/key_bindings.h"

#include <SDL.h>

namespace {

bool IsWindowKey(int32_t code) {
  return code == SDLK_F11 || code == SDLK_F12;
}

// SDL's code of a letter key is its small letter (a German keyboard's "ö" key
// is 0xF6), while a name read as one character gives that very character: a
// capital letter of the Latin-1, Greek and Cyrillic alphabets is taken as
// its small one, as SDL does for A to Z.
int32_t SmallLetter(int32_t code) {
  if ((code >= 0xC0 && code <= 0xDE && code != 0xD7) || (code >= 0x391 && code <= 0x3AB) ||
      (code >= 0x410 && code <= 0x42F))
    return code + 0x20;
  if (code >= 0x400 && code <= 0x40F) return code + 0x50;
  return code;
}

}  // namespace

KeyBindings DefaultKeyBindings() {
  KeyBindings b;
  b.keys = {{{SDLK_LEFT},
             {SDLK_RIGHT},
             {SDLK_UP},
             {SDLK_DOWN},
             {SDLK_x},
             {SDLK_c},
             {SDLK_RETURN, SDLK_KP_ENTER},
             {SDLK_ESCAPE}}};
  return b;
}

bool IsDefault(const KeyBindings& b, int action) {
  static const KeyBindings defaults = DefaultKeyBindings();
  return b.keys[action] == defaults.keys[action];
}

bool KeyFromName(std::string_view name, int32_t& code) {
  // SDL reads its names in any letter case; a name it does not know gives 0.
  const std::string text(name);
  const SDL_Keycode key = SmallLetter(SDL_GetKeyFromName(text.c_str()));
  if (key == SDLK_UNKNOWN || IsWindowKey(key)) return false;
  code = key;
  return true;
}

std::string KeyName(int32_t code) {
  return SDL_GetKeyName(code);
}

std::vector<std::string> ResolveKeyConflicts(KeyBindings& b) {
  static const KeyBindings defaults = DefaultKeyBindings();
  std::vector<std::string> found;
  // Every round puts at least one action that is not at its default back to
  // it, and the defaults never share a key: at most one round per action.
  for (;;) {
    bool clash = false;
    for (int a = 0; a < kKeyActionCount && !clash; ++a)
      for (int c = a + 1; c < kKeyActionCount && !clash; ++c)
        for (int32_t key : b.keys[a]) {
          bool shared = false;
          for (int32_t other : b.keys[c]) shared = shared || other == key;
          if (!shared) continue;
          found.push_back("'" + KeyName(key) + "' is given to both '" + kKeyActions[a].name +
                          "' and '" + kKeyActions[c].name + "'");
          b.keys[a] = defaults.keys[a];
          b.keys[c] = defaults.keys[c];
          clash = true;
          break;
        }
    if (!clash) return found;
  }
}

std::string DescribeKeys(const KeyBindings& b) {
  std::string text;
  for (int a = 0; a < kKeyActionCount; ++a) {
    text += a == 0 ? "" : ", ";
    text += kKeyActions[a].name;
    text += ' ';
    for (size_t k = 0; k < b.keys[a].size(); ++k) text += (k ? "/" : "") + KeyName(b.keys[a][k]);
  }
  return text;
}
