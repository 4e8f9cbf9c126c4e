// Save name, backups, copy, rename, revert, insert and append, and writing a block.
#include <gtest/gtest.h>

#include "document_fixture.h"
#include "documents/text_file_handler.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Each case lists a file, its backup settings and the expected backup name. The second setting is
// the backup folder and the third swaps the extension for .bak instead of appending it. A folder
// with or without a trailing slash gives the same name, "." and ".." are resolved before the path
// is mirrored, and a name without an extension such as Makefile simply gains .bak.
TEST(BackupNames, FolderBaseAndExtension) {
  struct Case {
    const char* file;
    BackupSettings settings;
    const char* expected;
  };
  const Case cases[] = {
      {"/src/main.c", {true, "", false}, "/src/main.c.bak"},
      {"/src/main.c", {true, "", true}, "/src/main.bak"},
      {"/src/main.c", {true, "/backups", false}, "/backups/src/main.c.bak"},
      {"/src/main.c", {true, "/backups/", true}, "/backups/src/main.bak"},
      {"/d1/main.c", {true, "/backups", false}, "/backups/d1/main.c.bak"},
      {"/d2/main.c", {true, "/backups", false}, "/backups/d2/main.c.bak"},
      {"/d2/../d1/./main.c", {true, "/backups", false}, "/backups/d1/main.c.bak"},
      {"/main.c", {true, "/backups", false}, "/backups/main.c.bak"},
      {"/src/x.pas", {true, "", true}, "/src/x.bak"},
      {"/src/x.inc", {true, "", true}, "/src/x.bak"},
      {"/src/Makefile", {true, "", true}, "/src/Makefile.bak"},
  };
  // Streaming c.file after the check names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(BackupFileName(c.file, c.settings), c.expected) << c.file;
}

// Where the backup of a file in the test folder goes in the backup folder bk.
fs::path InBackupFolder(const fs::path& bk, const fs::path& file) {
  // weakly_canonical resolves "." and ".." and relative_path drops the root, so a file /t/a.txt
  // maps to bk/t/a.txt.bak; concat appends ".bak" with no separator, which matches the unshortened
  // naming only.
  return bk / fs::weakly_canonical(file).relative_path().concat(".bak");
}

TEST_F(DocumentTest, SavingKeepsTheOldVersionAsBackup) {
  services.settings.backup = {true, (dir / "bk").string(), false};
  const std::string file = write("a.txt", "first");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  // Inserting at {1, 1} puts the text in front of the first line, so the file on disk becomes
  // "second first".
  doc->editor().replaceRange({1, 1}, {1, 1}, "second ");
  ASSERT_TRUE(doc->Save(false));
  const fs::path backup = InBackupFolder(dir / "bk", file);
  // The backup holds the bytes from before the save, not the edited text.
  EXPECT_EQ(ReadFileBytes(backup), "first");
  EXPECT_TRUE(doc->fileHandler().BackupExists());
  // Revert to the backup: the text comes back, the name stays, and it counts as unsaved.
  doc->view().setCaret({0, 3});
  // The scripted Ok answers the confirmation that RevertToBackup asks.
  prompter.answers = {MsgResult::Ok};
  doc->fileHandler().RevertToBackup();
  EXPECT_EQ(prompter.lastText(), "Revert to backup file '" + backup.string() + "'?");
  EXPECT_EQ(doc->lines().line(0), "first");
  EXPECT_EQ(doc->FileName(), file);
  // The text on disk is still "second first", so the reverted text differs from the saved file.
  EXPECT_TRUE(doc->Modified());
  EXPECT_EQ(doc->view().caret(), (TextPos{0, 3}));
  prompter.messages.clear();
  // The document's own save changed the file on disk, so the check must not report it as an
  // outside change.
  doc->CheckFileOnDisk();
  EXPECT_TRUE(prompter.messages.empty()) << "the own file did not change: " << prompter.lastText();
}

