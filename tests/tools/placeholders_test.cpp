// Placeholder expansion of user commands.
#include "tools/placeholders.h"

#include <gtest/gtest.h>

#include "platform/scripted_prompter.h"

namespace qv {
namespace {

struct ExpandCase {
  const char* text;
  bool shortName;
  bool withDocument;
  const char* expected;
};

TEST(Placeholders, EveryPlaceholderAndItsQuoting) {
  const PlaceholderDocument doc{7, 12, "counter", "a %n b"};
  const ExpandCase cases[] = {
      // A placeholder alone between blanks is quoted; glued to other text it is not.
      {"%n", false, true, "\"/home/u/my src/main.c\""},
      {"-o%n", false, true, "-o/home/u/my src/main.c"},
      {"-c %f -o %F.o", false, true, "-c \"main.c\" -o main.o"},
      {"%p", false, true, "\"/home/u/my src/\""},
      {"%n %n", false, true, "\"/home/u/my src/main.c\" \"/home/u/my src/main.c\""},
      {"  %f  ", false, true, "\"main.c\""},
      // With short names nothing is quoted and the text is not trimmed.
      {"%n", true, true, "/home/u/my src/main.c"},
      {" %f ", true, true, " main.c "},
      // Two percent signs give one; the marker is turned back after all else.
      {"%%n", false, true, "%n"},
      {"100%% %e", false, true, "100% c"},
      // Caret values are 1-based; the word and the selection are put in as they are.
      {"+%l:%c %w [%S]", false, true, "+12:7 counter [a %n b]"},
      // Without a document the document's placeholders stay.
      {"+%l:%c %w %S %f", false, false, "+%l:%c %w %S \"main.c\""},
      {"%P", false, true, "-O2 -Wall"},
      {"%x %", false, true, "%x %"},
      {"%s/out", false, true, "/start/out"},
      {"%s", false, true, "\"/start\""},
  };
  for (const ExpandCase& c : cases) {
    PlaceholderContext ctx;
    ctx.fileName = "/home/u/my src/main.c";
    ctx.useShortName = c.shortName;
    ctx.document = c.withDocument ? &doc : nullptr;
    ctx.firstLine = "// %PARAMETERS \"-O2 -Wall\"";
    ctx.value = "/start";
    EXPECT_EQ(ExpandPlaceholders(c.text, ctx), c.expected) << "template " << c.text;
  }
}

TEST(Placeholders, FileParametersFromTheFirstLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"// %PARAMETERS \"-O2 -Wall\"", "-O2 -Wall"},
      {"# %parameters: \"a \\\"b\\\" c\\\\d\"", "a \"b\" c\\d"},
      {"// %PARAMETERS \"unterminated", "unterminated"},
      {"// %PARAMETERS without quotes", ""},
      {"// PARAMETERS \"x\"", ""},
      {"", ""},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(FileParameters(line), expected) << line;
}

TEST(Placeholders, EachQuestionAsksOnceAndOffersTheLastAnswer) {
  ScriptedPrompter prompter;
  prompter.answerInput("first").answerInput(std::nullopt).answerInput("third %? %n");
  std::string last = "before";
  PlaceholderContext ctx;
  ctx.fileName = "/w/a.c";
  ctx.askParameter = [&] { return AskOptionalParameter(prompter, last); };
  // A cancelled box answers the default; an answer is never read again as placeholders.
  EXPECT_EQ(ExpandPlaceholders("x %? y %%? z %?", ctx), "x first y first z third %? %n");
  ASSERT_EQ(prompter.asked().size(), 3u);
  EXPECT_EQ(prompter.asked()[0].caption, "Enter optional parameter");
  EXPECT_EQ(prompter.asked()[0].text, "Parameter:");
  EXPECT_EQ(prompter.asked()[0].initial, "before");
  EXPECT_EQ(prompter.asked()[1].initial, "first");
  EXPECT_EQ(prompter.asked()[2].initial, "first");
  EXPECT_EQ(last, "third %? %n");
}

TEST(Placeholders, FileNamesHoldingPercentSignsArePutInUnchanged) {
  PlaceholderContext ctx;
  ctx.fileName = "/w/50%p %f/x%n.c";
  EXPECT_EQ(ExpandPlaceholders("%n -o %p", ctx), "\"/w/50%p %f/x%n.c\" -o \"/w/50%p %f/\"");
}

}  // namespace
}  // namespace qv
