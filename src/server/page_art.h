// The scores page's pictures, made by assetgen --page-art from the game's own
// sheets and compiled into the server (generated/page_art.cpp).
#pragma once

#include <cstddef>
#include <string_view>

struct PageArtFile {
  std::string_view name;   // "title.png", "icon.png"
  std::string_view bytes;  // the PNG file
};

extern const PageArtFile kPageArt[];
extern const size_t kPageArtCount;
