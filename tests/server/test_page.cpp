// The scores pages as HTML: the tables in order and apart by start level and
// binding, names and other sent text shown as text whatever they hold, a
// run's page for each verdict, and the files the pages link.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "server/page.h"
#include "server/page_html.h"

namespace {

constexpr int64_t kNow = 1798761600 + 12 * 3600;  // 2027-01-01 12:00 UTC, a Friday
constexpr int64_t kDay = 86400;

// The tables of a few runs held in memory, ranked as the store's interface
// says: verified and not hidden, higher score first, then judged earlier,
// then lower id.
class MemoryStore : public Store {
 public:
  std::vector<RunRecord> runs;

  RunRecord& Verified(int64_t score, std::string name, int start_level = 1, bool bound = true,
                      int64_t judged_at = kNow - 3600) {
    RunRecord r;
    r.id = static_cast<int64_t>(runs.size()) + 1;
    r.status = RunStatus::Verified;
    r.score = score;
    r.level = start_level + 2;
    r.start_level = start_level;
    r.name = std::move(name);
    r.bound = bound;
    r.judged_at = judged_at;
    r.client_system = "linux";
    r.client_version = "1.0.0";
    runs.push_back(r);
    return runs.back();
  }

  static int64_t Since(Period p, int64_t now) {
    const int64_t today = now - now % kDay;
    const int64_t weekday = (today / kDay + 3) % 7;  // 1970-01-01 was a Thursday: Monday is 0
    return p == Period::All ? 0 : p == Period::Day ? today : today - weekday * kDay;
  }
  std::vector<ScoreEntry> Table(const TableKey& key, int64_t now) {
    std::vector<ScoreEntry> out;
    for (const RunRecord& r : runs) {
      if (r.status != RunStatus::Verified || r.hidden || r.start_level != key.start_level ||
          r.bound != key.bound || r.judged_at < Since(key.period, now))
        continue;
      out.push_back({0, r.id, r.name, r.score, r.level, r.start_level, r.bound, r.judged_at,
                     r.client_system});
    }
    std::sort(out.begin(), out.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
      if (a.score != b.score) return a.score > b.score;
      return a.judged_at != b.judged_at ? a.judged_at < b.judged_at : a.id < b.id;
    });
    for (size_t i = 0; i < out.size(); ++i) out[i].rank = static_cast<int64_t>(i) + 1;
    return out;
  }
  std::optional<RunRecord> FindRun(int64_t id) override {
    if (id < 1 || id > static_cast<int64_t>(runs.size())) return std::nullopt;
    return runs[id - 1];
  }
  std::vector<ScoreEntry> Scores(const TableKey& key, int limit, const std::optional<Cursor>&,
                                 int64_t now) override {
    std::vector<ScoreEntry> t = Table(key, now);
    if (static_cast<int>(t.size()) > limit) t.resize(limit);
    return t;
  }
  std::optional<int64_t> RankOf(int64_t id, Period period, int64_t now) override {
    const RunRecord& r = runs[id - 1];
    for (const ScoreEntry& e : Table({period, r.start_level, r.bound}, now))
      if (e.id == id) return e.rank;
    return std::nullopt;
  }
  int64_t TableSize(const TableKey& key, int64_t now) override {
    return static_cast<int64_t>(Table(key, now).size());
  }
  std::vector<ScoreEntry> Around(int64_t id, int radius, Period period, int64_t now) override {
    const RunRecord& r = runs[id - 1];
    std::vector<ScoreEntry> t = Table({period, r.start_level, r.bound}, now);
    const auto at =
        std::find_if(t.begin(), t.end(), [&](const ScoreEntry& e) { return e.id == id; });
    if (at == t.end()) return {};
    const auto from = at - std::min<ptrdiff_t>(radius, at - t.begin());
    const auto to = at + std::min<ptrdiff_t>(radius + 1, t.end() - at);
    return {from, to};
  }

