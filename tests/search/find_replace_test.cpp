// The find and replace decisions over real documents with a scripted prompter.
#include "search/find_replace.h"

#include <gtest/gtest.h>

#include <memory>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "documents/document.h"
#include "platform/registry.h"
#include "platform/scripted_prompter.h"

namespace qv {
namespace {

// Stands in for the editor window that FindReplace drives. It records each call: which document
// went to the front, how often the caret line was centred, and the results list with counts of
// clears and first-row selections. The tests then check these records instead of any window.
class FakeHost final : public FindHost {
 public:
  // Documents built from services send their prompts to the same scripted prompter that the host
  // returns, so one script covers both kinds of prompt.
  FakeHost() { services.prompter = &prompts; }
  // Each Document sits behind a unique_ptr, so the reference returned here stays valid when later
  // calls grow the vector.
  Document& Add(const std::string& name, const std::string& text) {
    docs.push_back(std::make_unique<Document>(services));
    Document& d = *docs.back();
    d.SetFileName(name);
    d.editor().setText(text);
    return d;
  }
  // Documents come back in the order they were added, which is the tab order the all-files
  // expectations rely on.
  std::vector<Document*> Documents() override {
    std::vector<Document*> out;
    for (auto& d : docs) out.push_back(d.get());
    return out;
  }
  void BringToFront(Document& doc) override { front = &doc; }
  void CenterCaretLine(Document&) override { ++centred; }
  void EnsureCaretVisible(Document&) override {}
  // Counting clears lets a test check that an all-files search empties the list once before
  // filling it.
  void ClearResults() override {
    results.clear();
    ++cleared;
  }
  void AddResult(TFindTextResult hit) override { results.push_back(std::move(hit)); }
  void SelectFirstResult() override { ++selectedFirst; }
  Prompter& prompter() override { return prompts; }

