// The scores pages' stylesheet (/static/page.css): dark space, the colours of
// the game's fonts (the small font's pale glyphs, the fire and gold fills of
// the large one), and a layout that fits a phone's 360 pixels: there a row
// of a table becomes two lines.
#include <string_view>

// Holds the whole stylesheet as one constant, which PageAsset copies into its answer for page.css.
// The pages' policy allows styles from 'self' alone, so looks belong here and not in style
// attributes. The extern declaration is needed because a const at namespace scope is otherwise
// private to its source file, and page.cpp could not link to it.
extern const std::string_view kPageCss;
const std::string_view kPageCss = R"css(
:root { color-scheme: dark; }
html {
  background: #03040b radial-gradient(ellipse at 70% -10%, #16204a 0%, #03040b 60%) fixed;
  color: #e6e2d3;
  font: 15px/1.45 system-ui, sans-serif;
}
body { margin: 0 auto; max-width: 980px; padding: 12px 14px 32px; }
header { text-align: center; margin-bottom: 18px; }
header img { max-width: 100%; height: auto; image-rendering: pixelated; }
.lede { margin: 6px 0; color: #b9b4a4; }
nav a { margin: 0 10px; }
a { color: #ffb347; }
a:visited { color: #e09a3a; }
h1, h2 { color: #ffd24a; font-weight: 700; letter-spacing: 0.04em; }
h1 { font-size: 1.5em; }
h2 { font-size: 1.2em; border-bottom: 1px solid #3a3050; padding-bottom: 4px; margin-top: 28px; }
h3 { font-size: 1em; color: #ff8c1a; margin: 14px 0 6px; }
table { width: 100%; border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 3px 6px; text-align: left; white-space: nowrap; }
th { color: #8fd3ff; font-weight: 600; border-bottom: 1px solid #2a3358; }
tbody tr:nth-child(odd) { background: rgba(80, 90, 160, 0.09); }
tr.this-run { background: rgba(255, 140, 26, 0.22) !important; }
td.score, th.score, td.rank, th.rank, td.level, th.level { text-align: right; }
td.name { font-weight: 600; }
td.system, td.date { color: #b9b4a4; }
.empty { color: #8a8678; font-style: italic; }
.verdict { font-size: 1.1em; font-weight: 600; }
.verified { color: #9be37a; }
.rejected { color: #ff6b5a; }
.waiting { color: #8fd3ff; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: 2px 14px; }
dt { color: #8fd3ff; }
dd { margin: 0; overflow-wrap: anywhere; }
p.watch a { font-size: 1.1em; }
footer { margin-top: 30px; color: #8a8678; font-size: 0.85em; text-align: center; }
@media (max-width: 560px) {
  html { font-size: 14px; }
  body { padding: 8px 6px 24px; }
  thead { display: none; }
  /* Two lines a row: rank, name, score, Watch; below them level, date, system. */
  tbody tr { display: grid; grid-template-columns: 2.4em 1fr auto auto; padding: 3px 0; }
  td { padding: 1px 4px; }
  td.rank { grid-area: 1 / 1 / 3 / 2; }
  td.name { grid-area: 1 / 2; overflow: hidden; text-overflow: ellipsis; }
  td.score { grid-area: 1 / 3; }
  td.watch { grid-area: 1 / 4; text-align: right; }
  td.level { grid-area: 2 / 2; text-align: left; }
  td.date { grid-area: 2 / 3; }
  td.system { grid-area: 2 / 4; text-align: right; }
  td.level::before { content: "level "; color: #8a8678; }
  td.level, td.date, td.system { font-size: 0.9em; }
}
)css";