  // What the pages never ask for.
  int SchemaVersion() override { return 1; }
  bool Ping(std::string&) override { return true; }
  void AddSeed(const SeedRecord&) override {}
  std::optional<SeedRecord> FindSeed(const std::string&) override { return std::nullopt; }
  Added AddRun(const NewRun&) override { return {}; }
  std::optional<std::string> Recording(int64_t) override { return std::nullopt; }
  std::vector<RunRecord> RunsOfToken(const std::string&) override { return {}; }
  bool DeleteRun(int64_t, const std::string&) override { return false; }
  bool HideRun(int64_t) override { return false; }
  std::optional<Claim> ClaimRun(const std::string&, int, int64_t) override { return std::nullopt; }
  bool FinishRun(int64_t, const std::string&, const Verdict&, int64_t) override { return false; }
  void ReleaseRun(int64_t, const std::string&) override {}
  int64_t QueueDepth() override { return 0; }
};

// The part of `html` from the element with id `id` to the end of its section.
std::string Section(const std::string& html, const std::string& id) {
  const size_t from = html.find("id=\"" + id + "\"");
  if (from == std::string::npos) return "";
  // Sections of tables nest periods; the table's own end is the first
  // "</section>\n</section>" after it.
  const size_t to = html.find("</section>\n</section>", from);
  return html.substr(from, to - from);
}

// The part of a table's section under the heading `period`.
std::string PeriodPart(const std::string& section, const std::string& period) {
  const size_t from = section.find("<h3>" + period + "</h3>");
  if (from == std::string::npos) return "";
  return section.substr(from, section.find("</section>", from) - from);
}

// The names of a table's rows, top to bottom.
std::vector<std::string> Names(const std::string& table) {
  static const std::string kCell = "<td class=\"name\"><a href=\"/runs/";
  std::vector<std::string> names;
  for (size_t at = table.find(kCell); at != std::string::npos; at = table.find(kCell, at)) {
    const size_t from = table.find("\">", at + kCell.size()) + 2;
    at = table.find("</a>", from);
    names.push_back(table.substr(from, at - from));
  }
  return names;
}

// The values of every /static/ address a page links (href="/static/NAME"
// and src="/static/NAME").
std::vector<std::string> StaticLinks(const std::string& html) {
  std::vector<std::string> names;
  for (size_t at = html.find("=\"/static/"); at != std::string::npos;
       at = html.find("=\"/static/", at)) {
    at += 10;
    names.push_back(html.substr(at, html.find('"', at) - at));
  }
  return names;
}

// No script, no inline style, no event handler: what the CSP forbids must
// not be needed. (Escaped text holds no '<', so only real tags are read.)
void ExpectNoScriptOrInlineStyle(const std::string& html) {
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<style"), std::string::npos);
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    const std::string tag = html.substr(at, html.find('>', at) - at);
    for (size_t space = tag.find(' '); space != std::string::npos;
         space = tag.find(' ', space + 1)) {
      const std::string attribute = tag.substr(space + 1, tag.find('=', space) - space - 1);
      EXPECT_NE(attribute, "style") << tag;
      EXPECT_FALSE(attribute.starts_with("on")) << tag;
    }
  }
}

