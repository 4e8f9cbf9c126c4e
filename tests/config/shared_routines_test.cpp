// Settings load/save frame, file messages through a scripted prompter, wait cursor, file names.
#include <gtest/gtest.h>

#include "config/editor_cfg.h"
#include "config/file_names.h"
#include "config/hourglass.h"
#include "config/settings_steps.h"
#include "config/shared_dialogs.h"
#include "config/translation.h"
#include "platform/scripted_prompter.h"
#include "platform/settings_tree.h"
#include "support/test_env.h"

namespace qv {
namespace {

// Builds the handler most prompters here get: any unexpected or mismatched question becomes a
// non-fatal test failure that names it.
ScriptedPrompter::FailureHandler FailTest() {
  return [](const std::string& what) { ADD_FAILURE() << "prompter: " << what; };
}

TEST(SettingsStepsTest, StepsRunInFrameOrderAndTheEditorBlockOnlyWhenChanged) {
  SettingsSteps steps;
  std::vector<std::string> ran;
  // note builds a step that appends its label. The label is copied into the step, while ran is
  // captured by reference and must outlive the steps.
  auto note = [&](std::string what) { return [&ran, what](Registry&) { ran.push_back(what); }; };
  // Steps are registered out of frame order under owner keys a to d; key a owns three of them,
  // which remove uses below.
  steps.onLoad(LoadStep::SqlDialect, "a", note("sql"));
  steps.onLoad(LoadStep::Editor, "b", note("editor"));
  steps.onLoad(LoadStep::Highlighters, "c", note("highlighters"));
  steps.onLoad(LoadStep::Editor, "d", note("editor 2"));
  steps.onLoad(LoadStep::Toolbars, "a", note("toolbars"));
  steps.onSave(SaveStep::LastOpenFiles, "a", note("last files"));
  steps.onSave(SaveStep::EditorBlock, "b", note("editor block"));
  steps.onSave(SaveStep::Global, "c", note("global"));

  MemorySettingsTree tree;
  Registry reg(tree);
  steps.LoadSettings(reg);
  // Loading follows frame order, not registration order: toolbars, editor, highlighters, then the
  // SQL dialect. Two steps of the same frame keep the order they were registered in.
  EXPECT_EQ(ran, (std::vector<std::string>{"toolbars", "editor", "editor 2", "highlighters", "sql"}));

  ran.clear();
  SetEditorCfgChanged(false);
  steps.SaveSettings(reg);
  // With the editor flag clear, the editor block step is skipped; global still runs before last
  // open files.
  EXPECT_EQ(ran, (std::vector<std::string>{"global", "last files"}));

  ran.clear();
  SetEditorCfgChanged(true);
  steps.SaveSettings(reg);
  EXPECT_EQ(ran, (std::vector<std::string>{"global", "editor block", "last files"}));
  // SaveSettings resets the flag, so another save without a change would skip the block again.
  EXPECT_FALSE(EditorCfgChanged()) << "a save clears the flag";

  ran.clear();
  // remove drops every step registered under owner a, in both the load and the save frames.
  steps.remove("a");
  steps.LoadSettings(reg);
  EXPECT_EQ(ran, (std::vector<std::string>{"editor", "editor 2", "highlighters"}));
}

TEST(SettingsStepsTest, ProgramFrameWritesEditorValuesOnlyAfterAChange) {
  MemorySettingsTree tree;
  Registry reg(tree);
  // The frame is built anew for each call, and the flag is set explicitly before each save instead
  // of relying on an earlier test.
  ProgramSettingsSteps().LoadSettings(reg);
  SetEditorCfgChanged(false);
  ProgramSettingsSteps().SaveSettings(reg);
  EXPECT_TRUE(tree.valueNames("Editor").empty()) << "nothing changed, nothing written";

  SetEditorCfgChanged(true);
  ProgramSettingsSteps().SaveSettings(reg);
  // After a change, the saved TabWidth equals the in-memory editor configuration's value, stored
  // as an integer.
  EXPECT_EQ(tree.readValue("Editor", "TabWidth"), SettingsValue::Integer(EditorCfg().TabWidth));
}

TEST(FileMessagesTest, ErrorsAndOverwriteQuestion) {
  // With the language table cleared, the messages use the English texts the expectations below
  // spell out.
  ProgramLanguage().clear();
  auto dir = test::FreshDir("overwrite");
  const std::string existing = (dir / "there.txt").string();
  test::WriteFileBytes(existing, "x");

  ScriptedPrompter prompter(FailTest());
  // Answers are used in order, and the optional second argument is text the question must contain.
  // Only two overwrite answers are queued for three overwrite calls, because the missing file is
  // never asked about.
  prompter.answerMessage(MsgResult::Ok, "Error opening '/a/b.txt'.")
      .answerMessage(MsgResult::Ok, "Error saving '/a/b.txt'.")
      .answerMessage(MsgResult::Ok)
      .answerMessage(MsgResult::Cancel);
  ShowOpenError("/a/b.txt", prompter);
  ShowSaveError("/a/b.txt", prompter);
  // A name that does not exist needs no confirmation: true is returned without using an answer.
  EXPECT_TRUE(ConfirmOverwrite((dir / "missing.txt").string(), prompter));
  EXPECT_TRUE(ConfirmOverwrite(existing, prompter));
  // Cancel on the replace question returns false.
  EXPECT_FALSE(ConfirmOverwrite(existing, prompter));

  // The four questions actually shown are the two errors and the two overwrite prompts.
  ASSERT_EQ(prompter.asked().size(), 4u) << "a missing file is not asked about";
  EXPECT_EQ(prompter.asked()[0].caption, "Error");
  EXPECT_EQ(prompter.asked()[0].icon, MsgIcon::Error);
  EXPECT_EQ(prompter.asked()[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(prompter.asked()[2].caption, "Confirm");
  // The question breaks its line with a lone carriage return.
  EXPECT_EQ(prompter.asked()[2].text, "File '" + existing + "' already exists.\rDo you want to replace it?");
  EXPECT_EQ(prompter.asked()[2].icon, MsgIcon::Warning);
  EXPECT_EQ(prompter.asked()[2].buttons, MsgButtons::OkCancel);
}

TEST(FileMessagesTest, TextsFollowTheLoadedLanguage) {
  ProgramLanguage().clear();
  // LoadLanguageFrom takes a folder and a file name; the assertion stops the test if the shipped
  // file cannot be loaded.
  ASSERT_TRUE(LoadLanguageFrom(test::SourcePath("src/resources/language"), "Deutsch.lng"));
  ScriptedPrompter prompter(FailTest());
  prompter.answerMessage(MsgResult::Ok);
  ShowOpenError("a.txt", prompter);
  // Cleared before the checks, so later tests start from the English texts even if the assertion
  // below returns early.
  ProgramLanguage().clear();
  ASSERT_EQ(prompter.asked().size(), 1u);
  EXPECT_EQ(prompter.asked()[0].caption, "Fehler");
  EXPECT_EQ(prompter.asked()[0].text, "Fehler beim Öffnen von 'a.txt'.");
}

TEST(ScriptedPrompterTest, AnswersInOrderAndRecordsQuestions) {
  ScriptedPrompter prompter(FailTest());
  FileDialogAnswer chosen{{"/tmp/x.pas"}, 2};
  // Each answer kind is queued in the order the calls below ask for it. The folder answer is
  // empty, so chooseFolder returns nullopt.
  prompter.answerInput("42").answerSaveFile(chosen).answerColor(0x00FF0000u).answerFolder(std::nullopt);
  EXPECT_EQ(prompter.input("Go to", "Go to line:", "1"), "42");
  FileDialogRequest request;
  request.caption = "Save As";
  request.filter = "Pascal|*.pas";
  auto answer = prompter.saveFile(request);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->files, chosen.files);
  EXPECT_EQ(prompter.chooseColor(0x80000005u), 0x00FF0000u);
  EXPECT_EQ(prompter.chooseFolder("Backup", "/home"), std::nullopt);
  // pending counts queued answers not yet used; zero means every answer was taken.
  EXPECT_EQ(prompter.pending(), 0u);
  // Each recorded question keeps what the call passed: the initial input text, the request's
  // filter, the starting color and, for the folder, the starting path as its text.
  ASSERT_EQ(prompter.asked().size(), 4u);
  EXPECT_EQ(prompter.asked()[0].initial, "1");
  EXPECT_EQ(prompter.asked()[1].file.filter, "Pascal|*.pas");
  EXPECT_EQ(prompter.asked()[2].color, 0x80000005u);
  EXPECT_EQ(prompter.asked()[3].text, "/home");
}

TEST(ScriptedPrompterTest, UnexpectedQuestionsFailClearlyAndAreCancelled) {
  std::vector<std::string> failures;
  {
    // Failures are collected so their wording can be checked. The inner block ends the prompter's
    // life before the count, so unused answers are reported by then.
    ScriptedPrompter prompter([&](const std::string& what) { failures.push_back(what); });
    // With no answer queued, the box gets the cancelling button of its set, which is No for YesNo.
    EXPECT_EQ(prompter.message("Confirm", "Close all open files?", MsgIcon::Warning, MsgButtons::YesNo),
              MsgResult::No);
    // An input answer at the head of the queue does not fit a message box. It is reported and
    // dropped, which is why the next box meets the Yes answer instead.
    prompter.answerInput("x");
    EXPECT_EQ(prompter.message("Confirm", "Replace?", MsgIcon::Warning, MsgButtons::OkCancel),
              MsgResult::Cancel);
    // Yes is not one of the OkCancel buttons, so it is refused and Cancel is returned.
    prompter.answerMessage(MsgResult::Yes);
    EXPECT_EQ(prompter.message("Confirm", "Replace?", MsgIcon::Warning, MsgButtons::OkCancel),
              MsgResult::Cancel);
    // This answer fits the box, but the text lacks 'saved'. The mismatch is reported, yet Ok is
    // still returned.
    prompter.answerMessage(MsgResult::Ok, "saved");
    EXPECT_EQ(prompter.message("Error", "Error opening 'a'.", MsgIcon::Error, MsgButtons::Ok), MsgResult::Ok);
    // Left unused, so leaving the block reports it as never asked for.
    prompter.answerFont(FontSpec{});
  }
  ASSERT_EQ(failures.size(), 5u);
  EXPECT_NE(failures[0].find("unexpected message box \"Confirm\": \"Close all open files?\""), std::string::npos)
      << failures[0];
  EXPECT_NE(failures[1].find("next answer is for: input box"), std::string::npos) << failures[1];
  EXPECT_NE(failures[2].find("not a button"), std::string::npos) << failures[2];
  EXPECT_NE(failures[3].find("does not contain \"saved\""), std::string::npos) << failures[3];
  EXPECT_NE(failures[4].find("never asked for"), std::string::npos) << failures[4];
}

TEST(HourglassTest, NestsAndNeverGoesBelowZero) {
  std::vector<bool> shown;
  // The listener records each change of the cursor.
  SetHourglassListener([&](bool busy) { shown.push_back(busy); });
  // A release at depth zero is ignored and notifies nothing.
  SetHourglass(false);
  EXPECT_EQ(HourglassDepth(), 0);
  SetHourglass(true);
  {
    // The scope adds one level while it lives and removes it when it ends.
    HourglassScope inner;
    EXPECT_EQ(HourglassDepth(), 2);
  }
  EXPECT_EQ(HourglassDepth(), 1);
  SetHourglass(false);
  // The extra release stops at zero instead of going negative.
  SetHourglass(false);
  EXPECT_EQ(HourglassDepth(), 0);
  EXPECT_EQ(shown, (std::vector<bool>{true, false})) << "the cursor changes only at the outermost level";
  // Clearing the listener keeps it from holding a reference to this test's vector after the test
  // ends.
  SetHourglassListener({});
}

TEST(FileNamesTest, NamesThroughLinkedFoldersAreResolvedAsTheFileSystemDoes) {
  namespace fs = std::filesystem;
  const fs::path dir = test::FreshDir("linked_names");
  test::WriteFileBytes(dir / "a.txt", "beside the link");
  test::WriteFileBytes(dir / "real" / "a.txt", "above the target");
  fs::create_directories(dir / "real" / "sub");
  // lnk points at real/sub, so lnk/.. is real, as the file system resolves it, not the dir that
  // the typed path suggests.
  fs::create_directory_symlink(dir / "real" / "sub", dir / "lnk");
  fs::create_symlink(dir / "real" / "a.txt", dir / "alias.txt");
  struct Case {
    fs::path given;
    fs::path canonical;
  };
  const Case cases[] = {
      {dir / "lnk" / ".." / "a.txt", dir / "real" / "a.txt"},  // what `cat lnk/../a.txt` reads
      {dir / "lnk" / "..", dir / "real"},
      {dir / "lnk" / ".." / ".." / "a.txt", dir / "a.txt"},
      {dir / "alias.txt", dir / "alias.txt"},  // a link to a file keeps its own name
      {dir / "lnk" / ".." / ".." / "alias.txt", dir / "alias.txt"},
      {dir / "lnk" / "", dir / "real" / "sub"},
      {dir / "lnk" / ".." / "none.txt", dir / "lnk" / ".." / "none.txt"},  // missing: unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(CanonicalFileName(c.given.string()), c.canonical.string()) << c.given;
  // A relative name is resolved against the given base folder.
  EXPECT_EQ(CanonicalFileName("lnk/../a.txt", dir), (dir / "real" / "a.txt").string());

  std::string lastDir;
  // The folder stored is that of the resolved name, real, not the dir seen in the typed path.
  NoteLastDir(lastDir, (dir / "lnk" / ".." / "a.txt").string());
  EXPECT_EQ(lastDir, (dir / "real").string());
}

TEST(FileNamesTest, CanonicalNamesAndLastDir) {
  auto dir = test::FreshDir("names");
  test::WriteFileBytes(dir / "a.txt", "x");
  const std::string messy = (dir / "sub" / ".." / "." / "a.txt").string();
  std::filesystem::create_directory(dir / "sub");
  // sub is created after messy is built but before the call, because sub/.. only resolves through
  // an existing folder.
  EXPECT_EQ(CanonicalFileName(messy), (dir / "a.txt").string());
  // A name that does not exist comes back as given, and an empty name stays empty.
  EXPECT_EQ(CanonicalFileName("no/such/file.txt"), "no/such/file.txt");
  EXPECT_EQ(CanonicalFileName(""), "");

  std::string lastDir = "/start";
  // Names on drive A or B, in either letter case and with either slash, leave lastDir as it was.
  NoteLastDir(lastDir, "A:\\x.txt");
  NoteLastDir(lastDir, "b:/y.txt");
  EXPECT_EQ(lastDir, "/start") << "floppy drives are not remembered";
  NoteLastDir(lastDir, (dir / "a.txt").string());
  EXPECT_EQ(lastDir, dir.string());
  // A file at the root gives '/' as its folder rather than an empty string.
  NoteLastDir(lastDir, "/top.txt");
  EXPECT_EQ(lastDir, "/");
}

}  // namespace
}  // namespace qv
