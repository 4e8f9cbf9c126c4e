// Tabs and blanks: expanding to the next stop and compressing runs that reach a stop.
#include "editor/text_ops.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TabsTest, ExpandAndCompress) {
  struct Case {
    const char* line;
    int width;
    const char* expanded;    // ExpandTabs(line)
    const char* compressed;  // CompressSpaces(line)
  };
  const Case cases[] = {
      {"a\tb", 4, "a   b", "a\tb"},
      {"        x", 4, "        x", "\t\tx"},
      {"ab  x", 4, "ab  x", "ab\tx"},
      {"abc x", 4, "abc x", "abc x"},
      {"abc  x", 4, "abc  x", "abc  x"},      // two blanks that cross a stop stay blanks
      {"   x", 4, "   x", "   x"},            // blanks short of a stop stay
      {"    ", 4, "    ", "\t"},              // trailing run ending on a stop
      {"     ", 4, "     ", "\t "},           // a single blank past the stop stays a blank
      {"\t\tx", 8, "                x", "\t\tx"},
      {"ab\tc\td", 3, "ab c  d", "ab\tc\td"},
      {"a  \tb", 4, "a   b", "a  \tb"},        // blanks before a tab are kept as they are
      {"", 4, "", ""},
      {"x\ty", 1, "x y", "x\ty"},
      {"x\ty", 0, "x y", "x\ty"},             // a width below 1 counts as 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandTabs(c.line, c.width), c.expanded) << "ExpandTabs(\"" << c.line << "\", " << c.width << ")";
    EXPECT_EQ(CompressSpaces(c.line, c.width), c.compressed)
        << "CompressSpaces(\"" << c.line << "\", " << c.width << ")";
  }
}

TEST(TabsTest, CompressingExpandedTextKeepsItsColumns) {
  const char* lines[] = {"\tif (x)\t\t// note", "  a\t b\tc", "abcdefgh\tz"};
  for (const char* line : lines)
    for (int w : {2, 4, 8})
      EXPECT_EQ(ExpandTabs(CompressSpaces(ExpandTabs(line, w), w), w), ExpandTabs(line, w)) << line << " / " << w;
}

}  // namespace
}  // namespace qv
