// The pieces the scores pages are written from: text made safe for HTML, the
// document around a page's body, dates, and a table of entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/store.h"

// Appends `text` as HTML text, safe in element content and in a quoted
// attribute alike: & < > " ' become entities, control characters and bytes
// that are not UTF-8 become U+FFFD. Names come from anyone: never trusted to
// keep to the game's alphabet.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

// "2027-01-01" and "2027-01-01 22:15 UTC" for unix seconds.
std::string DateUtc(int64_t seconds);
std::string TimeUtc(int64_t seconds);

// The browser game replaying run `id` from this server.
std::string WatchHref(int64_t id);

// The document's start up to and including <main>, and its end. `title` is
// text (escaped here); `refresh_seconds` > 0 reloads the page that often (a
// run still waiting for its verdict).
void AppendPageStart(std::string& out, std::string_view title, int refresh_seconds = 0);
void AppendPageEnd(std::string& out);

// A table of entries: rank, name, score, level reached, date, system and a
// Watch link. The row of run `marked` (0: none) is marked as the page's own.
// An empty list is a line saying so.
void AppendEntries(std::string& out, const std::vector<ScoreEntry>& entries, int64_t marked = 0);