  // Any complaint the prompter passes to this callback becomes a test failure, so an unscripted or
  // unexpected prompt cannot go unnoticed.
  ScriptedPrompter prompts{[](const std::string& what) { ADD_FAILURE() << what; }};
  DocumentServices services;
  std::vector<std::unique_ptr<Document>> docs;
  std::vector<TFindTextResult> results;
  Document* front = nullptr;
  int centred = 0, cleared = 0, selectedFirst = 0;
};

using Sel = std::pair<BufferCoord, BufferCoord>;
// With no selection both ends equal the caret, so a collapsed pair still shows where the caret
// stands.
Sel SelectionOf(const Document& d) { return {d.editor().blockBegin(), d.editor().blockEnd()}; }
// The text with "\n" between lines.
std::string Text(const Document& d) {
  std::string out;
  // Lines are numbered from 1. A newline is added only between lines, so "x\ny" read back is
  // "x\ny" with no trailing break.
  for (int i = 1; i <= d.editor().lineCount(); ++i) out += std::string(d.editor().line(i)) + (i < d.editor().lineCount() ? "\n" : "");
  return out;
}
// Marks a step with no hit. It is only ever compared with the step list, never with a selection,
// so {0, 0} cannot clash with a real coordinate, which starts at 1.
constexpr Sel kNotFound{{0, 0}, {0, 0}};

class FindReplaceTest : public ::testing::Test {
 protected:
  // Resets the shared settings before every test. The not-found box is switched off, so misses
  // show only in the status line. Remembered options are off, so nothing carries over between
  // tests.
  void SetUp() override {
    EditorCfg() = TEditorCfg{};
    EditorCfg().ShowFindReplaceInfoDlg = false;
    EnvOptions().RememberFindCfg = false;
  }
  FakeHost host;
  FindReplace finder{host};
};

// The options read as Origin (1 from the top), Scope (0 selection, 1 document, 2 all files), case,
// whole words, regular expression and direction. Searches do not wrap: after "alpha" at (7,2) the
// next forward find reports not found.
TEST_F(FindReplaceTest, FindSequences) {
  struct Case {
    const char* name;
    std::string find;
    TFindOptions options;
    BufferCoord caret;
    bool topPending;
    std::vector<Sel> steps;  // the selection after each find; kNotFound for none
  };
  const std::string text = "alpha beta Alpha\ngamma alpha";
  const Case cases[] = {
      {"forward continues past a hit", "alpha", {}, {1, 1}, false,
       {{{1, 1}, {6, 1}}, {{12, 1}, {17, 1}}, {{7, 2}, {12, 2}}, kNotFound}},
      {"case sensitive", "Alpha", {0, 1, true}, {1, 1}, false, {{{12, 1}, {17, 1}}, kNotFound}},
      {"whole words", "alph", {0, 1, false, true}, {1, 1}, false, {kNotFound}},
      {"backward", "alpha", {0, 1, false, false, false, 1}, {12, 2}, false,
       {{{7, 2}, {12, 2}}, {{12, 1}, {17, 1}}, {{1, 1}, {6, 1}}, kNotFound}},
      {"no wrap from the middle", "gamma", {}, {3, 2}, false, {kNotFound}},
      {"from the top once", "alpha", {1, 1}, {3, 2}, true, {{{1, 1}, {6, 1}}, {{12, 1}, {17, 1}}}},
      {"from the cursor ignores top pending", "alpha", {0, 1}, {3, 2}, true, {{{7, 2}, {12, 2}}}},
      {"regular expression goes on past its hit", "al.ha", {0, 1, false, false, true}, {1, 1}, false,
       {{{1, 1}, {6, 1}}, {{12, 1}, {17, 1}}, {{7, 2}, {12, 2}}, kNotFound}},
      {"empty matches step on and end", "^", {0, 1, false, false, true}, {1, 1}, false,
       {{{1, 1}, {1, 1}}, {{1, 2}, {1, 2}}, kNotFound}},
  };
  // A fresh host and finder per case keep the last hit and topPending from leaking between cases.
  for (const Case& c : cases) {
    FakeHost h;
    FindReplace f(h);
    Document& d = h.Add("a.txt", text);
    d.editor().setCaretXY(c.caret);
    f.SetTarget(&d);
    f.findText = c.find;
    f.currentOptions = c.options;
    f.topPending = c.topPending;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      f.DoFind(c.options.Direction);
      if (c.steps[i] == kNotFound) {
        EXPECT_FALSE(f.lastHit) << c.name << " step " << i;
        EXPECT_EQ(d.StatusText(spStatusMsg), " Search string '" + c.find + "' not found.") << c.name;
      } else {
        EXPECT_TRUE(f.lastHit) << c.name << " step " << i;
        EXPECT_EQ(SelectionOf(d), c.steps[i]) << c.name << " step " << i;
      }
    }
  }
}

// The box text doubles the ampersand ("a&&b"), while the history keeps the typed "a&b". pending()
// being zero shows that the scripted answer was used.
TEST_F(FindReplaceTest, NotFoundShowsABoxWhenTheSettingAsks) {
  EditorCfg().ShowFindReplaceInfoDlg = true;
  Document& d = host.Add("a.txt", "x & y");
  host.prompts.answerMessage(MsgResult::Ok, "Search string 'a&&b' not found.");
  finder.SetTarget(&d);
  finder.findText = "a&b";
  finder.DoFind(0);
  EXPECT_EQ(host.prompts.pending(), 0u);
  EXPECT_EQ(finder.findHistory.Items(), std::vector<std::string>{"a&b"});
}

// A malformed expression brings up an error box and leaves the selection unchanged. ReplaceAll
// brings up the same box, hence the second scripted answer, and returns 0 without editing.
TEST_F(FindReplaceTest, MalformedExpressionIsNamedAndChangesNothing) {
  Document& d = host.Add("a.txt", "abc (x\nmore");
  d.editor().setSelection({2, 1}, {4, 1});
  host.prompts.answerMessage(MsgResult::Ok, "regular expression");
  finder.SetTarget(&d);
  finder.findText = "(x";
  finder.currentOptions.RegExp = true;
  EXPECT_FALSE(finder.DoFind(0));
  EXPECT_EQ(SelectionOf(d), (Sel{{2, 1}, {4, 1}}));
  EXPECT_EQ(host.prompts.asked().at(0).icon, MsgIcon::Error);
  finder.replaceText = "y";
  host.prompts.answerMessage(MsgResult::Ok, "regular expression");
  EXPECT_EQ(finder.ReplaceAll(), 0);
  EXPECT_EQ(Text(d), "abc (x\nmore");
}

// With empty search text neither find nor ReplaceAll prompts or moves the selection.
TEST_F(FindReplaceTest, EmptySearchTextDoesNothing) {
  Document& d = host.Add("a.txt", "abc");
  d.editor().setSelection({2, 1}, {3, 1});
  finder.SetTarget(&d);
  finder.DoFind(0);
  EXPECT_EQ(finder.ReplaceAll(), 0);
  EXPECT_EQ(SelectionOf(d), (Sel{{2, 1}, {3, 1}}));
  EXPECT_TRUE(host.prompts.asked().empty());
}

TEST_F(FindReplaceTest, AllFilesInFindModeFillsTheResultsInTabOrder) {
  Document& a = host.Add("/w/a.txt", "x alpha\nalpha alpha");
  host.Add("/w/b.txt", "none\nALPHA");
  finder.Shown(a, false);
  finder.findText = "alpha";
  finder.currentOptions.Scope = 2;
  finder.FindButton();
  const std::vector<TFindTextResult> expected = {
      {"/w/a.txt", 3, 0, "x alpha", 5},
      {"/w/a.txt", 1, 1, "alpha alpha", 5},
      {"/w/a.txt", 7, 1, "alpha alpha", 5},
      {"/w/b.txt", 1, 1, "ALPHA", 5},
  };
  EXPECT_EQ(host.results, expected);
  EXPECT_EQ(host.cleared, 1);
  EXPECT_EQ(host.selectedFirst, 1);
  EXPECT_TRUE(finder.lastHit);
}

// In replace mode an all-files search instead walks the documents. "a.txt" has no hit, so "b.txt"
// becomes the target and goes to the front with its hit selected. No results list is filled.
TEST_F(FindReplaceTest, AllFilesInReplaceModeWalksTheDocuments) {
  Document& a = host.Add("a.txt", "nothing here");
  Document& b = host.Add("b.txt", "x alpha");
  b.editor().setCaretXY({5, 1});  // the walk starts each document at its top
  finder.Shown(a, true);
  finder.findText = "alpha";
  finder.currentOptions.Scope = 2;
  finder.FindButton();
  EXPECT_EQ(finder.Target(), &b);
  EXPECT_EQ(host.front, &b);
  EXPECT_EQ(SelectionOf(b), (Sel{{3, 1}, {8, 1}}));
  EXPECT_TRUE(host.results.empty());
  EXPECT_TRUE(finder.findNextCaption);
}

// Replace inserts "$1dog" as written, even with regular expressions on. It then selects the next
// "cat", which starts at column 7 after the six inserted characters. A Replace before any hit
// changes nothing.
TEST_F(FindReplaceTest, ReplaceInsertsLiterallyAndFindsTheNext) {
  for (bool regex : {false, true}) {
    FakeHost h;
    FindReplace f(h);
    Document& d = h.Add("a.txt", "cat cat cat");
    f.SetTarget(&d);
    f.findText = "cat";
    f.replaceText = "$1dog";
    f.currentOptions.RegExp = regex;
    f.Replace();  // without a hit: nothing
    EXPECT_EQ(Text(d), "cat cat cat");
    f.DoFind(0);
    f.Replace();
    EXPECT_EQ(Text(d), "$1dog cat cat") << regex;
    EXPECT_EQ(SelectionOf(d), (Sel{{7, 1}, {10, 1}})) << regex;
    d.editor().undo();
    EXPECT_EQ(Text(d), "cat cat cat") << "one undo step";
  }
}

// Unlike Replace, ReplaceAll expands group references. Each case checks that one undo restores the
// whole text.
TEST_F(FindReplaceTest, ReplaceAllCases) {
  struct Case {
    const char* name;
    std::string text, find, replace;
    TFindOptions options;
    BufferCoord caret;
    std::optional<Sel> selection;
    std::string expected;
    int count;
  };
  const Case cases[] = {
      {"groups expanded", "a@b c@d", "(\\w+)@(\\w+)", "$2 at $1", {0, 1, false, false, true}, {1, 1}, {},
       "b at a d at c", 2},
      {"from the top", "aa x aa x aa", "aa", "b", {1, 1}, {6, 1}, {}, "b x b x b", 3},
      {"from the cursor", "aa x aa x aa", "aa", "b", {0, 1}, {7, 1}, {}, "aa x aa x b", 1},
      {"selection only", "aa aa\naa aa\naa aa", "aa", "b", {1, 0}, {1, 1}, Sel{{4, 1}, {3, 3}},
       "aa b\nb b\nb aa", 4},
      {"empty matches once per position", "ab", "x*", "-", {0, 1, false, false, true}, {1, 1}, {}, "-a-b-", 3},
      {"replacement containing the text", "aa", "a", "aa", {1, 1}, {1, 1}, {}, "aaaa", 2},
  };
  for (const Case& c : cases) {
    FakeHost h;
    FindReplace f(h);
    Document& d = h.Add("a.txt", c.text);
    if (c.selection)
      d.editor().setSelection(c.selection->first, c.selection->second);
    else
      d.editor().setCaretXY(c.caret);
    f.SetTarget(&d);
    f.findText = c.find;
    f.replaceText = c.replace;
    f.currentOptions = c.options;
    EXPECT_EQ(f.ReplaceAll(), c.count) << c.name;
    EXPECT_EQ(Text(d), c.expected) << c.name;
    d.editor().undo();
    EXPECT_EQ(Text(d), c.text) << c.name << ": one undo step";
  }
}

TEST_F(FindReplaceTest, ReplaceAllInSelectionKeepsTheSelectionOverTheNewText) {
  Document& d = host.Add("a.txt", "aa aa\naa aa aa\naa");
  d.editor().setSelection({4, 1}, {6, 2});  // "aa\naa a": the end line shrinks by one per hit
  finder.SetTarget(&d);
  finder.findText = "aa";
  finder.replaceText = "b";
  finder.currentOptions.Scope = 0;
  EXPECT_EQ(finder.ReplaceAll(), 3);
  EXPECT_EQ(Text(d), "aa b\nb b aa\naa");
  EXPECT_EQ(SelectionOf(d), (Sel{{4, 1}, {4, 2}}));
  EXPECT_EQ(d.StatusText(spStatusMsg), " Replaced 3 occurences of 'aa' with 'b'.");
}

// Every unlocked document is replaced in full despite the caret at (5,1): 2 + 0 + 2 = 4. The run
// leaves Origin at 1, and the sum is reported in the target's status line.
TEST_F(FindReplaceTest, ReplaceAllOverAllFilesSumsAndSkipsLockedDocuments) {
  Document& a = host.Add("a.txt", "x y x");
  Document& b = host.Add("b.txt", "x");
  Document& c = host.Add("c.txt", "x x");
  a.editor().setCaretXY({5, 1});
  b.SetLocked(true);
  finder.SetTarget(&a);
  finder.findText = "x";
  finder.replaceText = "z";
  finder.currentOptions.Scope = 2;
  EXPECT_EQ(finder.ReplaceAll(), 4);
  EXPECT_EQ(Text(a), "z y z");
  EXPECT_EQ(Text(b), "x");
  EXPECT_EQ(Text(c), "z z");
  EXPECT_EQ(finder.currentOptions.Origin, 1);
  EXPECT_EQ(a.StatusText(spStatusMsg), " Replaced 4 occurences of 'x' with 'z'.");
}

// A locked document refuses both ReplaceAll and Replace silently, with no prompt.
TEST_F(FindReplaceTest, ReplaceInALockedDocumentIsRefused) {
  Document& d = host.Add("a.txt", "x x");
  d.SetLocked(true);
  finder.SetTarget(&d);
  finder.findText = "x";
  finder.replaceText = "z";
  EXPECT_EQ(finder.ReplaceAll(), 0);
  finder.DoFind(0);
  finder.Replace();
  EXPECT_EQ(Text(d), "x x");
  EXPECT_TRUE(host.prompts.asked().empty());
}

// With no last search FindAgain returns false. Once a search has run, FindAgain repeats it from
// the current hit in the given direction (0 forward, 1 backward). It keeps the expression setting
// and drops the all-files scope back to 1.
TEST_F(FindReplaceTest, FindAgainUsesTheLastSearch) {
  Document& d = host.Add("a.txt", "one two one two");
  EXPECT_FALSE(finder.FindAgain(d, 0)) << "no last search: the dialog opens instead";
  finder.SetTarget(&d);
  finder.findText = "t.o";
  finder.currentOptions = {1, 2, false, false, true, 0};
  finder.lastRegExp = true;
  finder.topPending = true;
  finder.DoFind(0);
  EXPECT_EQ(SelectionOf(d), (Sel{{5, 1}, {8, 1}}));
  EXPECT_TRUE(finder.FindAgain(d, 0));
  EXPECT_EQ(SelectionOf(d), (Sel{{13, 1}, {16, 1}}));
  EXPECT_EQ(finder.currentOptions.Scope, 1);
  EXPECT_TRUE(finder.FindAgain(d, 1));
  EXPECT_EQ(SelectionOf(d), (Sel{{5, 1}, {8, 1}}));
}

// During playback a miss asks whether to stop, and a Yes calls the stop hook. A hit just selects,
// as usual.
TEST_F(FindReplaceTest, FindStepDuringPlaybackAsksWhetherToStop) {
  Document& d = host.Add("a.txt", "alpha beta");
  bool stopped = false;
  finder.macroHooks().playing = [] { return true; };
  finder.macroHooks().stop = [&] { stopped = true; };
  finder.RunFindStep(d, {"beta", {}});
  EXPECT_EQ(SelectionOf(d), (Sel{{7, 1}, {11, 1}}));
  host.prompts.answerMessage(MsgResult::Yes, "Search string 'zzz' not found. Stop macro execution?");
  finder.RunFindStep(d, {"zzz", {}});
  EXPECT_TRUE(stopped);
  EXPECT_EQ(d.StatusText(spStatusMsg), "") << "playback shows nothing in the status line";
}

// Only a find started from the dialog reaches onFindRun, with the text and options as they were
// run.
TEST_F(FindReplaceTest, RunFromTheDialogGivesTheStepToRecord) {
  Document& d = host.Add("a.txt", "alpha beta");
  std::vector<TFindData> recorded;
  finder.onFindRun = [&](Document&, const TFindData& data) { recorded.push_back(data); };
  finder.Shown(d, false);
  finder.findText = "beta";
  finder.currentOptions.WholeWords = true;
  finder.FindButton();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], (TFindData{"beta", {0, 1, false, true, false, 0}}));
  finder.FindAgain(d, 0);  // a repeat is its own command, not a find step
  EXPECT_EQ(recorded.size(), 1u);
}

