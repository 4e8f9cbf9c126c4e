// Recording commands of a document, playing them, the step limit, closing the recording
// document, and loading and saving the macro file.
#include "macros/macros.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "documents/document.h"
#include "documents/editing_commands.h"
#include "platform/scripted_prompter.h"
#include "support/test_env.h"

namespace qv {
namespace {

// The fixture routes every command that any document runs to store.RecordStep, and each document's
// destruction to store.DocumentClosed. The store itself decides whether that document is the one
// being recorded.
class MacroStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services.prompter = &prompter;
    services.settings.backup.backup = false;
    services.recordCommand = [this](Document& d, EditorCommand c, char ch, const CommandData& data) {
      store.RecordStep(&d, c, ch, data);
    };
    services.destroyed = [this](Document& d) { store.DocumentClosed(d); };
  }
  // Every document shares the fixture's services, so the recording hooks apply to all of them.
  // AttachEditingCommands adds program commands such as ecSortBlock and ecFillBlock, run with a
  // default EditingContext.
  std::unique_ptr<Document> NewDocument(const std::string& text) {
    auto d = std::make_unique<Document>(services);
    d->editor().setText(text);
    AttachEditingCommands(d->editor(), [] { return EditingContext{}; });
    return d;
  }
  // Sends one ecChar per byte, so multi-byte text becomes several steps.
  void Type(Document& d, std::string_view text) {
    for (char c : text) d.editor().executeCommand(ecChar, c);
  }

  // A message that was not scripted beforehand fails the test and reports the message text.
  ScriptedPrompter prompter{[](const std::string& what) { ADD_FAILURE() << what; }};
  std::vector<std::string> opened;
  // Collects the files the store asks to open; LoadMacros asks for this after a syntax error.
  TMacros store{prompter, [this](const std::string& f) { opened.push_back(f); }};
  DocumentServices services;
};

// Seven steps are expected. They are ecLineEnd, the two typed characters, ecDown, and three byte
// steps from the three-byte ecString. The 'z' typed in the other document is not among them.
TEST_F(MacroStoreTest, RecordsTheDocumentsCommandsAndPlaysThemElsewhere) {
  auto a = NewDocument("one\ntwo");
  auto other = NewDocument("");
  ASSERT_TRUE(store.StartRecording(*a, "m", ssCtrl, 'Q'));
  EXPECT_TRUE(a->MacroIsRecording());
  // Any running recording refuses a new one, even on the same document.
  EXPECT_FALSE(store.StartRecording(*a, "again", 0, 'R')) << "refused while recording";
  a->editor().executeCommand(ecLineEnd);
  Type(*a, "!\"");
  other->editor().executeCommand(ecChar, 'z');  // another document is not recorded
  a->editor().executeCommand(ecDown);
  CommandData euro;
  euro.text = "\xE2\x82\xAC";
  a->editor().executeCommand(ecString, 0, euro);  // text of several bytes: one step per byte
  // Only the recording document can stop the recording.
  EXPECT_FALSE(store.StopRecording(*other));
  ASSERT_TRUE(store.StopRecording(*a));
  EXPECT_FALSE(a->MacroIsRecording());
  // Stopping appends the new macro and marks the store modified.
  EXPECT_TRUE(store.Modified());
  ASSERT_EQ(store.Macros().size(), 1u);
  const std::vector<MacroStep>& s = store.Macros()[0].steps;
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[0].command, ecLineEnd);
  EXPECT_EQ(s[1], (MacroStep{ecChar, '!', {}, {}}));
  EXPECT_EQ(s[2], (MacroStep{ecChar, '"', {}, {}}));
  EXPECT_EQ(s[3].command, ecDown);
  EXPECT_EQ(s[4].ch, '\xE2');
  // When written, the two typed characters merge into one escaped ecString line that comes just
  // before ecDown.
  EXPECT_NE(WriteMacros(store.Macros()).find("  ecString(\"!\\\"\")\r\n  ecDown\r\n"), std::string::npos);

  auto b = NewDocument("ab\ncd\nef");
  EXPECT_TRUE(store.PlayByShortcut(*b, 'Q', ssCtrl));
  // Playback runs in document b: ecLineEnd on "ab", then the two characters, then ecDown to the
  // end of "cd", then the three bytes. The editor returns lines joined by CRLF.
  EXPECT_EQ(b->editor().text(), "ab!\"\r\ncd\xE2\x82\xAC\r\nef");
  // The shift state is part of the shortcut, so Shift+Q does not match Ctrl+Q.
  EXPECT_FALSE(store.PlayByShortcut(*b, 'Q', ssShift)) << "another shift state is another key";
}

