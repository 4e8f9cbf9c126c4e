// Printing settings in the registry, header and footer macros and rows.
#include <gtest/gtest.h>

#include "output/header_footer.h"
#include "output/print_config.h"
#include "output/preview_zoom.h"
#include "platform/registry.h"
#include "platform/settings_tree.h"

namespace qv {
namespace {

// Registry key that holds every printing value; the tests open it directly to check the value
// names that SavePrnConfig writes.
constexpr std::string_view kKey = "\\Software\\Quirvane\\Quirvane\\Printing\\";

// Nothing is stored under the key, so every field checked here is the fallback LoadPrnConfig uses
// when a value is absent.
TEST(PrnConfig, EmptyRegistryGivesTheDefaults) {
  MemorySettingsTree tree;
  Registry reg(tree);
  const TPrnConfig c = LoadPrnConfig(reg);
  EXPECT_EQ(c.margins.left, 25);
  EXPECT_EQ(c.margins.top, 20);
  EXPECT_EQ(c.margins.right, 15);
  EXPECT_EQ(c.margins.bottom, 20);
  EXPECT_EQ(c.margins.unitSystem, MarginUnits::Millimeters);
  EXPECT_EQ(c.font, (TFontData{"Courier New", 10, 0}));
  EXPECT_TRUE(c.header.frameLine);
  EXPECT_EQ(c.header.frame(), 1);
  EXPECT_EQ(c.header.shadedColor, 0xC0C0C0u);
  // Each header section starts with no lines at all, not with one empty line.
  for (const auto& s : c.header.sections) EXPECT_TRUE(s.empty());
  EXPECT_EQ(c.tabWidth, 8);
  EXPECT_TRUE(c.wrap && c.colors && c.highlight);
}

// Every field is saved as its own named value and read back unchanged; the names show the mapping
// of sections[0] to "Left", sections[1] to "Middle" and sections[2] to "Right", with a per-line
// font stored under "...LineFont<n>...".
TEST(PrnConfig, SavesUnderTheValueNamesAndReadsBack) {
  MemorySettingsTree tree;
  Registry reg(tree);
  TPrnConfig c;
  c.lineNumbers = true;
  c.pageOffset = 4;
  c.font = {"Liberation Mono", 12, kFsBold | kFsUnderline};
  c.header.sections[0] = {{"$TITLE$", {"Arial", 9, kFsItalic}}};
  // Two lines in sections[2] store HeaderRightLinesCount as 2, and the untouched middle section is
  // still written, with a count of 0.
  c.header.sections[2] = {{"Page $PAGENUM$ of $PAGECOUNT$", {}}, {"second", {}}};
  c.footer.romanNumbers = true;
  c.margins.unitSystem = MarginUnits::Inches;
  c.margins.hfInternalMargin = 0.25;
  SavePrnConfig(reg, c);

  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadString("HeaderLeftLine0"), "$TITLE$");
  EXPECT_EQ(reg.ReadString("HeaderLeftLineFont0FontName"), "Arial");
  EXPECT_EQ(reg.ReadBool("HeaderLeftLineFont0FontItalic"), true);
  EXPECT_EQ(reg.ReadInteger("HeaderRightLinesCount"), 2);
  EXPECT_EQ(reg.ReadInteger("HeaderMiddleLinesCount"), 0);
  EXPECT_EQ(reg.ReadFloat("MarginsHFInternalMargin"), 0.25);
  // The left margin goes in as an 8-byte binary value, while the header/footer internal margin is
  // read back with ReadFloat.
  EXPECT_EQ(reg.ReadBinaryData("MarginsLeft")->size(), 8u);
  // MarginUnits::Inches is stored as the integer 2.
  EXPECT_EQ(reg.ReadInteger("MarginsUnitSystem"), 2);
  EXPECT_EQ(reg.ReadBool("FontBold"), true);
  reg.CloseKey();
  // Round trip: a load after the save must equal the saved config in every compared field,
  // including the style bits and the per-line fonts.
  EXPECT_EQ(LoadPrnConfig(reg), c);
}

// A count of 25 is cut to 10 lines, so only FooterMiddleLine0 through FooterMiddleLine9 are read;
// text that is not a number, a unit outside the enum and a negative count each fall back to the
// default.
TEST(PrnConfig, StoredCountAboveTenReadsTenAndBadValuesGiveDefaults) {
  MemorySettingsTree tree;
  Registry reg(tree);
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteInteger("FooterMiddleLinesCount", 25);
  // All 25 lines are written, so the limit of 10 can come only from the clamp on the count and not
  // from missing values.
  for (int n = 0; n < 25; ++n) reg.WriteString("FooterMiddleLine" + std::to_string(n), "l" + std::to_string(n));
  reg.WriteString("MarginsTop", "not a number");
  reg.WriteInteger("MarginsUnitSystem", 9);
  reg.WriteInteger("HeaderLeftLinesCount", -3);
  reg.CloseKey();
  const TPrnConfig c = LoadPrnConfig(reg);
  // The footer uses the same index mapping as the header: "Middle" is sections[1].
  ASSERT_EQ(c.footer.sections[1].size(), 10u);
  EXPECT_EQ(c.footer.sections[1][9].text, "l9");
  EXPECT_EQ(c.margins.top, 20);
  EXPECT_EQ(c.margins.unitSystem, MarginUnits::Millimeters);
  EXPECT_TRUE(c.header.sections[0].empty());
}

// The default margins are in millimeters with a left margin of 25, and each call converts from the
// current unit: 25 mm gives 2.5 cm, then 25/25.4 ≈ 0.984 in, then ≈ 984.25 thousandths, then 25 mm
// again.
TEST(PrnConfig, ChangingUnitsConvertsTheValues) {
  TPrnMargins m;
  ConvertMargins(m, MarginUnits::Centimeters);
  EXPECT_DOUBLE_EQ(m.left, 2.5);
  ConvertMargins(m, MarginUnits::Inches);
  EXPECT_NEAR(m.left, 25 / 25.4, 1e-12);
  ConvertMargins(m, MarginUnits::ThousandthsOfInches);
  EXPECT_NEAR(m.left, 25 / 25.4 * 1000, 1e-9);
  ConvertMargins(m, MarginUnits::Millimeters);
  EXPECT_NEAR(m.left, 25, 1e-9);
  // The header/footer internal margin goes through the same chain and ends at its default of 0.5
  // millimeters.
  EXPECT_NEAR(m.hfInternalMargin, 0.5, 1e-12);
}

// PrintSettings reads the registry on the first config() call and keeps that copy; saveIfChanged
// writes only after store() has been given a config.
TEST(PrintSettings, LoadsOnceAndSavesOnlyAfterAStore) {
  MemorySettingsTree tree;
  Registry reg(tree);
  PrintSettings settings;
  settings.config(reg).lineNumbers = true;  // a change outside the dialog is not saved
  settings.saveIfChanged(reg);
  // Without a store() the key is not even created.
  EXPECT_FALSE(reg.KeyExists(kKey));
  TPrnConfig c = settings.config(reg);
  EXPECT_TRUE(c.lineNumbers);  // not read again
  c.wrap = false;
  // store() is what marks the settings as changed for the next saveIfChanged.
  settings.store(c);
  settings.saveIfChanged(reg);
  // A fresh LoadPrnConfig reads the registry directly, so this proves the write and not just the
  // cached copy.
  EXPECT_FALSE(LoadPrnConfig(reg).wrap);
}

// ParseMarginValue trims blanks, accepts a comma as the decimal separator and allows negatives,
// but rejects empty text, a second point, a unit suffix and "nan". TrimSectionLines drops only
// trailing empty lines and keeps at most 10 lines.
TEST(PageSetupValues, MarginNumbersAndTrailingEmptyLines) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"25", 25.0}, {" 2.5 ", 2.5}, {"0,75", 0.75}, {"-1", -1.0}, {"", std::nullopt},
      {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"12mm", std::nullopt}, {"nan", std::nullopt}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseMarginValue(text), value) << '"' << text << '"';

  // The two trailing empty lines go; the empty line between "a" and "b" stays.
  std::vector<THFLine> lines{{"a", {}}, {"", {}}, {"b", {}}, {"", {}}, {"", {}}};
  TrimSectionLines(lines);
  ASSERT_EQ(lines.size(), 3u);  // the empty line between two others stays
  EXPECT_EQ(lines[2].text, "b");
  // A single empty line counts as trailing, so the section ends up with no lines.
  std::vector<THFLine> empty{{"", {}}};
  TrimSectionLines(empty);
  EXPECT_TRUE(empty.empty());
  // Fourteen lines are cut to 10, the same limit the loader applies to a stored count.
  std::vector<THFLine> many(14, THFLine{"x", {}});
  TrimSectionLines(many);
  EXPECT_EQ(many.size(), 10u);
}

