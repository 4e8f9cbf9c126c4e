// Multiline find and replace over documents reached by index: phrases across line breaks,
// regular expressions, Wrap, Replace of the remembered match, and Replace All that always ends.
#include "search/multiline_find.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/scripted_prompter.h"
#include "search/fake_plugin_host.h"

namespace qv {
namespace {

struct Fixture {
  test::FakePluginHost host;
  ScriptedPrompter prompter{[](const std::string& what) { ADD_FAILURE() << what; }};
  MultilineFinder finder{host, prompter};
  explicit Fixture(std::vector<std::string> texts) {
    for (auto& t : texts) host.docs.push_back({std::move(t), 0, 0, 0, {}});
  }
  std::string Selected(int i = 0) const {
    const auto& d = host.docs[i];
    return d.text.substr(static_cast<std::size_t>(d.selStart), static_cast<std::size_t>(d.selEnd - d.selStart));
  }
};

MultilineForm Form(std::string phrase, bool regex = false, bool wrap = true, std::string repl = {}) {
  MultilineForm f;
  f.phrase = std::move(phrase);
  f.regex = regex;
  f.wrap = wrap;
  f.replacement = std::move(repl);
  return f;
}

TEST(MultilineFind, FindsAcrossLineBreaks) {
  struct Case {
    const char* phrase;
    bool regex;
    std::int64_t start, end;
  } cases[] = {
      {"end a\nb st", false, 7, 18},  // a phrase typed over two lines
      {"a\\nb", true, 11, 15},         // decoded: a, CR LF, b
      {"A\nB", false, -1, -1},        // literal search is case-sensitive
      {"A\\nB", true, -1, -1},        // and so is the regular expression
      {"\\d+\\n", true, 29, 33},      // the expression's own escape before the decoded break
  };
  for (const Case& c : cases) {
    Fixture f({"start\r\nend a\r\nb starts\r\nline 42\r\nlast"});
    if (c.start < 0) f.prompter.answerMessage(MsgResult::Ok, kMsgNoMatch);
    EXPECT_EQ(f.finder.Find(0, Form(c.phrase, c.regex)), c.start >= 0) << c.phrase;
    if (c.start >= 0) {
      EXPECT_EQ(f.host.docs[0].selStart, c.start) << c.phrase;
      EXPECT_EQ(f.host.docs[0].selEnd, c.end) << c.phrase;
      EXPECT_EQ(f.finder.rememberedStart(), c.start);
    }
  }
}

TEST(MultilineFind, WrapAndItsAbsence) {
  Fixture f({"ab\r\nab"});
  ASSERT_TRUE(f.finder.Find(0, Form("ab")));
  ASSERT_TRUE(f.finder.Find(0, Form("ab")));
  EXPECT_EQ(f.host.docs[0].selStart, 4);
  ASSERT_TRUE(f.finder.Find(0, Form("ab"))) << "wraps to the top";
  EXPECT_EQ(f.host.docs[0].selStart, 0);
  f.finder.Find(0, Form("ab"));
  f.prompter.answerMessage(MsgResult::Ok, kMsgNoMatch);
  EXPECT_FALSE(f.finder.Find(0, Form("ab", false, /*wrap=*/false)));
  EXPECT_EQ(f.host.docs[0].selStart, 4) << "the caret stays where the selection began";
  EXPECT_EQ(f.host.docs[0].selEnd, 4) << "the selection is dropped";
  EXPECT_EQ(f.finder.rememberedLength(), 0);
}

TEST(MultilineFind, InputMessages) {
  Fixture f({""});
  f.prompter.answerMessage(MsgResult::Ok, kMsgEnterPhrase);
  EXPECT_FALSE(f.finder.Find(0, Form("")));
  f.prompter.answerMessage(MsgResult::Ok, kMsgNoInput);
  EXPECT_FALSE(f.finder.Find(0, Form("x")));
  f.host.docs[0].text = "x";
  f.prompter.answerMessage(MsgResult::Ok, "");
  EXPECT_FALSE(f.finder.Find(0, Form("a(", true))) << "the engine's complaint is shown";
  EXPECT_EQ(f.prompter.pending(), 0u);
}

TEST(MultilineReplace, ReplacesOnlyTheRememberedMatch) {
  Fixture f({"cat dog\r\ncat"});
  ASSERT_TRUE(f.finder.Find(0, Form("cat")));
  f.finder.Replace(Form("cat", false, true, "cow"));
  EXPECT_EQ(f.host.docs[0].text, "cow dog\r\ncat");
  EXPECT_EQ(f.Selected(), "cat") << "Replace runs Find after replacing";
  // The user moves the selection: Replace only finds.
  f.host.docs[0].selStart = 0;
  f.host.docs[0].selEnd = 3;
  f.finder.Replace(Form("cat", false, true, "cow"));
  EXPECT_EQ(f.host.docs[0].text, "cow dog\r\ncat");
  EXPECT_EQ(f.host.docs[0].selStart, 9);
}

TEST(MultilineReplace, RegularExpressionReferencesAreExpanded) {
  Fixture f({"mail joe@host\r\n"});
  ASSERT_TRUE(f.finder.Find(0, Form("(\\w+)@(\\w+)", true)));
  f.prompter.answerMessage(MsgResult::Ok, kMsgNoMatch);  // the Find after it
  f.finder.Replace(Form("(\\w+)@(\\w+)", true, true, "$2 for $1\\n"));
  EXPECT_EQ(f.host.docs[0].text, "mail host for joe\r\n\r\n");
}

TEST(MultilineReplace, ReplaceAllEndsAndReplacesEachMatchOnce) {
  struct Case {
    const char* text;
    std::int64_t caret;
    MultilineForm form;
    const char* expected;
    int count;
  } cases[] = {
      {"a b a\r\na", 2, Form("a", false, true, "aa"), "aa b aa\r\naa", 3},     // replacement holds the phrase
      {"a b a\r\na", 2, Form("a", false, false, "aa"), "a b aa\r\naa", 2},     // without Wrap: from the caret on
      {"ab\r\ncd", 0, Form("x*", true, true, "-"), "-a-b-\r\n-c-d-", 6},       // empty matches, none inside a break
      {"one\r\ntwo\r\none", 0, Form("one\ntwo", false, true, "1"), "1\r\none", 1},
      {"aaa", 1, Form("aa", false, true, "b"), "ab", 1},                        // the wrapped part ends at the start
      {"a b a", 0, Form("a", false, true, "x\ny"), "x\r\ny b x\r\ny", 2},       // a break in the replacement counts two
      {"a\r\nb a", 0, Form("(a)", true, true, "$1\\n"), "a\r\n\r\nb a\r\n", 2},  // and so does one the engine makes
  };
  for (const Case& c : cases) {
    Fixture f({c.text});
    f.host.docs[0].selStart = f.host.docs[0].selEnd = c.caret;
    EXPECT_EQ(f.finder.ReplaceAll(c.form), c.count) << c.text << " / " << c.form.phrase;
    EXPECT_EQ(f.host.docs[0].text, c.expected) << c.text << " / " << c.form.phrase;
  }
}

TEST(MultilineReplace, ReplaceAllOverEveryOpenDocument) {
  Fixture f({"x1 x2", "none", "x3\r\nx"});
  f.host.docs[2].selStart = f.host.docs[2].selEnd = 4;
  MultilineForm form = Form("x(\\d)", true, /*wrap=*/false, "y$1");
  form.allOpenFiles = true;
  EXPECT_EQ(f.finder.ReplaceAll(form), 3) << "Wrap counts as ticked over all documents";
  EXPECT_EQ(f.host.docs[0].text, "y1 y2");
  EXPECT_EQ(f.host.docs[1].edits, 0);
  EXPECT_EQ(f.host.docs[2].text, "y3\r\nx");
}

}  // namespace
}  // namespace qv
