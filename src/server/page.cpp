// The scores page and a run's own page. Everything is written on the server:
// the pages carry no script, and their CSP forbids any (and inline styles).
#include "server/page.h"

#include <array>
#include <utility>

#include "levels/layouts.h"
#include "server/page_art.h"
#include "server/page_html.h"

extern const std::string_view kPageCss;  // page_style.cpp

const char* const kPageCsp =
    "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

// index.html keeps its own styles inline, the game's script compiles its
// WebAssembly, the game's screenshots are shown from blob: pictures, and the
// recording, the data and the music are fetched from this site.
const char* const kPlayCsp =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' blob: data:; media-src 'self'; connect-src 'self'; worker-src 'self'; "
    "manifest-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'; "
    "frame-ancestors 'self'";

namespace {

constexpr int kTop = 100;          // the rows of each table
constexpr int kNeighbours = 5;     // above and below a run on its page
constexpr int kQueuedRefresh = 5;  // seconds between reloads of a run awaiting its verdict

constexpr std::array<std::pair<Period, const char*>, 3> kPeriods = {{
    {Period::All, "All time"},
    {Period::Week, "This week"},
    {Period::Day, "Today"},
}};

PageResponse Html(int status, std::string body) {
  return {status, "text/html; charset=utf-8", std::move(body)};
}

// What a table holds, as its heading says it.
std::string TableTitle(int start_level, bool bound) {
  if (!bound) return "Unbound runs from level " + std::to_string(start_level);
  if (start_level == 1) return "From level 1";
  return "Started at level " + std::to_string(start_level) + " by its code";
}

std::string TableAnchor(int start_level, bool bound) {
  return (bound ? "level-" : "unbound-level-") + std::to_string(start_level);
}

// One table's three periods; nothing for a table that has no run at all
// (but the main one, which says so). A table empty of all time is empty
// today and this week too, so only its all-time list is asked for then.
void AppendTable(std::string& out, Store& store, int start_level, bool bound, int64_t now) {
  const bool main_table = bound && start_level == 1;
  std::vector<ScoreEntry> all =
      store.Scores(TableKey{Period::All, start_level, bound}, kTop, std::nullopt, now);
  if (all.empty() && !main_table) return;
  out += "<section class=\"table\" id=\"" + TableAnchor(start_level, bound) + "\">\n<h2>";
  AppendEscaped(out, TableTitle(start_level, bound));
  out += "</h2>\n";
  for (const auto& [period, title] : kPeriods) {
    out += "<section class=\"period\">\n<h3>";
    out += title;
    out += "</h3>\n";
    AppendEntries(out, period == Period::All ? all
                                             : store.Scores(TableKey{period, start_level, bound},
                                                            kTop, std::nullopt, now));
    out += "</section>\n";
  }
  out += "</section>\n";
}

void AppendFigure(std::string& out, const char* label, const std::string& value) {
  out += "<dt>";
  out += label;
  out += "</dt><dd>";
  AppendEscaped(out, value);
  out += "</dd>\n";
}

std::string RankText(Store& store, int64_t id, Period period, int64_t now) {
  const std::optional<int64_t> rank = store.RankOf(id, period, now);
  return rank ? "#" + std::to_string(*rank) : "-";
}

void AppendVerified(std::string& out, Store& store, const RunRecord& run, int64_t now) {
  out += "<p class=\"verdict verified\">Verified by replaying its recording.</p>\n<dl>\n";
  AppendFigure(out, "Name", run.name);
  AppendFigure(out, "Score", std::to_string(run.score));
  AppendFigure(out, "Level reached", std::to_string(run.level));
  AppendFigure(out, "Table", TableTitle(run.start_level, run.bound));
  for (const auto& [period, title] : kPeriods) {
    AppendFigure(out, title, RankText(store, run.id, period, now));
  }
  AppendFigure(out, "Judged", TimeUtc(run.judged_at));
  AppendFigure(out, "System", run.client_system);
  AppendFigure(out, "Version", run.client_version);
  out += "</dl>\n";
}

void AppendNeighbours(std::string& out, Store& store, const RunRecord& run, int64_t now) {
  out += "<section class=\"table\">\n<h2>Its neighbours of all time</h2>\n";
  AppendEntries(out, store.Around(run.id, kNeighbours, Period::All, now), run.id);
  out += "</section>\n";
}

}  // namespace

PageResponse ScoresPage(Store& store, int64_t now) {
  std::string out;
  out.reserve(64 * 1024);
  AppendPageStart(out, "Zandrok: the world table");
  // The main table first; runs started by a level code and runs of sessions
  // the server gave no seed to are listed apart, each by its start level.
  AppendTable(out, store, 1, true, now);
  for (int level = 2; level <= kLevelCount; ++level) AppendTable(out, store, level, true, now);
  for (int level = 1; level <= kLevelCount; ++level) AppendTable(out, store, level, false, now);
  AppendPageEnd(out);
  return Html(200, std::move(out));
}

PageResponse RunPage(Store& store, int64_t id, int64_t now) {
  // Ids start at 1: anything else (an address that is no run's) asks nothing.
  const std::optional<RunRecord> run = id > 0 ? store.FindRun(id) : std::nullopt;
  std::string out;
  if (!run || run->hidden) {
    AppendPageStart(out, "Zandrok: no such run");
    out += id > 0 ? "<h1>No run " + std::to_string(id) + "</h1>\n" : "<h1>No such run</h1>\n";
    out += "<p>There is no such run (or no longer).</p>\n";
    AppendPageEnd(out);
    return Html(404, std::move(out));
  }
  const bool waiting = run->status == RunStatus::Queued || run->status == RunStatus::Verifying;
  AppendPageStart(out, "Zandrok: run " + std::to_string(id) + " by " + run->name,
                  waiting ? kQueuedRefresh : 0);
  out += "<h1>Run " + std::to_string(id) + "</h1>\n";
  switch (run->status) {
    case RunStatus::Verified:
      AppendVerified(out, store, *run, now);
      break;
    case RunStatus::Rejected:
      out += "<p class=\"verdict rejected\">Rejected: ";
      AppendEscaped(out, run->reason);
      out += "</p>\n";
      break;
    case RunStatus::Queued:
    case RunStatus::Verifying:
      out += run->status == RunStatus::Queued
                 ? "<p class=\"verdict waiting\">Waiting to be verified.</p>\n"
                 : "<p class=\"verdict waiting\">Being verified now.</p>\n";
      break;
  }
  out += "<p class=\"watch\"><a href=\"" + WatchHref(id) + "\">Watch this run</a></p>\n";
  if (run->status == RunStatus::Verified) AppendNeighbours(out, store, *run, now);
  AppendPageEnd(out);
  return Html(200, std::move(out));
}

std::optional<PageResponse> PageAsset(std::string_view name) {
  if (name == "page.css")
    return PageResponse{200, "text/css; charset=utf-8", std::string(kPageCss)};
  for (size_t i = 0; i < kPageArtCount; ++i) {
    if (kPageArt[i].name == name) {
      return PageResponse{200, "image/png", std::string(kPageArt[i].bytes)};
    }
  }
  return std::nullopt;
}
