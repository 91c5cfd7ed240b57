// Percent-decoding of a URL's path and query, strict: a malformed escape is
// refused rather than passed on.
#pragma once

#include <string>
#include <string_view>

// False on a malformed escape. plus_is_space: a query's '+' is a space.
bool PercentDecode(std::string_view in, std::string& out, bool plus_is_space);

// A path a route may look at: decoded, and free of what could walk out of a
// folder or hide one segment inside another (a dot-dot or dot segment, an
// encoded or doubled slash, a backslash, a NUL or other control character).
// False when the path carries any of those.
bool CleanPath(std::string_view raw_path, std::string& decoded);