// Subtractive pairs give 4 = IV and 1994 = MCMXCIV; 0 and 4000 fall outside 1..3999 and come back
// as plain decimal digits.
TEST(RomanNumber, Table) {
  const std::pair<int, const char*> cases[] = {{1, "I"},    {3, "III"},  {4, "IV"},      {7, "VII"},
                                               {9, "IX"},   {14, "XIV"}, {40, "XL"},     {90, "XC"},
                                               {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"},
                                               {0, "0"},    {4000, "4000"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(RomanNumber(n), text) << n;
}

// Macro names sit between dollar signs and match in any letter case; text that is not a known
// macro is copied as it is.
TEST(PageMacros, Expansion) {
  PageMacros m;
  m.page = 3;
  m.pageCount = 7;
  m.title = "/home/u/a.txt";
  m.date = "13/12/26";
  m.time = "04:05";
  // "$NOPE$TITLE$" shows that an unknown name keeps its text and that its closing dollar can open
  // the next macro. DATETIME puts the date first and TIMEDATE the time first, each joined by one
  // space.
  const std::pair<const char*, const char*> cases[] = {
      {"Page $PAGENUM$ of $PAGECOUNT$", "Page 3 of 7"},
      {"$pagenum$/$PageCount$", "3/7"},
      {"$$PAGENUM$", "$3"},
      {"cost $5", "cost $5"},
      {"$", "$"},
      {"$NOPE$TITLE$", "$NOPE/home/u/a.txt"},
      {"$DATETIME$|$TIMEDATE$", "13/12/26 04:05|04:05 13/12/26"},
      {"$DATE$ $TIME$", "13/12/26 04:05"},
      {"a$$b", "a$$b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ExpandPageMacros(in, m), out) << in;
  // With roman set, both the page number and the page count are converted: 3 becomes III and 7
  // becomes VII.
  m.roman = true;
  EXPECT_EQ(ExpandPageMacros("Page $PAGENUM$ of $PAGECOUNT$", m), "Page III of VII");
}

// Row n takes line n from each section, so sections of different lengths share rows. A row whose
// lines are all blank is dropped. With mirrorPosition, the left and right cells swap on even pages
// only.
TEST(HeadFootRows, SectionsShareRowsBlankLinesPrintNothingMirrorSwapsOnEvenPages) {
  TPrnHeadFoot hf;
  hf.sections[0] = {{"left0", {}}, {"  ", {}}, {"left2", {}}};
  hf.sections[1] = {{"mid0", {}}};
  hf.sections[2] = {{"$PAGENUM$", {}}, {"", {}}};
  PageMacros m;
  m.page = 2;
  m.pageCount = 9;
  auto rows = HeadFootRows(hf, m);
  ASSERT_EQ(rows.size(), 2u);  // the row of blank lines prints nothing
  EXPECT_EQ(rows[0].cells[0]->text, "left0");
  EXPECT_EQ(rows[0].cells[1]->text, "mid0");
  EXPECT_EQ(rows[0].cells[2]->text, "2");
  EXPECT_EQ(rows[1].cells[0]->text, "left2");
  EXPECT_FALSE(rows[1].cells[2]);

  // On page 2, which is even, the left text moves to cell 2 and the page number, now "II", moves
  // to cell 0; on page 3 the order is normal.
  hf.mirrorPosition = true;
  hf.romanNumbers = true;
  rows = HeadFootRows(hf, m);
  EXPECT_EQ(rows[0].cells[2]->text, "left0");
  EXPECT_EQ(rows[0].cells[0]->text, "II");
  EXPECT_EQ(rows[0].cells[1]->text, "mid0");
  m.page = 3;
  rows = HeadFootRows(hf, m);
  EXPECT_EQ(rows[0].cells[0]->text, "left0");
  EXPECT_EQ(rows[0].cells[2]->text, "III");
}

// A left click doubles the shown percent and a right click halves it, clamped to 25..400. The
// percent actually shown is used, so page width at 90% goes to 180. A left click on the whole-page
// view instead goes to 100, not to twice 37.
TEST(PreviewZoom, ClicksZoomInAndOutWithinLimits) {
  struct Case {
    PreviewZoom now;
    int shown;
    bool left;
    PreviewZoom next;
  };
  const Case cases[] = {
      {{ZoomMode::WholePage, 0}, 37, true, {ZoomMode::Percent, 100}},
      {{ZoomMode::Percent, 300}, 300, true, {ZoomMode::Percent, 400}},
      {{ZoomMode::Percent, 150}, 150, true, {ZoomMode::Percent, 300}},
      {{ZoomMode::PageWidth, 0}, 90, true, {ZoomMode::Percent, 180}},
      {{ZoomMode::Percent, 30}, 30, false, {ZoomMode::Percent, 25}},
      {{ZoomMode::Percent, 400}, 400, false, {ZoomMode::Percent, 200}},
      {{ZoomMode::WholePage, 0}, 40, false, {ZoomMode::Percent, 25}},
  };
  for (const Case& c : cases) {
    const PreviewZoom z = ZoomAfterClick(c.now, c.shown, c.left);
    // The mode is streamed as an int so the message prints it as a number.
    EXPECT_EQ(z, c.next) << "from mode " << int(c.now.mode) << " at " << c.now.percent << "% left=" << c.left
                         << " got " << z.percent;
  }
}

}  // namespace
}  // namespace qv
