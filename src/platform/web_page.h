// What the web page's build adds to the platform: the player's folder kept in
// the browser's storage, files offered as downloads, text typed on the
// device's own keyboard, and sound that waits for the player's first
// gesture. Only in the browser build (web_page.cpp, with its JavaScript in
// web_page.pre.js, web_storage.pre.js and web_sound.pre.js).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/machine.h"

// Mounts the browser's storage at the player's folder `dir`, loads what it
// holds and then calls ready() (later, from the browser's event loop). Storage
// that is unavailable costs one line on the console; ready() is called all
// the same and the folder lives in memory.
void OpenPlayerFolder(const std::string& dir, void (*ready)());

// Writes the file at `path`, just saved whole, to the browser's storage, and
// nothing else. Where another tab saved that file since this one read it,
// the stored file comes into the folder first and again() saves once more
// over it, before the result is stored.
void PersistPlayerFile(const std::string& path, std::function<void()> again);

// Offers the file at `path` as a download and removes it from the page's
// file system.
void OfferDownload(const std::string& path);

// Text from the page's own text field (the device's on-screen keyboard, in
// UTF-8; "\b" is Backspace, "\r" Enter): it reaches the game as the window's
// typed characters do, in SDL's text events, so that it is recorded and
// typed alike. Nothing is typed before the game takes typed characters.
void TypeFromPage(const std::string& utf8);

// Effects that are dropped until the player's first click or key and while
// the browser's audio is not running, rather than queued up to sound at once.
// The device that plays them is opened by `open` with the first effect after
// that gesture (which creates the browser's audio); if it cannot be opened,
// one line says why and the game plays on in silence.
std::unique_ptr<SoundDevice> HoldUntilGesture(
    std::function<std::unique_ptr<SoundDevice>(std::string& why)> open);