// ecSelectAll and ecSortBlock are kept as steps. The ecFillBlock that has nothing to fill leaves
// no step.
TEST_F(MacroStoreTest, ProgramCommandsAreRecordedAfterTheyRan) {
  auto a = NewDocument("b\na\nc");
  store.StartRecording(*a, "sort", 0, 'S');
  a->editor().executeCommand(ecSelectAll);
  a->editor().executeCommand(ecSortBlock);
  CommandData fill;  // a fill block of a column selection carries its text
  a->editor().executeCommand(ecFillBlock, 0, fill);  // no selection: asked nothing, no data, not kept
  store.StopRecording(*a);
  ASSERT_EQ(store.Macros().size(), 1u);
  const auto& s = store.Macros()[0].steps;
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].command, ecSelectAll);
  EXPECT_EQ(s[1].command, ecSortBlock);
}

// Two macros share Ctrl+K, and the one earlier in the list plays. A disabled macro is skipped by
// shortcut but still plays by name. Names are trimmed and compared without case. Each case uses a
// fresh empty document, so its text shows which macro ran, if any.
TEST_F(MacroStoreTest, PlayingRulesTable) {
  std::vector<Macro> list = {
      {"First", 'K', ssCtrl, false, {{ecChar, '1', {}, {}}}},
      {"Second", 'K', ssCtrl, false, {{ecChar, '2', {}, {}}}},
      {"Off", 'D', ssCtrl, true, {{ecChar, 'd', {}, {}}}},
  };
  store.ReplaceMacros(list);
  const struct {
    const char* what;
    std::function<bool(Document&)> play;
    bool result;
    const char* text;
  } cases[] = {
      {"the first of two with one shortcut", [&](Document& d) { return store.PlayByShortcut(d, 'K', ssCtrl); }, true, "1"},
      {"a disabled macro does not play by key", [&](Document& d) { return store.PlayByShortcut(d, 'D', ssCtrl); }, false, ""},
      {"by name: trimmed, without case", [&](Document& d) { return store.PlayByName(d, "  second "); }, true, "2"},
      {"by name: disabled plays", [&](Document& d) { return store.PlayByName(d, "off"); }, true, "d"},
      {"by name: unknown", [&](Document& d) { return store.PlayByName(d, "none"); }, false, ""},
      {"no hotkey never matches", [&](Document& d) { return store.PlayByShortcut(d, 0, 0); }, false, ""},
  };
  for (const auto& c : cases) {
    auto d = NewDocument("");
    EXPECT_EQ(c.play(*d), c.result) << c.what;
    EXPECT_EQ(d->editor().text(), c.text) << c.what;
  }
  // A recording blocks playing by shortcut. CancelRecording then ends the recording and adds no
  // macro.
  auto rec = NewDocument("");
  store.StartRecording(*rec, "r", 0, 'R');
  EXPECT_FALSE(store.PlayByShortcut(*rec, 'K', ssCtrl)) << "no playing while recording";
  store.CancelRecording(*rec);
  EXPECT_EQ(store.Macros().size(), 3u) << "a cancelled recording adds nothing";
}

// StopPlaying is called from the handler after step 'b', so 'c' never runs and IsPlaying is false
// once PlayByShortcut returns.
TEST_F(MacroStoreTest, StopRequestEndsPlayingAfterTheCurrentStep) {
  store.ReplaceMacros({{"m", 'M', ssCtrl, false, {{ecChar, 'a', {}, {}}, {ecChar, 'b', {}, {}}, {ecChar, 'c', {}, {}}}}});
  auto d = NewDocument("");
  auto previous = d->editor().onCommandProcessed;
  // Calls the handler installed before this one, so the existing command hooks keep running.
  d->editor().onCommandProcessed = [&, previous](EditorCommand c, char ch, const CommandData& data) {
    if (previous) previous(c, ch, data);
    if (ch == 'b') store.StopPlaying();  // as the answer Yes to "Stop macro execution?"
  };
  store.PlayByShortcut(*d, 'M', ssCtrl);
  EXPECT_EQ(d->editor().text(), "ab");
  EXPECT_FALSE(store.IsPlaying());
}

// Recording ends on its own once kMaxMacroSteps steps are stored. onLimitReached is called exactly
// once, and the ten extra ecRight commands are not recorded. The macro is kept with exactly the
// limit.
TEST_F(MacroStoreTest, RecordingStopsAtTheStepLimit) {
  auto a = NewDocument("");
  int told = 0;
  store.onLimitReached = [&] { ++told; };
  store.StartRecording(*a, "long", 0, 'L');
  for (std::size_t i = 0; i < kMaxMacroSteps + 10; ++i) a->editor().executeCommand(ecRight);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(store.IsRecording());
  EXPECT_FALSE(a->MacroIsRecording());
  ASSERT_EQ(store.Macros().size(), 1u);
  EXPECT_EQ(store.Macros()[0].steps.size(), kMaxMacroSteps);
}

