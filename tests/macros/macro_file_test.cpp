// The macro file: command names in lookup order, the reader's grammar and errors, the writer.
#include "macros/macro_file.h"

#include <gtest/gtest.h>

#include "documents/editing_commands.h"

namespace qv {
namespace {

// Builds a typed-character step: ecChar carries the character in ch, with empty text and no find
// options. The writer joins a run of two or more such steps into one ecString line, and the reader
// splits an ecString back into one such step per character.
MacroStep Ch(char c) { return {ecChar, c, {}, {}}; }
// Builds a plain command step with ch 0 and no text or find data.
MacroStep Cmd(EditorCommand c) { return {c, 0, {}, {}}; }

// This is exactly the text WriteMacros produces for WorkedExampleMacros: CRLF line ends, steps
// indented by two spaces, and an empty line on each side of a macro. Two macros therefore have two
// empty lines between them. Reading the same text must give the same macros back.
const char* kWorkedExample =
    "\r\n"
    "MacroBegin(Name:\"Comment line\"; Disabled:\"0\"; Shortcut:\"Shift+Ctrl+K\")\r\n"
    "  ecLineStart\r\n"
    "  ecString(\"// \")\r\n"
    "  ecDown\r\n"
    "MacroEnd\r\n"
    "\r\n"
    "\r\n"
    "MacroBegin(Name:\"Next begin\"; Disabled:\"1\"; Shortcut:\"Ctrl+Alt+T\")\r\n"
    "  ecFind(\"begin\",0,1,0,1,0)\r\n"
    "  ecChar(\"x\")\r\n"
    "MacroEnd\r\n"
    "\r\n";

// ecString("// ") comes back as three ecChar steps, one per character. Shortcut "Shift+Ctrl+K"
// becomes key 'K' with ssShift | ssCtrl. Disabled "1" sets disabled, and "0" clears it. The six
// ecFind arguments become the step's find options, and the step's ch stays 0.
std::vector<Macro> WorkedExampleMacros() {
  FindStepOptions find{"begin", 0, 1, false, true, false, 0};
  return {
      {"Comment line", 'K', ssShift | ssCtrl, false, {Cmd(ecLineStart), Ch('/'), Ch('/'), Ch(' '), Cmd(ecDown)}},
      {"Next begin", 'T', ssCtrl | ssAlt, true, {{ecFind, 0, {}, find}, Ch('x')}},
  };
}

// Reading a name ignores case. When two command numbers share one name, reading gives the command
// the lookup finds first. So ecToggleCaseCmd is written as "ecToggleCase", but that name reads
// back as ecToggleCase.
TEST(MacroFile, CommandNamesFollowTheLookupOrder) {
  EXPECT_EQ(MacroCommandName(ecUserFirst), "ecUserFirst") << "1001 is written by the control's name";
  EXPECT_EQ(MacroCommandFromName("ecLoCase"), ecLoCase);
  EXPECT_EQ(MacroCommandName(ecToggleCaseCmd), "ecToggleCase");
  EXPECT_EQ(MacroCommandFromName("ectogglecase"), ecToggleCase) << "the control's 622 comes first";
  EXPECT_EQ(MacroCommandFromName("ECFIND"), ecFind);
  // A command number with no name gives nullopt, so the writer has nothing to write for it;
  // RoundTripQuirks shows such a step being dropped.
  EXPECT_EQ(MacroCommandName(CommandOfNumber(999)), std::nullopt);
  // The file keywords are not commands, so MacroEnd cannot be taken for a step.
  EXPECT_EQ(MacroCommandFromName("MacroEnd"), std::nullopt);
}

TEST(MacroFile, ReadsTheWorkedExample) {
  const MacroReadResult r = ReadMacros(kWorkedExample);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.macros, WorkedExampleMacros());
}

TEST(MacroFile, WritesTheWorkedExample) {
  // The writer puts one empty line before and after each macro.
  std::string expected = kWorkedExample;
  EXPECT_EQ(WriteMacros(WorkedExampleMacros()), expected);
}

// Each case gives the error code, how many macros were completed before that error, and how many
// steps the last of them holds. An error discards the macro being read but keeps the earlier ones.
// A file that ends without MacroEnd still yields its open macro. Steps may be separated by spaces
// as well as by line breaks.
TEST(MacroFile, ReaderTable) {
  const std::string head = "MacroBegin(Name:\"m\"; Shortcut:\"Ctrl+Q\")\n";
  const struct {
    const char* what;
    std::string text;
    int error;
    std::size_t macros;  // read before the error
    std::size_t steps;   // of the last macro read
  } cases[] = {
      {"empty file", "", 0, 0, 0},
      {"no MacroEnd at the end", head + "ecLeft ecRight", 0, 1, 2},
      {"keywords without case", "macrobegin(name:\"m\"; disabled:\"1\"; shortcut:\"\") ECLEFT macroend", 0, 1, 1},
      {"ecChar of two characters", head + "ecChar(\"ab\") MacroEnd", kMacroSyntaxError, 0, 0},
      {"ecChar of none", head + "ecChar(\"\") MacroEnd", kMacroSyntaxError, 0, 0},
      {"parentheses after a plain command", head + "ecLeft() MacroEnd", kMacroSyntaxError, 0, 0},
      {"unknown command", head + "ecBogus MacroEnd", kMacroSyntaxError, 0, 0},
      {"a string as a step", head + "\"x\" MacroEnd", kMacroSyntaxError, 0, 0},
      {"no MacroBegin", "MacroStart(", kMacroBeginExpected, 0, 0},
      {"no opening parenthesis", "MacroBegin Name", kMacroOpenExpected, 0, 0},
      {"no colon", "MacroBegin(Name \"m\"", kMacroSyntaxError, 0, 0},
      {"name is not a string", "MacroBegin(Name:m;", kMacroStringExpected, 0, 0},
      {"unterminated string", "MacroBegin(Name:\"m\r\n\";", kMacroStringExpected, 0, 0},
      {"no closing parenthesis", "MacroBegin(Name:\"m\"; Shortcut:\"\";", kMacroCloseExpected, 0, 0},
      {"ecChar without parenthesis", head + "ecChar \"a\"", kMacroOpenExpected, 0, 0},
      {"ecString not closed", head + "ecString(\"a\" ecLeft", kMacroCloseExpected, 0, 0},
      {"find without a comma", head + "ecFind(\"x\",0,1)", kMacroCommaExpected, 0, 0},
      {"find with a word for a number", head + "ecFind(\"x\",0,a", kMacroNumberExpected, 0, 0},
      {"macros before an error are kept", head + "ecLeft MacroEnd " + head + "ecLeft(", kMacroSyntaxError, 1, 1},
      {"a stray character", head + "ecLeft # MacroEnd", kMacroSyntaxError, 0, 0},
  };
  // The count is asserted first, so back() is only taken when at least one macro was read.
  for (const auto& c : cases) {
    const MacroReadResult r = ReadMacros(c.text);
    EXPECT_EQ(r.error, c.error) << c.what;
    ASSERT_EQ(r.macros.size(), c.macros) << c.what;
    if (c.macros) {
      EXPECT_EQ(r.macros.back().steps.size(), c.steps) << c.what;
    }
  }
}

// Disabled is set only by "1"; "yes" leaves it false. An empty or unparsable shortcut gives key 0
// and shift 0. "Shift+Ctrl+Alt+F5" reads as key 0x74 with all three shift flags set.
TEST(MacroFile, HeaderFields) {
  const struct {
    const char* header;
    bool disabled;
    std::uint16_t key;
    std::uint8_t shift;
  } cases[] = {
      {"MacroBegin(Name:\"a\"; Shortcut:\"Ctrl+Q\")", false, 'Q', ssCtrl},
      {"MacroBegin(Name:\"a\"; Disabled:\"yes\"; Shortcut:\"\")", false, 0, 0},
      {"MacroBegin(Name:\"a\"; Disabled:\"1\"; Shortcut:\"Nonsense+\")", true, 0, 0},
      {"MacroBegin(Name:\"a\"; Disabled:\"0\"; Shortcut:\"Shift+Ctrl+Alt+F5\")", false, 0x74, ssShift | ssCtrl | ssAlt},
  };
  for (const auto& c : cases) {
    // Each header gets its own MacroEnd, so every case must read as exactly one macro.
    const MacroReadResult r = ReadMacros(std::string(c.header) + " MacroEnd");
    ASSERT_EQ(r.macros.size(), 1u) << c.header;
    EXPECT_EQ(r.macros[0].disabled, c.disabled) << c.header;
    EXPECT_EQ(r.macros[0].key, c.key) << c.header;
    EXPECT_EQ(r.macros[0].shift, c.shift) << c.header;
  }
}

// Each step list is written, the expected step line is looked for, and the text is read back and
// compared with the macro. A quote or backslash is escaped with a backslash. The escaped character
// then spans two characters in the file, so it is written as ecString even when it is alone.
TEST(MacroFile, EscapingAndCollectedCharacters) {
  const struct {
    std::vector<MacroStep> steps;
    const char* line;  // the step line written
  } cases[] = {
      {{Ch('"')}, "  ecString(\"\\\"\")"},  // escaped, two characters long: ecString
      {{Ch('\\')}, "  ecString(\"\\\\\")"},
      {{Ch('a')}, "  ecChar(\"a\")"},
      {{Ch('a'), Ch('b'), Ch('c')}, "  ecString(\"abc\")"},
      {{Ch('a'), Cmd(ecLeft), Ch('b')}, "  ecChar(\"a\")\r\n  ecLeft\r\n  ecChar(\"b\")"},
      {{{ecFillBlock, 0, "a\"b", {}}}, "  ecFillBlock(\"a\\\"b\")"},
      {{Cmd(ecUserFirst)}, "  ecUserFirst"},
  };
  for (const auto& c : cases) {
    // The macro name holds a quote and a backslash, so the escaping of header strings is checked
    // in every case as well.
    const Macro m{"n\"\\", 0, 0, false, c.steps};
    const std::string text = WriteMacros({m});
    // Looking for CRLF, the line, CRLF and MacroEnd proves the expected line is the last step line
    // of the macro.
    EXPECT_NE(text.find(std::string("\r\n") + c.line + "\r\nMacroEnd"), std::string::npos) << text;
    const MacroReadResult back = ReadMacros(text);
    ASSERT_EQ(back.error, 0) << text;
    ASSERT_EQ(back.macros.size(), 1u);
    EXPECT_EQ(back.macros[0], m) << text;
  }
}

// Four steps are written but three come back. The step with command 4242 has no name and is not
// written. ecToggleCaseCmd returns as ecToggleCase. The regular-expression flag of the find is not
// kept.
TEST(MacroFile, RoundTripQuirks) {
  FindStepOptions regex{"a.*b", 1, 0, true, false, true, 1};
  const Macro m{"q", 'K', ssCtrl, false,
                {Cmd(ecToggleCaseCmd), {ecFind, 0, {}, regex}, Cmd(CommandOfNumber(4242)), Cmd(ecRemoveComments)}};
  const MacroReadResult back = ReadMacros(WriteMacros({m}));
  ASSERT_EQ(back.error, 0);
  ASSERT_EQ(back.macros.size(), 1u);
  const std::vector<MacroStep>& s = back.macros[0].steps;
  ASSERT_EQ(s.size(), 3u) << "a command without a name is not written";
  EXPECT_EQ(s[0].command, ecToggleCase) << "1003 comes back as 622";
  ASSERT_TRUE(s[1].find.has_value());
  // The expected options are changed to match what the file can carry, and then compared as a
  // whole.
  regex.regExp = false;
  EXPECT_EQ(*s[1].find, regex) << "a regular-expression find reads back as a plain find";
  EXPECT_EQ(s[2].command, ecRemoveComments);
}

// Five steps past kMaxMacroSteps are read without any error, but only the first kMaxMacroSteps are
// stored in the macro.
TEST(MacroFile, StepsBeyondTheLimitAreNotStored) {
  std::string text = "MacroBegin(Name:\"big\"; Shortcut:\"\")\n";
  for (std::size_t i = 0; i < kMaxMacroSteps + 5; ++i) text += "ecLeft\n";
  const MacroReadResult r = ReadMacros(text + "MacroEnd");
  ASSERT_EQ(r.macros.size(), 1u);
  EXPECT_EQ(r.macros[0].steps.size(), kMaxMacroSteps);
}

}  // namespace
}  // namespace qv
