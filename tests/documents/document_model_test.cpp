// The document's caption, status texts, change detection and close question.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include "document_fixture.h"
#include "documents/text_file_handler.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Moves the file's modification time, as another program's write would.
void Touch(const std::string& file, int seconds = 5) {
  // Zero-initialized before stat fills it.
  struct stat st {};
  ::stat(file.c_str(), &st);
  // Keeps the access time and moves only the modification time, by five seconds unless told
  // otherwise.
  const utimbuf times{st.st_atime, st.st_mtime + seconds};
  ::utime(file.c_str(), &times);
}

TEST_F(DocumentTest, CaptionAndTabShowTheMarks) {
  const std::string file = write("a&b.txt", "x");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  EXPECT_EQ(doc->Caption(), file);
  doc->SetModified(true);
  doc->SetLocked(true);
  // The marks follow the name after a blank: * for modified, # for locked.
  EXPECT_EQ(doc->Caption(), file + " *#");
  doc->SetModified(false);
  EXPECT_EQ(doc->Caption(), file + " #");
  ::chmod(file.c_str(), 0444);
  // The check on disk picks up the new permissions and adds [ReadOnly] after the marks.
  doc->CheckFileOnDisk();
  EXPECT_EQ(doc->Caption(), file + " # [ReadOnly]");
  // The tab shows only the base name, with the & doubled.
  EXPECT_EQ(doc->TabText(), "a&&b.txt # [ReadOnly]");
}