// The text is "foo bar\nbaz". A one-line selection is taken as is. A selection over lines or no
// selection gives the word at (2,2), "baz". With FindTextAtCursor off the newest history item is
// used. Each showing sets topPending.
TEST_F(FindReplaceTest, InitialSearchText) {
  struct Case {
    const char* name;
    Sel selection;
    bool atCursor;
    std::string expected;
  };
  const Case cases[] = {
      {"the selection", {{5, 1}, {8, 1}}, true, "bar"},
      {"a selection over lines gives the word", {{6, 1}, {2, 2}}, true, "baz"},
      {"the word at the caret", {{2, 2}, {2, 2}}, true, "baz"},
      {"the last search without the word", {{2, 2}, {2, 2}}, false, "last"},
  };
  for (const Case& c : cases) {
    EditorCfg().FindTextAtCursor = c.atCursor;
    FakeHost h;
    FindReplace f(h);
    Document& d = h.Add("a.txt", "foo bar\nbaz");
    f.findText = "last";
    f.AddItemToHistory();
    d.editor().setSelection(c.selection.first, c.selection.second);
    f.Shown(d, false);
    EXPECT_EQ(f.findText, c.expected) << c.name;
    EXPECT_TRUE(f.topPending);
  }
}

// The saved scope is ignored on showing. Without a selection the scope is the document (1) and
// selection scope is disabled. With one it becomes 0 and enabled.
TEST_F(FindReplaceTest, ScopeIsResetOnEveryShowing) {
  Document& d = host.Add("a.txt", "foo bar");
  finder.savedOptions.Scope = 2;
  finder.Shown(d, false);
  EXPECT_EQ(finder.currentOptions.Scope, 1);
  EXPECT_FALSE(finder.SelectionScopeEnabled());
  d.editor().setSelection({1, 1}, {4, 1});
  finder.Shown(d, true);
  EXPECT_EQ(finder.currentOptions.Scope, 0);
  EXPECT_TRUE(finder.SelectionScopeEnabled());
}

