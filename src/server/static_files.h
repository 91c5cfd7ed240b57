// The browser release at /play/: files of one folder, never a file outside
// it (the path is checked before it gets here, and the file's real path must
// still lie inside the folder, so that a link cannot lead out either).
#pragma once

#include <string>
#include <string_view>

#include "server/http_types.h"

class StaticFiles {
 public:
  explicit StaticFiles(std::string root);  // "" serves nothing
  // `relative`: the clean, decoded path below the folder ("" for its index).
  HttpResponse Serve(std::string_view relative) const;

 private:
  std::string root_;  // canonical
};

std::string ContentTypeOf(std::string_view file_name);
