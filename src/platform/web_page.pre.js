// The browser's side of the platform room, linked before the program of the
// web page (--pre-js, first of three): the one object the game's C++ calls
// into (through EM_ASM in platform/web_page.cpp and sdl_music_web.cpp) and
// the page reads (as Module.zandrokWeb), and files offered as downloads.
// web_storage.pre.js adds the player's folder in the browser's storage,
// web_sound.pre.js the sound that waits for the first gesture and the music.
var ZandrokWeb = {};
Module['zandrokWeb'] = ZandrokWeb;

// Offers a file of the page's file system as a download (the screenshot key)
// and removes it there: the download is the player's copy.
ZandrokWeb.offerDownload = function (path) {
  try {
    var bytes = FS.readFile(path);
    var name = path.substring(path.lastIndexOf('/') + 1);
    var url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    FS.unlink(path);
    out('zandrok: screenshot ' + name + ' offered as a download');
  } catch (e) {
    err('zandrok: the screenshot cannot be offered as a download (' + e + ')');
  }
};
