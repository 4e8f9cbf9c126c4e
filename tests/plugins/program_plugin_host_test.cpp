// The plug-in host's document functions on real documents.
#include <gtest/gtest.h>

#include <functional>

#include "plugins/plugin_host_fixture.h"

namespace qv::test {
namespace {

// Each line break counts as CR LF, so "ab\nc" has length 5. An empty document gives 0 and an empty
// string.
TEST_F(PluginHostTest, TextAndLengthCountEveryBreakAsTwo) {
  docs.add("ab\nc");
  EXPECT_EQ(host().TextLen(0), 5);
  EXPECT_EQ(host().Text(0), "ab\r\nc");
  docs.add("");
  EXPECT_EQ(host().TextLen(1), 0);
  EXPECT_EQ(host().Text(1), "");
}

TEST_F(PluginHostTest, SelectionOffsets) {
  Document& d = docs.add("ab\r\nc");
  Editor& e = d.editor();
  e.setSelection({1, 2}, {2, 2});  // the "c"
  EXPECT_EQ(host().SelStart(0), 4) << "the c follows a, b, CR and LF";
  EXPECT_EQ(host().SelEnd(0), 5);
  EXPECT_EQ(host().SelText(0), "c");
  e.setCaretXY({2, 1});
  EXPECT_EQ(host().SelStart(0), 1) << "no selection: the caret's offset";
  EXPECT_EQ(host().SelEnd(0), 1);
  EXPECT_EQ(host().SelText(0), "");
  // Column 9 lies past the end of "ab", so the offset is clamped to the line's length of 2.
  e.setCaretXY({9, 1});  // beyond the end of "ab"
  EXPECT_EQ(host().SelStart(0), 2) << "a caret beyond the line end counts as its end";
}

// The cases run in order on one document and one host. Each starts by setting the selection start
// itself, so the result does not depend on the previous case. "ab\r\ncde" spans offsets 0 to 7.
TEST_F(PluginHostTest, SettingTheSelectionByOffsets) {
  struct Case {
    const char* what;
    std::function<void(PluginHost&)> act;
    TextOffset start, end;
    const char* selected;
  };
  const Case cases[] = {
      {"SelStart moves the caret and empties the selection", [](PluginHost& h) { h.SetSelStart(0, 4); }, 4, 4, ""},
      {"SelEnd extends from the start", [](PluginHost& h) { h.SetSelStart(0, 1); h.SetSelEnd(0, 6); }, 1, 6, "b\r\ncd"},
      {"SelLen from the start", [](PluginHost& h) { h.SetSelStart(0, 4); h.SetSelLen(0, 2); }, 4, 6, "cd"},
      {"a negative SelLen selects before the start", [](PluginHost& h) { h.SetSelStart(0, 2); h.SetSelLen(0, -2); }, 0, 2, "ab"},
      {"offsets past the end are clamped", [](PluginHost& h) { h.SetSelStart(0, 0); h.SetSelEnd(0, 999); }, 0, 7, "ab\r\ncde"},
      {"negative offsets are clamped", [](PluginHost& h) { h.SetSelStart(0, -5); }, 0, 0, ""},
      {"RemoveSel keeps the start", [](PluginHost& h) { h.SetSelStart(0, 1); h.SetSelEnd(0, 5); h.RemoveSel(0); }, 1, 1, ""},
  };
  docs.add("ab\r\ncde");
  for (const Case& c : cases) {
    // After each action the start, end and selected text are checked, and the text is checked to
    // be unchanged.
    c.act(host());
    EXPECT_EQ(host().SelStart(0), c.start) << c.what;
    EXPECT_EQ(host().SelEnd(0), c.end) << c.what;
    EXPECT_EQ(host().SelText(0), c.selected) << c.what;
    EXPECT_EQ(host().Text(0), "ab\r\ncde") << c.what << ": the text is kept";
  }
}

// The trailing line break adds no empty last line, so "one\r\ntwo\n" gives two lines. The document
// becomes modified, and a single undo restores the old text.
TEST_F(PluginHostTest, SetTextIsOneUndoableEditWithoutAFinalEmptyLine) {
  Document& d = docs.add("old");
  ASSERT_TRUE(host().SetText(0, "one\r\ntwo\n"));
  EXPECT_EQ(host().Text(0), "one\r\ntwo");
  EXPECT_EQ(d.lines().lineCount(), 2);
  EXPECT_TRUE(d.Modified());
  d.editor().undo();
  EXPECT_EQ(host().Text(0), "old") << "one undo step brings the old text back";
  // A lone CR, a lone LF and CR LF each start a new line, giving three lines here.
  ASSERT_TRUE(host().SetText(0, "a\rb\nc"));
  EXPECT_EQ(host().Text(0), "a\r\nb\r\nc") << "CR, LF and CR LF all split lines";
}

// The range {1,1} to {6,1} covers "hello", with the end column excluded. Without a selection, the
// text goes in at the caret; caret column 4 falls right after "bye".
TEST_F(PluginHostTest, SetSelTextReplacesTheSelectionOrInsertsAtTheCaret) {
  Document& d = docs.add("hello world");
  d.editor().setSelection({1, 1}, {6, 1});
  ASSERT_TRUE(host().SetSelText(0, "bye"));
  EXPECT_EQ(host().Text(0), "bye world");
  d.editor().setCaretXY({4, 1});
  ASSERT_TRUE(host().SetSelText(0, ","));
  EXPECT_EQ(host().Text(0), "bye, world");
  // A single undo removes only the comma inserted last.
  d.editor().undo();
  EXPECT_EQ(host().Text(0), "bye world");
}

// A locked document rejects both setters and keeps its text.
TEST_F(PluginHostTest, LockedDocumentsRefuseChanges) {
  Document& d = docs.add("keep");
  d.SetLocked(true);
  EXPECT_FALSE(host().SetText(0, "x"));
  EXPECT_FALSE(host().SetSelText(0, "x"));
  EXPECT_EQ(host().Text(0), "keep");
}

// In "x=foo;", x is at column 1, "=" at 2, foo at 3 to 5 and ";" at 6. A caret just before or just
// after a word picks that word. Column 7, after ";", gives an empty string.
TEST_F(PluginHostTest, WordAtTheCaret) {
  struct Case {
    int column;  // 1-based caret column in "x=foo;"
    const char* word;
  };
  const Case cases[] = {{6, "foo"}, {3, "foo"}, {4, "foo"}, {7, ""}, {1, "x"}, {2, "x"}};
  Document& d = docs.add("x=foo;");
  for (const Case& c : cases) {
    d.editor().setCaretXY({c.column, 1});
    EXPECT_EQ(host().Word(0), c.word) << "caret at column " << c.column;
  }
}

TEST_F(PluginHostTest, CaretLineColumnAndBlock) {
  Document& d = docs.add("abc\r\ndefg");
  d.editor().setSelection({2, 1}, {3, 2});
  EXPECT_EQ(host().CaretLine(0), 1);
  EXPECT_EQ(host().CaretColumn(0), 2);
  // The block ends come back as the same points that setSelection was given.
  EXPECT_EQ(host().BlockBegin(0), (EdPoint{2, 1}));
  EXPECT_EQ(host().BlockEnd(0), (EdPoint{3, 2}));
}

// The bad values are -1, one past the only document, 1000 and INT32_MIN.
TEST_F(PluginHostTest, EveryFunctionGivesTheNeutralResultForABadIndex) {
  docs.add("text");
  for (const std::int32_t bad : {-1, 1, 1000, INT32_MIN}) {
    SCOPED_TRACE("index " + std::to_string(bad));
    EXPECT_EQ(host().Text(bad), std::nullopt);
    EXPECT_EQ(host().TextLen(bad), std::nullopt);
    EXPECT_EQ(host().SelText(bad), std::nullopt);
    EXPECT_EQ(host().SelStart(bad), std::nullopt);
    EXPECT_EQ(host().SelEnd(bad), std::nullopt);
    EXPECT_EQ(host().BlockBegin(bad), std::nullopt);
    EXPECT_EQ(host().BlockEnd(bad), std::nullopt);
    EXPECT_EQ(host().CaretLine(bad), std::nullopt);
    EXPECT_EQ(host().CaretColumn(bad), std::nullopt);
    EXPECT_EQ(host().Word(bad), std::nullopt);
    EXPECT_EQ(host().FileName(bad), std::nullopt);
    EXPECT_EQ(host().TmpHtmFile(bad), std::nullopt);
    EXPECT_FALSE(host().SetText(bad, "x"));
    EXPECT_FALSE(host().SetSelText(bad, "x"));
    EXPECT_FALSE(host().SetSelStart(bad, 0));
    EXPECT_FALSE(host().SetSelEnd(bad, 0));
    EXPECT_FALSE(host().SetSelLen(bad, 0));
    EXPECT_FALSE(host().RemoveSel(bad));
    EXPECT_FALSE(host().SetActiveEd(bad));
    EXPECT_FALSE(host().Unnamed(bad));
    EXPECT_FALSE(host().Modified(bad));
    EXPECT_FALSE(host().MakeTmpHtmFile(bad));
    host().Save(bad);
    host().Focus(bad);
    host().SaveTmpHtmFile(bad);
  }
  // The void calls with a bad index must reach neither save nor focus, and must leave the text as
  // it was.
  EXPECT_TRUE(docs.saved.empty());
  EXPECT_TRUE(docs.focused.empty());
  EXPECT_EQ(host().Text(0), "text");
}

TEST_F(PluginHostTest, ModifiedFlagsAndSaving) {
  // With no documents open, AnyModified is false and SaveAll records nothing.
  EXPECT_FALSE(host().AnyModified()) << "no document open";
  host().SaveAll();
  EXPECT_TRUE(docs.saved.empty()) << "Save All does nothing without documents";
  docs.add("a");
  Document& b = docs.add("b");
  EXPECT_FALSE(host().AnyModified());
  b.SetModified(true);
  EXPECT_FALSE(host().Modified(0));
  EXPECT_TRUE(host().Modified(1));
  EXPECT_TRUE(host().AnyModified());
  host().Save(1);
  host().SaveAll();
  // Save records its index, and SaveAll shows up as -1.
  EXPECT_EQ(docs.saved, (std::vector<std::int32_t>{1, -1}));
}

TEST_F(PluginHostTest, ActiveAndNewDocuments) {
  EXPECT_EQ(host().ActiveEd(), std::nullopt);
  EXPECT_EQ(host().EdCount(), 0);
  docs.add("a");
  docs.add("b");
  // The document added last is active.
  EXPECT_EQ(host().ActiveEd(), 1);
  EXPECT_TRUE(host().SetActiveEd(0));
  EXPECT_EQ(host().ActiveEd(), 0);
  // NewEd adds the third document, which counts as unnamed; a document added with a file name does
  // not.
  host().NewEd();
  EXPECT_EQ(host().EdCount(), 3);
  EXPECT_TRUE(host().Unnamed(2));
  EXPECT_FALSE(host().Unnamed(0));
}

TEST_F(PluginHostTest, TemporaryHtmlFilesTakeTheFirstFreeNumber) {
  namespace fs = std::filesystem;
  docs.add("<p>one</p>\n<p>two</p>");
  // A valid index for which no file has been made yet gives an empty string, not nullopt.
  EXPECT_EQ(host().TmpHtmFile(0), "") << "none made yet";
  fs::create_directories(temp);
  WriteFileBytes(temp / "qvtmp1.htm", "someone else's");
  // qvtmp1.htm already exists, so the first free number is 2. Every line, the last one included,
  // is written ending in CR LF.
  ASSERT_TRUE(host().MakeTmpHtmFile(0));
  const std::string name = host().TmpHtmFile(0).value_or("");
  EXPECT_EQ(fs::path(name).filename(), "qvtmp2.htm");
  EXPECT_EQ(ReadFileBytes(name), "<p>one</p>\r\n<p>two</p>\r\n") << "every line ends in CR LF";
  EXPECT_EQ(ReadFileBytes(temp / "qvtmp1.htm"), "someone else's") << "an existing file is never touched";

  // qvtmp2.htm now exists, so the next file is qvtmp3.htm. The earlier file stays on disk.
  ASSERT_TRUE(host().MakeTmpHtmFile(0));
  EXPECT_EQ(fs::path(host().TmpHtmFile(0).value_or("")).filename(), "qvtmp3.htm");
  EXPECT_TRUE(fs::exists(name)) << "the earlier file is forgotten, not deleted";
}

// Saving rewrites only the untitled document's file. The named document's file keeps its old text.
TEST_F(PluginHostTest, SavingTheTemporaryFileOnlyForUntitledDocuments) {
  Document& named = docs.add("named");
  Document& untitled = docs.add("untitled");
  untitled.SetNewFile(true);
  ASSERT_TRUE(host().MakeTmpHtmFile(0));
  ASSERT_TRUE(host().MakeTmpHtmFile(1));
  named.editor().setText("named 2");
  untitled.editor().setText("untitled 2");
  host().SaveTmpHtmFile(0);
  host().SaveTmpHtmFile(1);
  EXPECT_EQ(ReadFileBytes(*host().TmpHtmFile(0)), "named\r\n");
  EXPECT_EQ(ReadFileBytes(*host().TmpHtmFile(1)), "untitled 2\r\n");
}

TEST_F(PluginHostTest, ShutDownDeletesTheTemporaryFilesOfOpenDocumentsOnly) {
  docs.add("closed later");
  docs.add("still open");
  ASSERT_TRUE(host().MakeTmpHtmFile(0));
  ASSERT_TRUE(host().MakeTmpHtmFile(1));
  const std::string closed = *host().TmpHtmFile(0), open = *host().TmpHtmFile(1);
  // Closing index 0 moves "still open" to index 0. The new document then takes index 1, with a key
  // that was never used before, so it has no file yet.
  docs.close(0);
  docs.add("new document");  // must not inherit the closed document's file
  EXPECT_EQ(host().TmpHtmFile(1), "");
  // Only the files of documents that are still open are deleted. The closed document's file stays
  // on disk.
  host().DeleteTmpHtmFiles();
  EXPECT_TRUE(std::filesystem::exists(closed));
  EXPECT_FALSE(std::filesystem::exists(open));
}

TEST_F(PluginHostTest, AnUnusableTempFolderIsReportedAndMakesNoFile) {
  docs.add("x");
  // The temp path runs through a regular file, so no folder can be created there.
  WriteFileBytes(temp.parent_path() / "blocker", "");
  ProgramPluginHost blocked(docs, window, plugins, prompter, (temp.parent_path() / "blocker" / "Temp").string());
  // Each failing call is expected to show one message, and its scripted answer is queued before
  // the call.
  prompter.answerMessage(MsgResult::Ok, "blocker");
  EXPECT_FALSE(blocked.MakeTmpHtmFile(0));
  EXPECT_EQ(blocked.TmpHtmFile(0), "");
  // An empty temp path also makes MakeTmpHtmFile fail.
  ProgramPluginHost unknown(docs, window, plugins, prompter, "");
  prompter.answerMessage(MsgResult::Ok, "cannot be determined");
  EXPECT_FALSE(unknown.MakeTmpHtmFile(0));
}

TEST_F(PluginHostTest, WindowFunctionsGoToTheWindowSide) {
  // Each call is forwarded unchanged, and in order, to the window side or the plug-in side. Both
  // record into the one list checked below.
  host().ClearOutputConsole(true);
  host().AddOutputConsoleMsg("gcc: error", false);
  host().ConsoleExecCmd("make", "/src", "%f:%l", true);
  host().ConsoleJumpToLastLine();
  host().ClearSearchResults();
  host().SearchResultsBeginUpdate();
  host().AddSearchResult("/a.txt", "a line", 3, 0, 4);
  host().SearchResultsEndUpdate();
  EXPECT_TRUE(host().LoadPlugin("wordcount"));
  EXPECT_TRUE(host().CreatePluginTab(7, nullptr, 30));
  EXPECT_TRUE(host().RemovePluginTab(7));
  host().NotifyMinimized(7);
  EXPECT_EQ(window.calls, (std::vector<std::string>{
                              "clear console 1", "console gcc: error 0", "exec make|/src|%f:%l|1", "last line",
                              "clear results", "begin update", "result /a.txt|a line|3|0|4", "end update",
                              "load wordcount", "tab 7 30", "untab 7", "minimized 7"}));
}

}  // namespace
}  // namespace qv::test