// The settings are saved inside the inner block and read by a fresh Registry and finder, so what
// is checked is only what was stored. The histories come back in both rounds, newest first, and
// the newest item becomes both findText and lastSearchText.
TEST_F(FindReplaceTest, SettingsRoundTrip) {
  for (bool remember : {true, false}) {
    EnvOptions().RememberFindCfg = true;
    {
      Registry reg;
      FindReplace f(host);
      f.findText = "first";
      f.AddItemToHistory();
      f.findText = "second";
      f.replaceText = "with";
      f.AddItemToHistory();
      f.savedOptions = {1, 2, true, false, true, 1};
      EnvOptions().RememberFindCfg = remember;
      f.SaveFindSettings(reg);
    }
    Registry reg;
    FindReplace g(host);
    g.LoadFindSettings(reg);
    EXPECT_EQ(g.findHistory.Items(), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(g.replaceHistory.Items(), std::vector<std::string>{"with"});
    EXPECT_EQ(g.findText, "second");
    EXPECT_EQ(g.lastSearchText, "second");
    // Options written by the first round are read only while the setting is on.
    const TFindOptions expected = remember ? TFindOptions{1, 2, true, false, true, 1} : TFindOptions{};
    EXPECT_EQ(g.savedOptions, expected) << remember;
    EXPECT_EQ(g.lastRegExp, g.savedOptions.RegExp);
  }
}

}  // namespace
}  // namespace qv
