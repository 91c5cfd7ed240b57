/*
 * Serves files from one folder, reading each whole into the response body. The constructor
 * resolves the folder to its real path once, and Serve resolves each requested file the same way,
 * so that comparing the two strings tells whether the file lies inside. After construction nothing
 * changes, so Serve keeps no state between calls.
 */
#include "server/static_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/api.h"

namespace fs = std::filesystem;

namespace {

// 256 MiB; a larger file is answered as missing.
constexpr uintmax_t kMaxFileBytes = 256ull << 20;

struct TypeRow {
  const char* ext;
  const char* type;
};
constexpr TypeRow kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".wav", "audio/wav"},
    {".ogg", "audio/ogg"},
    {".mid", "audio/midi"},
    {".txt", "text/plain; charset=utf-8"},
};

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string ContentTypeOf(std::string_view file_name) {
  for (const auto& row : kTypes)
    if (EndsWith(file_name, row.ext)) return row.type;
  return "application/octet-stream";
}

StaticFiles::StaticFiles(std::string root) {
  std::error_code ec;
  // If the folder does not exist, canonical fails and returns an empty path; root_ stays empty and
  // Serve answers 404 to everything. A folder made later is not noticed.
  if (!root.empty()) root_ = fs::canonical(root, ec).string();
}

HttpResponse StaticFiles::Serve(std::string_view relative) const {
  if (root_.empty()) return ApiError(404, "the browser game is not installed on this server");
  std::error_code ec;
  // An absolute argument replaces root_ in this join; the prefix check below then refuses it
  // unless it leads back inside.
  fs::path path = fs::path(root_) / fs::path(relative);
  if (fs::is_directory(path, ec)) path /= "index.html";
  // Resolves ".." and symbolic links before the comparison, and sets ec when the file does not
  // exist.
  const fs::path real = fs::canonical(path, ec);
  // The real path inside the folder, or nothing.
  const std::string text = real.string();
  // The prefix alone is not enough: with the root "/srv/web", "/srv/web-old/a.js" also starts with
  // it, but has '-' where a '/' must follow.
  if (ec || text.compare(0, root_.size(), root_) != 0 ||
      (text.size() > root_.size() && text[root_.size()] != '/') || !fs::is_regular_file(real, ec) ||
      fs::file_size(real, ec) > kMaxFileBytes)
    return ApiError(404, "there is no such file");
  std::ifstream in(real, std::ios::binary);
  HttpResponse r;
  r.body.assign(std::istreambuf_iterator<char>(in), {});
  r.content_type = ContentTypeOf(real.filename().string());
  // The page and its service worker are looked at anew on every visit, so
  // that a new release is found; the rest may be kept for a while.
  const std::string name = real.filename().string();
  // "no-cache" lets a browser keep its copy but makes it ask again before each use; other files
  // may be reused for an hour without asking.
  const bool fresh = EndsWith(name, ".html") || EndsWith(name, ".webmanifest") || name == "sw.js";
  r.headers.emplace_back("Cache-Control", fresh ? "no-cache" : "public, max-age=3600");
  return r;
}