TEST(ScoresPage, ListsEachTableInOrderAndKeepsLevelCodesAndUnboundRunsApart) {
  MemoryStore store;
  store.Verified(500, "ALMA");
  store.Verified(900, "BERT");
  store.Verified(700, "CORA");
  store.Verified(700, "CORA LATER", 1, true, kNow - 60);  // the same score judged later
  store.Verified(99999, "WARPED", 5);                     // started by a level code
  store.Verified(800, "OFFLINE", 1, false);               // a session with no seed of ours
  store.Verified(950, "LAST MONTH", 1, true, kNow - 30 * kDay);
  store.Verified(960, "MONDAY", 1, true, kNow - 4 * kDay + 60);  // this week, not today
  store.Verified(1000, "QUEUED", 1).status = RunStatus::Queued;
  store.Verified(1000, "HIDDEN", 1).hidden = true;

  const PageResponse page = ScoresPage(store, kNow);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  const std::string main = Section(page.body, "level-1");
  using Rows = std::vector<std::string>;
  EXPECT_EQ(Names(PeriodPart(main, "All time")),
            (Rows{"MONDAY", "LAST MONTH", "BERT", "CORA", "CORA LATER", "ALMA"}));
  EXPECT_EQ(Names(PeriodPart(main, "This week")),
            (Rows{"MONDAY", "BERT", "CORA", "CORA LATER", "ALMA"}));
  EXPECT_EQ(Names(PeriodPart(main, "Today")), (Rows{"BERT", "CORA", "CORA LATER", "ALMA"}));
  EXPECT_EQ(Names(PeriodPart(Section(page.body, "level-5"), "All time")), Rows{"WARPED"});
  EXPECT_EQ(Names(PeriodPart(Section(page.body, "unbound-level-1"), "All time")), Rows{"OFFLINE"});
  // Tables without runs are left out; each row links its run and watches it.
  EXPECT_EQ(Section(page.body, "level-2"), "");
  EXPECT_NE(
      page.body.find("<td class=\"rank\">1</td><td class=\"name\"><a href=\"/runs/5\">"
                     "WARPED</a></td><td class=\"score\">99999</td><td class=\"level\">7"
                     "</td><td class=\"date\"><time datetime=\"2027-01-01T11:00:00Z\">"
                     "2027-01-01</time></td><td class=\"system\">linux</td><td class=\"watch\">"
                     "<a href=\"/play/?replay=/api/v1/runs/5/recording\">Watch</a>"),
      std::string::npos);
  ExpectNoScriptOrInlineStyle(page.body);
}

TEST(ScoresPage, AnEmptyWorldTableSaysSo) {
  MemoryStore store;
  const std::string body = ScoresPage(store, kNow).body;
  EXPECT_NE(PeriodPart(Section(body, "level-1"), "Today").find("No runs yet."), std::string::npos);
  EXPECT_NE(body.find("<meta name=\"viewport\""), std::string::npos);
}

