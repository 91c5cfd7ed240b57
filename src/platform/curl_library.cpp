/*
 * Opens the system's libcurl on the first LoadCurl and fills a table of function pointers from it.
 * Load sets ok only after the required symbols were found and global_init succeeded. The result
 * lives in a static and the library is never closed, so the pointers stay usable afterwards.
 */
#include "platform/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The names libcurl's ABI 4 goes by: most systems', then Debian's GnuTLS build.
constexpr const char* kSonames[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

// Function is deduced from the table's field, so the cast trusts the type declared there; the
// compiler cannot check it against the library.
template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

struct Loaded {
  CurlLibrary library{};
  bool ok = false;
  std::string error;
};

Loaded Load() {
  Loaded loaded;
  void* handle = nullptr;
  // RTLD_NOW makes a library with unresolvable symbols fail here, so that the next name gets its
  // turn, rather than at a later call.
  for (const char* soname : kSonames)
    if ((handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL))) break;
  if (!handle) {
    loaded.error = "libcurl (libcurl.so.4) is not installed";
    return loaded;
  }
  CurlLibrary& c = loaded.library;
  // The chain stops at the first missing symbol and leaves the later fields null.
  const bool all = Find(handle, "curl_global_init", c.global_init) &&
                   Find(handle, "curl_easy_init", c.easy_init) &&
                   Find(handle, "curl_easy_setopt", c.easy_setopt) &&
                   Find(handle, "curl_easy_perform", c.easy_perform) &&
                   Find(handle, "curl_easy_getinfo", c.easy_getinfo) &&
                   Find(handle, "curl_easy_cleanup", c.easy_cleanup) &&
                   Find(handle, "curl_easy_strerror", c.easy_strerror) &&
                   Find(handle, "curl_slist_append", c.slist_append) &&
                   Find(handle, "curl_slist_free_all", c.slist_free_all);
  Find(handle, "curl_easy_header", c.easy_header);  // optional
  if (!all) {
    loaded.error = "the system's libcurl lacks a call the game needs";
    return loaded;  // the handle stays open: nothing of it is used
  }
  // Not thread-safe in libcurl: once, here, before any handle.
  if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    loaded.error = "libcurl could not set itself up";
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  // Threads that arrive during the load wait here, so `loaded` is complete when it is read below.
  std::call_once(once, [] { loaded = Load(); });
  error = loaded.error;
  return loaded.ok ? &loaded.library : nullptr;
}
