// The scores page: the world table and a run's own page as HTML that works
// without any script, the files they link under /static/, and the
// Content-Security-Policy each part of the site is sent with. The HTTP
// program routes `/`, `/runs/{id}` and `/static/NAME` here and sends the
// strings below as headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store.h"

struct PageResponse {
  int status = 200;
  std::string content_type;
  std::string body;
};

// The scores pages: no script at all, styles and images from 'self'.
extern const char* const kPageCsp;
// The browser game at /play/: what its page needs (wasm, workers, its service
// worker, fetches of 'self').
extern const char* const kPlayCsp;

// `now`: unix seconds, which decides the day's and the week's tables.
PageResponse ScoresPage(Store& store, int64_t now);
PageResponse RunPage(Store& store, int64_t id, int64_t now);  // 404 page when there is none
// /static/NAME: the stylesheet, the title picture, icons.
std::optional<PageResponse> PageAsset(std::string_view name);