// Sent text goes into elements and attributes alike, so nothing in it may
// end either; bytes that are not UTF-8 must not make the page undecodable.
TEST(PageText, EscapesMarkupAndReplacesWhatIsNotText) {
  const struct {
    std::string text, html;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"A&B's", "A&amp;B&#39;s"},
      {"ÄÖÜ €", "ÄÖÜ €"},  // UTF-8 is kept
      {"a\nb\x01",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},                                         // control characters
      {"\xC0\xBC", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong '<'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD"},                // cut short
      {"\xFF<", "\xEF\xBF\xBD&lt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.text), c.html) << c.text;
}

TEST(ScoresPage, ShowsMarkupInNamesAndSystemsAsText) {
  MemoryStore store;
  RunRecord& run = store.Verified(100, "<b>BOLD</b><script>alert(1)</script>");
  run.client_system = "\"><img src=x onerror=alert(1)>";
  run.client_version = "<i>1</i>";
  for (const std::string& body : {ScoresPage(store, kNow).body, RunPage(store, 1, kNow).body}) {
    EXPECT_NE(body.find("&lt;b&gt;BOLD&lt;/b&gt;&lt;script&gt;alert(1)&lt;/script&gt;"),
              std::string::npos);
    EXPECT_NE(body.find("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_EQ(body.find("<b>"), std::string::npos);
    EXPECT_EQ(body.find("<img src=x"), std::string::npos);
    EXPECT_EQ(body.find("<i>"), std::string::npos);
    ExpectNoScriptOrInlineStyle(body);
  }
}

TEST(RunPage, ShowsAVerifiedRunWithItsRanksAndNeighbours) {
  MemoryStore store;
  for (int i = 1; i <= 12; ++i) store.Verified(i * 100, "P" + std::to_string(i));
  store.Verified(5000, "OLD TIMER", 1, true, kNow - 20 * kDay);
  const PageResponse page = RunPage(store, 6, kNow);  // P6: 8th of all time, 7th today
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("Verified"), std::string::npos);
  EXPECT_NE(page.body.find("<dt>Score</dt><dd>600</dd>"), std::string::npos);
  EXPECT_NE(page.body.find("<dt>Level reached</dt><dd>3</dd>"), std::string::npos);
  EXPECT_NE(page.body.find("<dt>All time</dt><dd>#8</dd>"), std::string::npos);
  EXPECT_NE(page.body.find("<dt>Today</dt><dd>#7</dd>"), std::string::npos);
  EXPECT_NE(page.body.find("<dt>Judged</dt><dd>2027-01-01 11:00 UTC</dd>"), std::string::npos);
  // Five above and five below, the run itself marked.
  EXPECT_EQ(Names(page.body), (std::vector<std::string>{"P11", "P10", "P9", "P8", "P7", "P6", "P5",
                                                        "P4", "P3", "P2", "P1"}));
  EXPECT_NE(page.body.find("<tr class=\"this-run\"><td class=\"rank\">8</td>"), std::string::npos);
  EXPECT_NE(page.body.find("href=\"/play/?replay=/api/v1/runs/6/recording\""), std::string::npos);
  ExpectNoScriptOrInlineStyle(page.body);
}

TEST(RunPage, ShowsEachOtherVerdictAndNoPageForAMissingOrHiddenRun) {
  MemoryStore store;
  RunRecord& rejected = store.Verified(0, "REJECTED");
  rejected.status = RunStatus::Rejected;
  rejected.reason = "no game ends at tick 5000 <the replay is on the main menu>";
  store.Verified(0, "WAITING").status = RunStatus::Queued;
  store.Verified(0, "CHECKING").status = RunStatus::Verifying;
  store.Verified(700, "HIDDEN").hidden = true;

  const struct {
    int64_t id;
    int status;
    const char* shows;
    bool refreshes;
  } cases[] = {
      {1, 200, "Rejected: no game ends at tick 5000 &lt;the replay is on the main menu&gt;", false},
      {2, 200, "Waiting to be verified.", true},
      {3, 200, "Being verified now.", true},
      {4, 404, "No run 4", false},
      {99, 404, "No run 99", false},
      {-1, 404, "No such run", false},  // what the routes pass for /runs/abc
  };
  for (const auto& c : cases) {
    const PageResponse page = RunPage(store, c.id, kNow);
    EXPECT_EQ(page.status, c.status) << c.id;
    EXPECT_NE(page.body.find(c.shows), std::string::npos) << page.body;
    EXPECT_EQ(page.body.find("http-equiv=\"refresh\"") != std::string::npos, c.refreshes) << c.id;
    EXPECT_EQ(page.body.find("<table>"), std::string::npos) << "no neighbours without a verdict";
    ExpectNoScriptOrInlineStyle(page.body);
  }
  EXPECT_EQ(RunPage(store, 4, kNow).body.find("HIDDEN"), std::string::npos);
}

// Every /static/ file a page links is there, a PNG is a PNG, and nothing
// but a known name is.
TEST(PageAsset, ServesWhatThePagesLinkAndNothingElse) {
  MemoryStore store;
  store.Verified(100, "ALMA");
  for (const std::string& body : {ScoresPage(store, kNow).body, RunPage(store, 1, kNow).body}) {
    const std::vector<std::string> links = StaticLinks(body);
    for (const std::string& name : links) {
      const std::optional<PageResponse> asset = PageAsset(name);
      ASSERT_TRUE(asset) << name;
      EXPECT_FALSE(asset->body.empty());
      if (name.ends_with(".png")) {
        EXPECT_EQ(asset->content_type, "image/png");
        EXPECT_EQ(asset->body.substr(0, 8), "\x89PNG\r\n\x1a\n");
      }
    }
    EXPECT_EQ(links.size(), 3u);  // the icon, the stylesheet, the title
  }
  EXPECT_EQ(PageAsset("page.css")->content_type, "text/css; charset=utf-8");
  for (std::string_view name : {std::string_view(""), std::string_view("../page.css"),
                                std::string_view("page.css/"), std::string_view("/page.css"),
                                std::string_view("PAGE.CSS"), std::string_view("title.png\0x", 11)})
    EXPECT_FALSE(PageAsset(name)) << name;
}

}  // namespace
