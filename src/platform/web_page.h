// What the web page's build adds to the platform: the player's folder kept in
// the browser's storage, files offered as downloads, and sound that waits for
// the player's first gesture. Only in the browser build (web_page.cpp, with
// its JavaScript in web_page.pre.js, web_storage.pre.js and web_sound.pre.js).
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

// Writes the player's folder back to the browser's storage, the file at
// `path` (just saved whole) at once; called after every file the game saves.
void PersistPlayerFiles(const std::string& path);

// Offers the file at `path` as a download and removes it from the page's
// file system.
void OfferDownload(const std::string& path);

// Effects that are dropped until the player's first click or key and while
// the browser's audio is not running, rather than queued up to sound at once.
// The device that plays them is opened by `open` with the first effect after
// that gesture (which creates the browser's audio); if it cannot be opened,
// one line says why and the game plays on in silence.
std::unique_ptr<SoundDevice> HoldUntilGesture(
    std::function<std::unique_ptr<SoundDevice>(std::string& why)> open);