TEST_F(DocumentTest, StatusCountsCharactersAndCellsOfUtf8Text) {
  // 日本語x / abcdefgh / héllo: three wide characters of three bytes, a two-byte é.
  ASSERT_TRUE(doc->LoadFromFile(write("w.txt", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9ex\nabcdefgh\nh\xc3\xa9llo\n"), false));
  // Selections are set through the editor view, which the document hands out as its base type.
  auto& view = static_cast<EditorDocumentView&>(doc->view());
  struct Case {
    DisplayCharset cs;
    TextPos anchor, caret;
    SelectionMode mode;
    const char* caretText;
    const char* selectionText;
  };
  // TextPos holds a zero-based line and byte offset, while the caret column counts characters from
  // 1. Byte 9, after three three-byte characters, is column 4. Under Windows-1252 each byte is a
  // character, so byte 3 of héllo is column 4. In column mode the count is the cell width times
  // the lines, so cells 2 to 6 on two lines give 8. The lines figure is the caret line minus the
  // anchor line, and a one-line selection omits it.
  const Case cases[] = {
      {DisplayCharset::Utf8, {0, 9}, {0, 9}, SelectionMode::Normal, "Ln 1, Col 4", ""},
      {DisplayCharset::Utf8, {2, 3}, {2, 3}, SelectionMode::Normal, "Ln 3, Col 3", ""},
      {DisplayCharset::Windows1252, {2, 3}, {2, 3}, SelectionMode::Normal, "Ln 3, Col 4", ""},
      // From after "ab" up to after 日本語: cells 2 to 6 on two lines.
      {DisplayCharset::Utf8, {1, 2}, {0, 9}, SelectionMode::Column, "Ln 1, Col 4", "8 chars, 1 lines selected."},
      // The é of héllo and the b above it: one cell on two lines.
      {DisplayCharset::Utf8, {1, 1}, {2, 3}, SelectionMode::Column, "Ln 3, Col 3", "2 chars, 1 lines selected."},
      {DisplayCharset::Utf8, {2, 1}, {2, 3}, SelectionMode::Column, "Ln 3, Col 3", "1 chars selected."},
  };
  for (const Case& c : cases) {
    doc->editor().setDisplayCharset(c.cs);
    view.select(c.anchor, c.caret, c.mode);
    EXPECT_EQ(doc->StatusText(spCaret), c.caretText) << c.caret.line << ":" << c.caret.col;
    EXPECT_EQ(doc->StatusText(spStatusMsg), c.selectionText) << c.caret.line << ":" << c.caret.col;
  }
}

TEST_F(DocumentTest, StatusPanelsDescribeCaretSelectionAndFile) {
  ASSERT_TRUE(doc->LoadFromFile(write("s.txt", "hello\nworld\nthree\nfour\nfive\n"), false));
  auto& view = static_cast<EditorDocumentView&>(doc->view());
  view.select({1, 0}, {1, 2});
  auto texts = doc->StatusTexts();
  EXPECT_EQ(texts[spCaret], "Ln 2, Col 3");
  EXPECT_EQ(texts[spInsertMode], "Insert");
  EXPECT_EQ(texts[spSelMode], "Sel: Normal");
  EXPECT_EQ(texts[spRecording], "");
  EXPECT_EQ(texts[spModified], "");
  // The loaded file's LF breaks are reported as UNIX.
  EXPECT_EQ(texts[spFormat], "UNIX");
  // The file's 28 bytes: five lines of five, six, six, five and five bytes, each LF counted once.
  EXPECT_EQ(texts[spFileSize], "File size: 28");
  EXPECT_EQ(texts[spStatusMsg], "2 chars selected.");

  struct Case {
    TextPos anchor, caret;
    SelectionMode mode;
    const char* expected;
  };
  // A normal selection counts each break as two characters, so three and four with their breaks
  // give 5+2+4+2 = 13. The column case is 3 cells times 3 lines.
  const Case cases[] = {
      {{2, 0}, {4, 0}, SelectionMode::Normal, "13 chars, 2 lines selected."},
      {{0, 1}, {2, 4}, SelectionMode::Column, "9 chars, 2 lines selected."},
      {{1, 1}, {1, 1}, SelectionMode::Normal, ""},
  };
  for (const auto& c : cases) {
    view.select(c.anchor, c.caret, c.mode);
    EXPECT_EQ(doc->StatusText(spStatusMsg), c.expected);
  }
  EXPECT_EQ(doc->StatusText(spSelMode), "Sel: Normal");
  view.select({0, 0}, {0, 1}, SelectionMode::Column);
  EXPECT_EQ(doc->StatusText(spSelMode), "Sel: Column");
  doc->editor().setInsertMode(false);
  EXPECT_EQ(doc->StatusText(spInsertMode), "Overwrite");

  doc->SetMacroIsRecording(true);
  EXPECT_EQ(doc->StatusText(spRecording), "Recording");
  // Each blink toggles the recording text off or on while recording lasts.
  doc->BlinkRecording();
  EXPECT_EQ(doc->StatusText(spRecording), "");
  doc->BlinkRecording();
  EXPECT_EQ(doc->StatusText(spRecording), "Recording");

  // replaceRange takes one-based positions, unlike view.select; the edit marks the document
  // modified.
  doc->editor().replaceRange({1, 1}, {1, 1}, "!");
  EXPECT_EQ(doc->StatusText(spModified), "Modified");
  doc->SetFileMissing(true);
  // A missing file has no size to show.
  EXPECT_EQ(doc->StatusText(spFileSize), "");
}

TEST_F(DocumentTest, NamingPicksAHighlighterWhenTheExtensionChanges) {
  int picks = 0;
  // The stub returns the running pick count and gives a C filter only for names ending in
  // lowercase .c.
  services.selectHighlighter = [&](const std::string& name) {
    ++picks;
    return HighlighterChoice{picks, name.ends_with(".c") ? "C|*.c" : ""};
  };
  doc->SetNamingNewDocument(true);
  doc->SetUntitledName(3);
  EXPECT_EQ(picks, 1) << "a document without a highlighter always gets one";
  doc->SetFileName(path("x.c"));
  EXPECT_EQ(picks, 2);
  // Renaming from .c to .C does not pick again.
  doc->SetFileName(path("y.C"));
  EXPECT_EQ(picks, 2) << "extensions are compared in upper case";
  doc->SetPlaceholderFile(true);
  // A different extension picks again, and the rename clears the placeholder flag.
  doc->SetFileName(path("y.txt"));
  EXPECT_EQ(picks, 3);
  EXPECT_FALSE(doc->PlaceholderFile());
}

TEST_F(DocumentTest, OwnSaveIsNotAChangeButAnotherProgramsWriteIs) {
  const std::string file = write("c.txt", "v1");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  doc->editor().replaceRange({1, 1}, {1, 1}, "mine ");
  // After this save the check finds nothing changed, so no question is shown.
  ASSERT_TRUE(doc->Save(false));
  doc->CheckFileOnDisk();
  EXPECT_TRUE(prompter.messages.empty());

  write("c.txt", "v2 from elsewhere");
  // Touch moves the stamp past the one left by the earlier save, so the check sees an outside
  // change.
  Touch(file);
  // No leaves the edited text in the editor.
  prompter.answers = {MsgResult::No};
  doc->CheckFileOnDisk();
  EXPECT_EQ(prompter.lastText(), "File '" + file + "' has been changed. Reload from disk?");
  EXPECT_EQ(doc->lines().line(0), "mine v1");
  prompter.answers = {MsgResult::Yes};
  // The same change is asked about again, and Yes replaces the text with the disk's and clears
  // modified.
  doc->CheckFileOnDisk();
  EXPECT_EQ(doc->lines().line(0), "v2 from elsewhere");
  EXPECT_FALSE(doc->Modified());

  // With automatic update on, a change reloads without a message, and the change-check guard is
  // clear afterwards.
  services.settings.autoUpdateChangedFiles = true;
  write("c.txt", "v3");
  Touch(file, 10);
  const auto asked = prompter.messages.size();
  doc->CheckFileOnDisk();
  EXPECT_EQ(prompter.messages.size(), asked) << "reloaded without a question";
  EXPECT_EQ(doc->lines().line(0), "v3");
  EXPECT_FALSE(services.changeCheckRunning);
}

TEST_F(DocumentTest, DeletedFileIsKeptOrClosed) {
  Document* closed = nullptr;
  // The close service records which document asked to be closed.
  services.close = [&](Document& d) { closed = &d; };
  const std::string file = write("d.txt", "text");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  fs::remove(file);
  // Yes keeps the text, and the document is marked modified, missing and kept after deletion.
  prompter.answers = {MsgResult::Yes};
  doc->CheckFileOnDisk();
  EXPECT_EQ(prompter.lastText(), "File '" + file + "' has been deleted. Keep file in editor?");
  EXPECT_TRUE(doc->Modified());
  EXPECT_TRUE(doc->FileMissing());
  EXPECT_TRUE(doc->KeptAfterDeletion());
  EXPECT_EQ(closed, nullptr);

  ASSERT_TRUE(doc->LoadFromFile(write("d.txt", "again"), false));
  fs::remove(file);
  prompter.answers = {MsgResult::No};
  doc->CheckFileOnDisk();
  // No makes the document ask the service to close it, with modified left clear.
  EXPECT_EQ(closed, doc.get());
  EXPECT_FALSE(doc->Modified()) << "closing asks no save question";
}

TEST_F(DocumentTest, ChangeCheckDoesNothingWhileAnotherAsks) {
  const std::string file = write("g.txt", "x");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  Touch(file);
  // While another check holds the guard, this one returns without asking anything.
  services.changeCheckRunning = true;
  doc->CheckFileOnDisk();
  EXPECT_TRUE(prompter.messages.empty());
  Document missing(services);
  // A document with no file name leaves the guard as it found it.
  missing.CheckFileOnDisk();
  EXPECT_TRUE(services.changeCheckRunning) << "a document without a file keeps the guard";
}

TEST_F(DocumentTest, CloseQuestionSavesDiscardsOrStays) {
  const std::string file = write("q.txt", "base");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  EXPECT_TRUE(doc->CloseQuery()) << "unmodified closes without asking";
  EXPECT_TRUE(prompter.messages.empty());
  doc->editor().replaceRange({1, 1}, {1, 1}, "x");
  // Cancel keeps the document open.
  prompter.answers = {MsgResult::Cancel};
  EXPECT_FALSE(doc->CloseQuery());
  EXPECT_EQ(prompter.lastText(), "File '" + file + "' is modified. Save changes?");
  EXPECT_EQ(prompter.messages.back().buttons, MsgButtons::YesNoCancel);
  // No allows the close without writing, so the file keeps its original text.
  prompter.answers = {MsgResult::No};
  EXPECT_TRUE(doc->CloseQuery());
  EXPECT_EQ(read("q.txt"), "base");
  prompter.answers = {MsgResult::Yes};
  // Yes saves the edit, then allows the close.
  EXPECT_TRUE(doc->CloseQuery());
  EXPECT_EQ(read("q.txt"), "xbase");
}

TEST_F(DocumentTest, ClosingAnUnsavedPlaceholderDeletesItsEmptyFile) {
  // An empty file loaded and marked as a placeholder, then closed unsaved, is deleted.
  const std::string file = write("placeholder.txt", "");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  doc->SetPlaceholderFile(true);
  EXPECT_TRUE(doc->CloseQuery());
  EXPECT_FALSE(fs::exists(file));

  Document untitled(services);
  untitled.SetNewFile(true);
  untitled.SetUntitledName(1);
  EXPECT_TRUE(untitled.CloseQuery());
  // The untitled document closes without a question, and the test folder is empty afterwards: the
  // placeholder is gone and no file was created.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 0);
}

TEST_F(DocumentTest, FailedReloadKeepsTheText) {
  const std::string file = write("f.txt", "safe");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  fs::remove(file);
  // A folder in the file's place makes reading fail while the name still exists, so the text stays
  // and the document is not marked missing.
  fs::create_directory(file);
  EXPECT_FALSE(doc->ReloadFromDisk());
  EXPECT_EQ(doc->lines().line(0), "safe");
  EXPECT_EQ(prompter.lastText(), "Error opening '" + file + "'.");
  EXPECT_FALSE(doc->FileMissing());
}

}  // namespace
}  // namespace qv::test
