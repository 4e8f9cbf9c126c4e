// Template files in both readings, the writer, and expansion at the caret.
#include "templates/code_templates.h"

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "support/test_env.h"

namespace qv {
namespace {

// Builds expansion templates whose description is "about " followed by the name, with the given
// body.
std::vector<ExpansionTemplate> Set(std::initializer_list<std::pair<const char*, const char*>> items) {
  std::vector<ExpansionTemplate> out;
  for (const auto& [name, body] : items) out.push_back({name, std::string("about ") + name, body});
  return out;
}

TEST(CodeTemplates, FileNameReplacesReservedCharacters) {
  // Slash, colon, asterisk, semicolon, backslash and bar each become an underscore, "+" is kept,
  // and ".ctpl" is appended.
  EXPECT_EQ(TemplateFileName("A/B:C"), "A_B_C.ctpl");
  EXPECT_EQ(TemplateFileName("C/C++"), "C_C++.ctpl");
  EXPECT_EQ(TemplateFileName("a*b;c\\d|e"), "a_b_c_d_e.ctpl");
}

TEST(CodeTemplates, DialogReadingAndWritingRoundTrip) {
  const std::string text =
      "[forl | for loop]\r\nfor (|; ; )   \r\n{\r\n}\r\n\r\n\r\n"
      "[nobar]\r\nignored\r\n"
      "[ ifb  |  if block ]]  \r\nif (|)\r\n";
  // "[nobar]" has no bar, so it and its body "ignored" are skipped; the third header loses its
  // blanks and the extra "]". Body lines keep their trailing blanks.
  const std::vector<CodeTemplate> got = ReadTemplatesForDialog(text);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (CodeTemplate{"forl", "for loop", {"for (|; ; )   ", "{", "}"}}));
  EXPECT_EQ(got[1], (CodeTemplate{"ifb", "if block", {"if (|)"}}));
  // Writing trims trailing blanks from body lines, ends each body with exactly one empty line, and
  // writes the header as "[name | description]".
  const std::string written = WriteTemplates(got);
  EXPECT_EQ(written, "[forl | for loop]\r\nfor (|; ; )\r\n{\r\n}\r\n\r\n[ifb | if block]\r\nif (|)\r\n\r\n");
  EXPECT_EQ(ReadTemplatesForDialog(written).size(), 2u);
  EXPECT_TRUE(ReadTemplatesForDialog("forl\r\n=for\r\n").empty()) << "the other form shows no templates";
}

TEST(CodeTemplates, ExpansionReadingTable) {
  // In the header form, the name ends at the first blank, so "[x]" gives the name "x]"; body lines
  // are joined with CR LF, and one empty line before the next header is dropped while a second is
  // kept. In the other form, each "=" line adds a body line with its indentation kept.
  const struct {
    const char* what;
    const char* text;
    std::vector<ExpansionTemplate> expected;
  } cases[] = {
      {"header form", "[forl | for loop]\r\n\r\nfor (|;;)\r\n{\r\n}\r\n\r\n[x]\nA\n",
       {{"forl", "for loop", "for (|;;)\r\n{\r\n}"}, {"x]", "", "A"}}},
      {"name stops at a blank only", "[a|b c]\nbody\n", {{"a|b", "c", "body"}}},
      {"two empty lines keep one", "[t | d]\nx\n\n\n[u | e]\ny", {{"t", "d", "x\r\n"}, {"u", "e", "y"}}},
      {"other form", "for\n=for (|)\n=  x\nwhile\n=w", {{"for", "", "for (|)\r\n  x"}, {"while", "", "w"}}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTemplatesForExpansion(c.text), c.expected) << c.what;
}

TEST(CodeTemplates, ShortcutCheck) {
  EXPECT_TRUE(IsValidTemplateShortcut("for_2"));
  EXPECT_FALSE(IsValidTemplateShortcut(""));
  EXPECT_FALSE(IsValidTemplateShortcut("for-")) << "a name ending in a hyphen cannot be confirmed";
  EXPECT_FALSE(IsValidTemplateShortcut("a b"));
}

struct ExpandCase {
  const char* what;
  const char* before;  // the text, "^" at the caret
  const char* after;   // "^" where the caret ends
  bool expanded;
};

TEST(CodeTemplates, ExpansionTable) {
  // "for" and "FOR" match the same word, and the one listed last wins; "f" begins three names, so
  // it expands nothing.
  const auto templates = Set({{"for", "for (|)"},
                              {"forl", "for (|;;)\r\n{\r\n}"},
                              {"bg", "x\r\nbegin|\r\nend"},
                              {"plain", "one\r\ntwo"},
                              {"whl", "while"},
                              {"FOR", "upper (|)"}});
  // A "|" in the body marks where the caret ends and is removed; continuation lines are indented
  // to the word's column. The expected texts use "\n" because lines are joined with "\n" below.
  const ExpandCase cases[] = {
      {"exact name, the last of equal names", "for^", "upper (^)", true},
      {"indented to the word's column", "    forl^ tail", "    for (^;;)\n    {\n    } tail", true},
      {"marker on a later indented line", "    bg^", "    x\n    begin^\n    end", true},
      {"no marker: caret after the text", "  plain^", "  one\n  two^", true},
      {"the only template the word begins", "wh^", "while^", true},
      {"several begin with it", "f^", "f^", false},
      {"no template", "zzz^", "zzz^", false},
      {"empty word", "for ^", "for ^", false},
      {"word ends at the caret", "plain^x", "one\ntwo^x", true},
  };
  for (const ExpandCase& c : cases) {
    Editor e;
    std::string text = c.before;
    // Each before text holds one "^" on its only line, and its byte offset plus one is the 1-based
    // caret column.
    const std::size_t at = text.find('^');
    text.erase(at, 1);
    e.setText(text);
    e.setCaretXY({static_cast<int>(at) + 1, 1});
    EXPECT_EQ(ExpandTemplate(e, templates), c.expanded) << c.what;
    std::string shown = e.lines().text("\n");
    const BufferCoord caret = e.caretXY();
    std::size_t offset = 0;
    // Each earlier line adds its length plus one for its joining "\n"; for example, after "    x"
    // the caret at Char 10 on "    begin" lands at offset 6 + 9 = 15.
    for (int l = 1; l < caret.Line; ++l) offset += e.line(l).size() + 1;
    shown.insert(offset + static_cast<std::size_t>(caret.Char - 1), "^");
    EXPECT_EQ(shown, c.after) << c.what;
  }
}

TEST(CodeTemplates, ExpansionIsOneUndoStepAndRespectsReadOnly) {
  const auto templates = Set({{"forl", "for (|;;)\r\n{\r\n}"}});
  Editor e;
  e.setText("forl");
  e.setCaretXY({5, 1});
  ASSERT_TRUE(ExpandTemplate(e, templates));
  // A single undo takes the text back to "forl", so the whole expansion was one undo step.
  e.executeCommand(ecUndo);
  EXPECT_EQ(e.text(), "forl");
  // The undo left the text "forl", so a failed expansion here is due only to the read-only flag.
  e.setReadOnly(true);
  e.setCaretXY({5, 1});
  EXPECT_FALSE(ExpandTemplate(e, templates));
}

TEST(CodeTemplates, PickListDecisionAndRows) {
  const auto templates = Set({{"for", ""}, {"forl", ""}, {"if", ""}});
  const struct {
    const char* line;
    int caret;
    bool needed;
  } cases[] = {{"for", 4, true},   // caret at the line end: no word right of it
               {"for x", 4, true},  // before a blank
               {"forl", 2, false},  // inside a word that one shortcut begins
               {"fo", 1, true},     // begins two shortcuts
               {"zz", 1, false}};   // begins none: the component does nothing
  for (const auto& c : cases) {
    Editor e;
    e.setText(c.line);
    e.setCaretXY({c.caret, 1});
    EXPECT_EQ(TemplatePickListNeeded(e, templates), c.needed) << c.line << " at " << c.caret;
  }
  // Joins the row names, each followed by a comma, so both the order and the count show in one
  // string.
  auto names = [](const std::vector<const ExpansionTemplate*>& rows) {
    std::string s;
    for (auto* r : rows) s += r->name + ",";
    return s;
  };
  // Matching ignores case, and a prefix that no name starts with lists every template in stored
  // order.
  EXPECT_EQ(names(TemplatePickRows(templates, "FO")), "for,forl,");
  EXPECT_EQ(names(TemplatePickRows(templates, "forl")), "forl,");
  EXPECT_EQ(names(TemplatePickRows(templates, "q")), "for,forl,if,") << "no match lists all";
}

TEST(CodeTemplates, StoreReadsOnFirstUseAndReloads) {
  const std::filesystem::path dir = test::FreshDir("Template");
  CodeTemplateStore store(dir);
  // The first call finds no file and keeps the empty result; writing the file afterwards is not
  // seen until a reload.
  EXPECT_TRUE(store.Templates("C/C++").empty()) << "no file, no templates";
  test::WriteFileBytes(dir / "C_C++.ctpl", "[a | b]\r\nx\r\n");
  EXPECT_TRUE(store.Templates("C/C++").empty()) << "kept until reloaded";
  store.ReloadTemplates("C/C++");
  ASSERT_EQ(store.Templates("C/C++").size(), 1u);
  EXPECT_EQ(store.Templates("C/C++")[0].body, "x");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The templates shipped for the built-in languages read the same in both readings, with valid
// shortcuts, and each file is named for a highlighter entry.
TEST(CodeTemplates, ShippedTemplatesAreWellFormed) {
  // Reads the shipped files from the source tree; each must hold at least five templates, agree in
  // count and names across both readings, and match the writer's output byte for byte.
  const std::filesystem::path dir = test::SourcePath("src/resources/Template");
  int files = 0;
  for (const char* entry : {"C/C++", "Python", "Java", "HTML", "SQL", "Shell scripts"}) {
    const auto text = ReadTemplateFile(dir / TemplateFileName(entry));
    ASSERT_TRUE(text) << entry;
    ++files;
    const auto dialog = ReadTemplatesForDialog(*text);
    const auto expansion = ReadTemplatesForExpansion(*text);
    ASSERT_GE(dialog.size(), 5u) << entry;
    ASSERT_EQ(dialog.size(), expansion.size()) << entry;
    for (std::size_t i = 0; i < dialog.size(); ++i) {
      EXPECT_TRUE(IsValidTemplateShortcut(dialog[i].shortcut)) << entry << " " << dialog[i].shortcut;
      EXPECT_EQ(dialog[i].shortcut, expansion[i].name) << entry;
      EXPECT_EQ(WriteTemplates({dialog[i]}).find("\n\r\n["), std::string::npos) << "one empty line per body";
    }
    EXPECT_EQ(WriteTemplates(dialog), *text) << entry << " is as the dialog writes it";
  }
  EXPECT_EQ(files, 6);
}

}  // namespace
}  // namespace qv