// A regular file stands where the backup folder should be created, so making the backup has to
// fail.
TEST_F(DocumentTest, FailedBackupIsReportedAndTheSaveGoesOn) {
  write("blocker", "a file where the backup folder should be");
  services.settings.backup = {true, path("blocker"), false};
  const std::string file = write("b.txt", "old");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  doc->editor().replaceRange({1, 1}, {1, 1}, "new ");
  EXPECT_TRUE(doc->Save(false));
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_EQ(prompter.messages[0].text,
            "Error creating backup file: '" + InBackupFolder(path("blocker"), path("b.txt")).string() + "'");
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  // Despite the failed backup, the edited text reaches the file.
  EXPECT_EQ(read("b.txt"), "new old");
}

// With shortened names, the backup of x.bak would be x.bak itself, so the copy is skipped rather
// than overwriting the file or reporting an error.
TEST_F(DocumentTest, BackupOfAFileNamedLikeItsBackupIsSkipped) {
  services.settings.backup = {true, "", true};
  const std::string file = write("x.bak", "precious");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  doc->editor().replaceRange({1, 1}, {1, 1}, "more ");
  ASSERT_TRUE(doc->Save(false));
  EXPECT_EQ(read("x.bak"), "more precious");
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(DocumentTest, SameNamedFilesInDifferentFoldersKeepTheirOwnBackups) {
  services.settings.backup = {true, (dir / "bk").string(), false};
  fs::create_directories(dir / "d1");
  fs::create_directories(dir / "d2");
  const std::string one = write("d1/main.c", "one v1");
  const std::string two = write("d2/main.c", "two v1");
  // The second document shares the same services, so both see the same settings and the same
  // scripted prompter.
  Document second(services);
  ASSERT_TRUE(doc->LoadFromFile(one, false));
  ASSERT_TRUE(second.LoadFromFile(two, false));
  doc->editor().replaceRange({1, 1}, {1, 1}, "+");
  ASSERT_TRUE(doc->Save(false));
  second.editor().replaceRange({1, 1}, {1, 1}, "+");
  ASSERT_TRUE(second.Save(false));
  // The backup folder mirrors each file's full path, so the two main.c files keep separate
  // backups.
  EXPECT_EQ(ReadFileBytes(InBackupFolder(dir / "bk", one)), "one v1");
  EXPECT_EQ(ReadFileBytes(InBackupFolder(dir / "bk", two)), "two v1");
  // Reverting the first document must load d1's backup, not the one saved last.
  prompter.answers = {MsgResult::Ok};
  doc->fileHandler().RevertToBackup();
  EXPECT_EQ(doc->lines().line(0), "one v1");
}

TEST_F(DocumentTest, RevertToBackupNeverLoadsAnotherFilesBackup) {
  // Shortened names: x.pas and x.inc share x.bak beside them.
  services.settings.backup = {true, "", true};
  const std::string pas = write("x.pas", "pascal v1");
  const std::string inc = write("x.inc", "include");
  ASSERT_TRUE(doc->LoadFromFile(pas, false));
  doc->editor().replaceRange({1, 1}, {1, 1}, "+");
  ASSERT_TRUE(doc->Save(false));
  ASSERT_EQ(read("x.bak"), "pascal v1");
  EXPECT_TRUE(doc->fileHandler().BackupExists());
  Document other(services);
  ASSERT_TRUE(other.LoadFromFile(inc, false));
  // The backup records which file it came from, so x.inc does not claim the backup made from
  // x.pas.
  EXPECT_FALSE(other.fileHandler().BackupExists()) << "x.bak is the backup of x.pas";
  // With no backup to offer, no question is asked, which is why no answer is scripted here.
  other.fileHandler().RevertToBackup();  // no question is expected
  EXPECT_EQ(other.lines().line(0), "include");
  EXPECT_FALSE(other.Modified());

  // A backup without a note of its source (made before, or on a file system without notes) is
  // taken as a file's own only when no other file of the folder shares its name.
  fs::remove(dir / "x.bak");
  // The file is removed and written afresh, so the new x.bak carries no note of its source.
  write("x.bak", "old backup");
  // Both x.pas and x.inc share the name x.bak, so neither file may claim an unnoted backup.
  EXPECT_FALSE(doc->fileHandler().BackupExists());
  EXPECT_FALSE(other.fileHandler().BackupExists());
  fs::remove(inc);
  // Once x.inc is gone, x.pas is the only file that maps to x.bak, so the unnoted backup becomes
  // its own.
  EXPECT_TRUE(doc->fileHandler().BackupExists());
}

TEST_F(DocumentTest, BackupOfAReadOnlyFileKnowsItsSource) {
  services.settings.backup = {true, (dir / "bk").string(), true};
  const std::string file = write("r.txt", "read only");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
  // MakeBackupCopy is called directly while the source lacks owner write permission.
  ASSERT_EQ(MakeBackupCopy(file, services.settings.backup), BackupOutcome::Made);
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  // r.c would also map to r.bak, so BackupExists can only be true if the note naming r.txt was
  // written despite the read-only source.
  write("r.c", "another file with the same stem");
  EXPECT_TRUE(doc->fileHandler().BackupExists()) << "the note names r.txt";
  // path("r") plus the appended .bak gives the shortened backup name r.bak.
  EXPECT_EQ((fs::status(InBackupFolder(dir / "bk", path("r"))).permissions() &
             fs::perms::owner_write),
            fs::perms::none)
      << "the copy keeps the file's permissions";
}

// filterIndex counts from 1 over the dialog's list, where "All files" comes first, followed by the
// highlighter filters: 1 is All files, 2 Pascal, 3 Text.
struct SaveAsCase {
  const char* name;
  const char* typed;
  int filterIndex;  // as answered by the dialog
  const char* written;
};

TEST_F(DocumentTest, SaveAsAddsTheRightExtension) {
  services.highlighterFilters = "Pascal (*.pas)|*.pas;*.dpr|Text (*.txt)|*.txt";
  // Highlighter 2 is Text in the highlighter list. It becomes index 3 in the dialog once "All
  // files" is put in front, as checked below.
  doc->SetHighlighter({2, "Text (*.txt)|*.txt"});
  // Keeping index 3 (Text) adds .txt, and index 1 adds nothing. Index 2 takes the first pattern of
  // "*.pas;*.dpr" and adds .pas, while an extension the user typed is kept as it is.
  const SaveAsCase cases[] = {
      {"filter left alone keeps the old extension", "notes", 3, "notes.txt"},
      {"all files chosen", "notes", 1, "notes"},
      {"another filter chosen", "notes", 2, "notes.pas"},
      {"a typed extension wins", "notes.md", 2, "notes.md"},
  };
  for (const auto& c : cases) {
    // Each case rewrites and reloads a.txt, so every save starts from the same document.
    const std::string file = write("a.txt", "text");
    ASSERT_TRUE(doc->LoadFromFile(file, false));
    prompter.answerSave(path(c.typed), c.filterIndex);
    ASSERT_TRUE(doc->Save(true)) << c.name;
    EXPECT_EQ(doc->FileName(), path(c.written)) << c.name;
    EXPECT_TRUE(fs::exists(dir / c.written)) << c.name;
    const FileDialogRequest& request = prompter.saveRequests.back();
    EXPECT_EQ(request.filter, "All files (*.*)|*.*|" + services.highlighterFilters);
    EXPECT_EQ(request.filterIndex, 3) << "the document's highlighter is preselected";
    EXPECT_EQ(request.fileName, path("a")) << "proposed without extension";
    // Removing the written file stops a later case's exists check from passing on a leftover file.
    fs::remove(dir / c.written);
  }
}

TEST_F(DocumentTest, UntitledDocumentAsksForANameAndReplacesOnlyWhenAllowed) {
  doc->SetNewFile(true);
  doc->SetUntitledName(1);
  EXPECT_EQ(doc->FileName(), "Edit1");
  doc->editor().replaceRange({1, 1}, {1, 1}, "hello");
  write("taken.txt", "keep me");
  // Two dialog answers are scripted because declining the replace question shows the dialog again.
  prompter.answerSave(path("taken.txt"));
  prompter.answerSave(path("taken.txt"));
  // Cancel declines the first replace question and Ok accepts the second.
  prompter.answers = {MsgResult::Cancel, MsgResult::Ok};
  ASSERT_TRUE(doc->Save(false));
  EXPECT_EQ(prompter.saveRequests.size(), 2u) << "Cancel shows the dialog again";
  EXPECT_EQ(prompter.saveRequests[0].fileName, "") << "an untitled document proposes no name";
  EXPECT_EQ(prompter.messages[0].text,
            "File '" + path("taken.txt") + "' already exists.\rDo you want to replace it?");
  EXPECT_EQ(prompter.messages[0].caption, "Confirm");
  EXPECT_EQ(read("taken.txt"), "hello");
  EXPECT_FALSE(doc->NewFile());
  EXPECT_FALSE(doc->FileMissing());
  EXPECT_FALSE(doc->Modified());
}

TEST_F(DocumentTest, CancelledSaveDialogChangesNothing) {
  doc->SetNewFile(true);
  doc->SetUntitledName(2);
  doc->editor().replaceRange({1, 1}, {1, 1}, "x");
  // A nullopt answer stands for a dialog closed without choosing a file.
  prompter.saveAnswers.push_back(std::nullopt);
  EXPECT_FALSE(doc->Save(false));
  EXPECT_EQ(doc->FileName(), "Edit2");
  EXPECT_TRUE(doc->Modified());
}

TEST_F(DocumentTest, CopyToWritesElsewhereAndKeepsTheDocument) {
  const std::string file = write("orig.txt", "a\nb");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  doc->editor().replaceRange({1, 1}, {1, 1}, "z");
  prompter.answerSave(path("copy.txt"));
  doc->fileHandler().CopyTo();
  // The copy holds the edited text with the document's LF breaks, while the original file and the
  // document's name and modified state stay as they were.
  EXPECT_EQ(read("copy.txt"), "za\nb");
  EXPECT_EQ(read("orig.txt"), "a\nb");
  EXPECT_EQ(doc->FileName(), file);
  EXPECT_TRUE(doc->Modified());
}

TEST_F(DocumentTest, RenameRefusesAnotherExistingFile) {
  const std::string file = write("old.txt", "t");
  write("other.txt", "o");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  ASSERT_TRUE(doc->fileHandler().CanRename());
  // Renaming onto an existing file is refused with a message, and both the file and the document's
  // name stay put.
  EXPECT_FALSE(doc->fileHandler().RenameTo("other.txt"));
  EXPECT_EQ(prompter.lastText(), "File already exists!");
  EXPECT_EQ(read("old.txt"), "t");
  EXPECT_EQ(doc->FileName(), file);
  EXPECT_TRUE(doc->fileHandler().RenameTo("new.txt"));
  EXPECT_EQ(doc->FileName(), path("new.txt"));
  EXPECT_EQ(read("new.txt"), "t");
  EXPECT_FALSE(fs::exists(file));
  // A target in a missing folder fails with a message naming both paths, and the document keeps
  // its current name.
  EXPECT_FALSE(doc->fileHandler().RenameTo(path("no/such/dir/x.txt")));
  EXPECT_EQ(prompter.lastText(), "Error renaming file '" + path("new.txt") + "' to '" +
                                     path("no/such/dir/x.txt") + "'.");
  EXPECT_EQ(doc->FileName(), path("new.txt"));
}

TEST_F(DocumentTest, RevertToSavedReloadsAndKeepsTheView) {
  const std::string file = write("r.txt", "one\ntwo\nthree");
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  doc->editor().replaceRange({1, 1}, {1, 1}, "junk");
  EXPECT_TRUE(doc->fileHandler().CanRevertToSaved());
  doc->view().setCaret({2, 2});
  doc->view().setTopLine(1);
  // The first revert is declined with Cancel and the second accepted with Ok.
  prompter.answers = {MsgResult::Cancel, MsgResult::Ok};
  doc->fileHandler().RevertToSaved();
  // After the declined revert, the edited text is still in place.
  EXPECT_EQ(doc->lines().line(0), "junkone");
  doc->fileHandler().RevertToSaved();
  EXPECT_EQ(prompter.lastText(), "Revert '" + file + "' to saved?");
  EXPECT_EQ(doc->lines().line(0), "one");
  EXPECT_FALSE(doc->Modified());
  // Reloading keeps the caret and the top line rather than resetting the view.
  EXPECT_EQ(doc->view().caret(), (TextPos{2, 2}));
  EXPECT_EQ(doc->view().topLine(), 1);
}

// With tab width 4, "\tx" becomes four spaces and x.
TEST_F(DocumentTest, InsertAndAppendExpandTabsAndEndEachLineWithABreak) {
  services.settings.tabWidth = 4;
  const std::string part = write("part.txt", "\tx\ny");
  ASSERT_TRUE(doc->LoadFromFile(write("main.txt", "ab\ncd"), false));
  doc->view().setCaret({0, 1});
  ASSERT_TRUE(doc->InsertFile(part));
  // Inserting at {0, 1} splits "ab". Every inserted line ends with a break, so "b" starts its own
  // line after "y".
  EXPECT_EQ(doc->lines().bytes(LineBreak::Lf), "a    x\ny\nb\ncd");
  ASSERT_TRUE(doc->AppendFile(part));
  // Appending first ends "cd" with a break and then ends every appended line with one, leaving a
  // trailing "\n".
  EXPECT_EQ(doc->lines().bytes(LineBreak::Lf), "a    x\ny\nb\ncd\n    x\ny\n");
  // The caret lands on the empty last line that the final break creates.
  EXPECT_EQ(doc->view().caret(), (TextPos{doc->lines().lineCount() - 1, 0}));
  // With tabsMode 0, inserted tabs are kept as they are, as the next check shows.
  services.settings.tabsMode = 0;
  doc->view().setCaret({0, 0});
  ASSERT_TRUE(doc->InsertFile(part));
  EXPECT_EQ(doc->lines().line(0), "\tx");
  EXPECT_FALSE(doc->InsertFile(path("absent.txt")));
  EXPECT_EQ(prompter.lastText(), "Error opening '" + path("absent.txt") + "'.");
  // A locked document refuses to append.
  doc->SetLocked(true);
  EXPECT_FALSE(doc->AppendFile(part));
}

TEST_F(DocumentTest, WriteBlockEndsEveryLineWithCrLf) {
  ASSERT_TRUE(doc->LoadFromFile(write("w.txt", "alpha\nbeta\ngamma"), false));
  auto& view = static_cast<EditorDocumentView&>(doc->view());
  // The selection runs from column 2 of "alpha" to column 2 of "beta", which gives "pha" and "be";
  // the last line also gets CrLf.
  view.select({0, 2}, {1, 2});
  ASSERT_TRUE(doc->WriteSelectionToFile(path("block.txt")));
  EXPECT_EQ(read("block.txt"), "pha\r\nbe\r\n");
  // The column selection takes columns 1 and 2 of each of the three lines: "lp", "et" and "am".
  view.select({0, 1}, {2, 3}, SelectionMode::Column);
  ASSERT_TRUE(doc->WriteSelectionToFile(path("column.txt")));
  EXPECT_EQ(read("column.txt"), "lp\r\net\r\nam\r\n");
  // A missing folder makes the write fail, and the failure is reported.
  EXPECT_FALSE(doc->WriteSelectionToFile(path("no/dir/x.txt")));
  EXPECT_EQ(prompter.lastText(), "Error saving '" + path("no/dir/x.txt") + "'.");
}

}  // namespace
}  // namespace qv::test
