// Reading file and line out of tool output with parser rules.
#include "tools/compiler_output.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct RuleCase {
  const char* rule;
  const char* line;
  const char* file;
  int column;
  int lineNo;
};

TEST(CompilerOutput, RulesReadFileLineAndColumn) {
  const RuleCase cases[] = {
      {"%n(%l)*", "C:\\src\\main.pas(42) Error: Undeclared identifier", "C:\\src\\main.pas", -1, 42},
      // gcc's own lines with the rule the ready-made sets use.
      {"%n:%l:*", "/tmp/a/two.c:3:14: error: expected expression before ';' token", "/tmp/a/two.c", -1, 3},
      {"%n:%l:*", "two.c: In function 'main':", "two.c", -1, -1},
      // A rule ending in %l reads the number to the end of the line.
      {"%n:%l", "x.c:17", "x.c", -1, 17},
      // The drive colon (a colon followed by a backslash) is no terminator.
      {"%n:%l:*", "C:\\x\\y.c:12: warning", "C:\\x\\y.c", -1, 12},
      // %c reads without skipping the pending literal: blanks before the number are allowed,
      // a pending comma makes the text no number.
      {"%n %l %c", "f.c 10 7", "f.c", 7, 10},
      {"%n(%l,%c)", "f.pas(10,7)", "f.pas", -1, 10},
      {"%n:%l:%c:*", "a.c:5:9: note", "a.c", -1, 5},
      // "*" skips up to and including its text; "?" does nothing.
      {"*File \"%n\", line %l", "  File \"/w/t.py\", line 3, in <module>", "/w/t.py", -1, 3},
      {"*File \"%n\", line %l", "NameError: name 'y' is not defined", "", -1, -1},
      {"?%n: line %l:*", "/w/t.sh: line 2: foo: command not found", "/w/t.sh", -1, 2},
      // A backslash makes the next rule character literal; after %n it names the terminator.
      {"%n\\*%l", "f.c*9", "f.c", -1, 9},
      {"\\%%n:%l", "%abc:4", "abc", -1, 4},
      // A pending literal that is not in the line stops the parse after the file name.
      {"%n[%l]", "prog.c:3", "prog.c:3", -1, -1},
      // Numbers: trailing non-digits are dropped; text that does not convert gives -1.
      {"%n:%l", "a.c:12abc", "a.c", -1, 12},
      {"%n:%l", "a.c:1x2", "a.c", -1, -1},
      {"%n:%l", "a.c:99999999999", "a.c", -1, -1},
      // Letters are case-insensitive; an unknown letter does nothing.
      {"%N:%L", "up.c:8", "up.c", -1, 8},
      {"%x%n:%l", "k.c:1", "k.c", -1, 1},
      // An empty rule or line reads nothing.
      {"", "a.c:1", "", -1, -1},
      {"%n:%l", "", "", -1, -1},
  };
  for (const RuleCase& c : cases) {
    const TCompilerOutputParsedLine got = ParseCompilerOutputLine(c.rule, c.line);
    EXPECT_EQ(got.FileName, c.file) << "rule " << c.rule << " line " << c.line;
    EXPECT_EQ(got.Column, c.column) << "rule " << c.rule << " line " << c.line;
    EXPECT_EQ(got.Line, c.lineNo) << "rule " << c.rule << " line " << c.line;
  }
}

TEST(CompilerOutput, ConsoleKeepsOnlyParsesWithAFileName) {
  EXPECT_FALSE(ParseConsoleLine("*error %n:%l", "all fine"));
  const auto p = ParseConsoleLine("*error %n:%l", "error x.c:4");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (TCompilerOutputParsedLine{"x.c", -1, 4}));
}

TEST(CompilerOutput, HostileRulesAndLinesEndWithoutHarm) {
  const std::string longLine(1 << 20, 'x');
  const char* rules[] = {"%", "*", "\\", "%n\\", "**??%%", "%l%l%l%c%n", "*\\"};
  for (const char* rule : rules) {
    const auto got = ParseCompilerOutputLine(rule, longLine + ":1");
    EXPECT_LE(got.FileName.size(), longLine.size() + 2) << rule;
  }
  EXPECT_EQ(ParseCompilerOutputLine("%n:%l", std::string("a\0b.c:3", 7)).FileName, std::string("a\0b.c", 5));
}

}  // namespace
}  // namespace qv
