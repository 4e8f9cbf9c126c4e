/*
 * Checks ParseGnuOptions, which takes the program's own double-dash options out of an argument
 * list and records them in fields, along with any file names they consume. It reports a bad use as
 * a message in `error`. Every other argument passes on in `rest`, unchanged and in order.
 */
#include "shell/gnu_options.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Args = std::vector<std::string>;

TEST(GnuOptions, TakesOffItsOwnOptionsAndKeepsTheRestInOrder) {
  // "/G3:7" and "/R" are not its options and stay in rest; the name after --import-settings is
  // consumed along with the option.
  const GnuOptions o = ParseGnuOptions({"a.txt", "--version", "/G3:7", "--import-settings", "x.reg", "/R"});
  EXPECT_TRUE(o.version);
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.importSettings, "x.reg");
  EXPECT_EQ(o.rest, (Args{"a.txt", "/G3:7", "/R"}));
  EXPECT_TRUE(o.error.empty());
}

TEST(GnuOptions, DoubleDashPassesEverythingAfterIt) {
  // After "--" nothing is read as an option, not even "--help".
  const GnuOptions o = ParseGnuOptions({"--", "--help", "b.txt"});
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.rest, (Args{"--help", "b.txt"}));
}

TEST(GnuOptions, Errors) {
  struct Case { Args args; std::string error; };
  // A file name may follow as the next argument or after "="; an empty one there, or an empty
  // argument, counts as missing. The three conversion options exclude each other.
  const Case cases[] = {
      {{"--export-settings"}, "option '--export-settings' requires a file name"},
      {{"--import-settings="}, "option '--import-settings' requires a file name"},
      {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
      {{"--export-html", "in.cpp"}, "option '--export-html' requires an input and an output file name"},
      {{"--print-pdf", "", "out.pdf"}, "option '--print-pdf' requires an input and an output file name"},
      {{"--export-rtf", "a", "b", "--print-pdf", "c", "d"},
       "only one of --export-html, --export-rtf and --print-pdf may be given"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseGnuOptions(c.args).error, c.error) << c.args[0];
  EXPECT_EQ(ParseGnuOptions({"--export-settings=out.reg"}).exportSettings, "out.reg");
}

TEST(GnuOptions, FileConversionTakesTwoFileNames) {
  // A conversion consumes exactly the two following names; anything after them stays in rest.
  const GnuOptions o = ParseGnuOptions({"--export-rtf", "a.cpp", "out/a.rtf", "b.txt"});
  ASSERT_TRUE(o.conversion);
  EXPECT_EQ(o.conversion->option, "--export-rtf");
  EXPECT_EQ(o.conversion->input, "a.cpp");
  EXPECT_EQ(o.conversion->output, "out/a.rtf");
  EXPECT_EQ(o.rest, (Args{"b.txt"}));
}

}  // namespace
}  // namespace qv