// Destroying the document runs services.destroyed. The store keeps the two steps recorded so far
// as a macro, forgets the document, and can record again.
TEST_F(MacroStoreTest, ClosingTheRecordingDocumentEndsTheRecording) {
  auto a = NewDocument("");
  store.StartRecording(*a, "kept", 0, 'K');
  Type(*a, "xy");
  a.reset();
  EXPECT_FALSE(store.IsRecording());
  EXPECT_EQ(store.RecordingDocument(), nullptr);
  ASSERT_EQ(store.Macros().size(), 1u);
  EXPECT_EQ(store.Macros()[0].steps.size(), 2u);
  auto b = NewDocument("");
  EXPECT_TRUE(store.StartRecording(*b, "next", 0, 'N')) << "a new recording can start";
}

// Macro "a" loads, and macro "b" fails on ecChar("ab"). The loader keeps "a", shows the syntax
// error once and asks to open the file; "c" is never read. Loading leaves the store unmodified. A
// missing file gives an empty list with no message, since any message would fail the test.
TEST_F(MacroStoreTest, LoadStopsAtTheFirstErrorAndOpensTheFile) {
  const auto dir = test::FreshDir("load");
  const std::string file = (dir / "default.mac").string();
  test::WriteFileBytes(file, "MacroBegin(Name:\"a\"; Shortcut:\"Ctrl+Q\") ecLeft MacroEnd\r\n"
                             "MacroBegin(Name:\"b\"; Shortcut:\"\") ecChar(\"ab\") MacroEnd\r\n"
                             "MacroBegin(Name:\"c\"; Shortcut:\"\") MacroEnd\r\n");
  prompter.answerMessage(MsgResult::Ok, "Macros syntax error: Syntax error.");
  store.LoadMacros(file);
  ASSERT_EQ(store.Macros().size(), 1u);
  EXPECT_EQ(store.Macros()[0].name, "a");
  EXPECT_EQ(opened, std::vector<std::string>{file});
  EXPECT_FALSE(store.Modified());

  store.LoadMacros((dir / "missing.mac").string());
  EXPECT_TRUE(store.Macros().empty());
}

// An unmodified store writes nothing and asks nothing. Answering No skips the write but still
// clears the modified flag. Answering Yes writes a file that reads back equal.
TEST_F(MacroStoreTest, SaveAsksAndNeverLosesTheOldFile) {
  const auto dir = test::FreshDir("save");
  const std::string file = (dir / "default.mac").string();
  test::WriteFileBytes(file, "old");
  store.SaveMacros(file);  // not modified: nothing asked, nothing written
  EXPECT_EQ(test::ReadFileBytes(file), "old");

  const std::vector<Macro> list = {{"m", 'Q', ssCtrl, false, {{ecChar, 'x', {}, {}}}}};
  store.ReplaceMacros(list);
  prompter.answerMessage(MsgResult::No, "Save macro file now?");
  store.SaveMacros(file);
  EXPECT_EQ(test::ReadFileBytes(file), "old");
  EXPECT_FALSE(store.Modified());

  store.ReplaceMacros(list);
  prompter.answerMessage(MsgResult::Yes, "Save macro file now?");
  store.SaveMacros(file);
  EXPECT_EQ(ReadMacros(test::ReadFileBytes(file)).macros, list);

  // Root ignores directory permission bits, so for root this part could not make the write fail.
  if (::geteuid() != 0) {  // a folder that cannot be written: Retry, then give up
    ::chmod(dir.c_str(), 0555);
    store.ReplaceMacros({});
    // Retry tries the save again and Cancel gives up. After that the old file is unchanged and the
    // store is no longer modified.
    prompter.answerMessage(MsgResult::Yes, "Save macro file now?")
        .answerMessage(MsgResult::Retry, "Error saving macro file '" + file + "'.")
        .answerMessage(MsgResult::Cancel, "Error saving macro file");
    store.SaveMacros(file);
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(ReadMacros(test::ReadFileBytes(file)).macros, list) << "the old file is whole";
    EXPECT_FALSE(store.Modified());
  }
}

// An encoded find step is a fixed 519-byte block, and a shorter block decodes to nullopt. Find
// text longer than 255 bytes is cut to 255.
TEST(FindStepData, EncodesAndDecodes) {
  const FindStepOptions f{"needle", 1, 2, true, false, true, 1};
  const std::string block = EncodeFindStep(f);
  EXPECT_EQ(block.size(), 519u);
  EXPECT_EQ(DecodeFindStep(block), f);
  EXPECT_EQ(DecodeFindStep("short"), std::nullopt);
  EXPECT_EQ(DecodeFindStep(EncodeFindStep({std::string(300, 'a'), 0, 0, false, false, false, 0}))->text.size(), 255u);
}

}  // namespace
}  // namespace qv
