// Quoting, placeholders and dialog filters.
#include "config/text_helpers.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(QuotingTest, AddRemoveAndAmpersands) {
  struct Case {
    const char* text;
    const char* added;
    const char* removed;
  };
  // AddQuotes completes a quote missing at either end and leaves a fully quoted text as it is.
  // RemoveQuotes strips at most one quote from each end, so a lone quote becomes empty.
  const Case cases[] = {
      {"", "", ""},
      {"a b", "\"a b\"", "a b"},
      {"\"a b\"", "\"a b\"", "a b"},
      {"\"a b", "\"a b\"", "a b"},
      {"a b\"", "\"a b\"", "a b"},
      {"\"", "\"", ""},
      {"\"\"x\"\"", "\"\"x\"\"", "\"x\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddQuotes(c.text), c.added) << c.text;
    EXPECT_EQ(RemoveQuotes(c.text), c.removed) << c.text;
  }
  // Each & is doubled, so && becomes four.
  EXPECT_EQ(DoubleAmpersands("Tom & Jerry && co"), "Tom && Jerry &&&& co");
  EXPECT_EQ(DoubleAmpersands(""), "");
}

TEST(FormatTextTest, FillsPlaceholdersSafely) {
  EXPECT_EQ(FormatText("Error opening '%s'.", {"/tmp/a b.txt"}), "Error opening '/tmp/a b.txt'.");
  EXPECT_EQ(FormatText("Replaced %d occurences of '%s' with '%s'.", {"3", "x", "y"}),
            "Replaced 3 occurences of 'x' with 'y'.");
  // %s and %d take the arguments in order; one that has no argument becomes empty.
  EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and ") << "a missing argument is empty";
  // %% gives one percent sign. Any other sequence, including a trailing lone %, is copied
  // unchanged, and a surplus argument is ignored.
  EXPECT_EQ(FormatText("100%% %n %x %", {"unused"}), "100% %n %x %");
  EXPECT_EQ(FormatText("%s", {"%s%d"}), "%s%d") << "arguments are not formatted again";
}

TEST(FilterTest, IndexAndDefaultExtension) {
  const std::string filter =
      "All files (*.*)|*.*|Pascal (*.pas;*.pp)|*.pas;*.pp|C/C++ (*.c;*.h)| *.c ;*.h|Broken";
  // Indexes count label|pattern pairs from 1; no match, an empty entry or an empty filter gives 1.
  EXPECT_EQ(FilterIndexOf(filter, "Pascal (*.pas;*.pp)|*.pas;*.pp"), 2);
  EXPECT_EQ(FilterIndexOf(filter, "All files (*.*)|*.*"), 1);
  EXPECT_EQ(FilterIndexOf(filter, "Perl (*.pl)|*.pl"), 1);
  EXPECT_EQ(FilterIndexOf(filter, ""), 1);
  EXPECT_EQ(FilterIndexOf("", "Pascal (*.pas;*.pp)|*.pas;*.pp"), 1);

  // The default extension is the first pattern's text after '*.', with blanks trimmed. '*.*' gives
  // none, and so do a pair without a pattern and indexes outside the pairs.
  EXPECT_EQ(FilterDefaultExt(filter, 2), "pas");
  EXPECT_EQ(FilterDefaultExt(filter, 1), "");
  EXPECT_EQ(FilterDefaultExt(filter, 3), "c");
  EXPECT_EQ(FilterDefaultExt(filter, 4), "") << "a pair without a pattern";
  EXPECT_EQ(FilterDefaultExt(filter, 0), "");
  EXPECT_EQ(FilterDefaultExt(filter, 99), "");
}

}  // namespace
}  // namespace qv
