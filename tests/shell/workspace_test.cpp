// Opening, activating, ordering and closing documents without any window.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "documents/document.h"
#include "shell/workspace.h"
#include "fake_hosts.h"
#include "support/test_env.h"

namespace qv {
namespace {

// Windows that exist only as documents in a map; "refusing" ones stay open when asked to close.
class FakeWindows : public WorkspaceWindows {
 public:
  // Documents built from services report through the same recording prompter that prompter()
  // returns, so messages from either path end up in messages.shown.
  FakeWindows() { services.prompter = &messages; }

  DocumentServices services;
  test::RecordingPrompter messages;
  // Set by the fixture's SetUp; closeWindow dereferences it, so it must be set before any document
  // is closed.
  Workspace* ws = nullptr;
  // Owns every open Document; createWindow replaces any entry already stored under the handle, and
  // closeWindow erases it.
  std::map<DocumentHandle, std::unique_ptr<Document>> docs;
  // A handle in this set makes closeWindow return at once, so the workspace is never told and
  // keeps the document open.
  std::set<DocumentHandle> refusing;
  // The handle last shown or brought to front; isInFront compares against it, and it stays set
  // after that document closes.
  std::optional<DocumentHandle> front;
  std::set<DocumentHandle> maximized;
  bool mainMaximized = false;
  int updateLocks = 0;  // lockUpdates(true) calls
  int lastClosedReports = 0;
  std::vector<bool> mayMinimise;  // what each last-close report allowed
  // Every handle passed to activeChanged, in call order; tests clear it to watch a single run.
  std::vector<DocumentHandle> activations;

  // operator[] inserts or overwrites the entry, and the returned reference stays valid until
  // closeWindow erases that handle.
  Document& createWindow(DocumentHandle doc) override {
    return *(docs[doc] = std::make_unique<Document>(services));
  }
  void applyNewFileDefaults(DocumentHandle) override {}
  void showWindow(DocumentHandle doc, bool maximize) override {
    front = doc;
    if (maximize) maximized.insert(doc);
  }
  // The workspace is told first, while the Document is still owned here, and only then is it
  // dropped; a refusing handle returns before both steps.
  void closeWindow(DocumentHandle doc) override {
    if (refusing.contains(doc)) return;
    ws->documentClosed(doc);
    docs.erase(doc);
    maximized.erase(doc);
  }
  void bringToFront(DocumentHandle doc, bool) override { front = doc; }
  bool isInFront(DocumentHandle doc) const override { return front == doc; }
  bool isMaximized(DocumentHandle doc) const override { return maximized.contains(doc); }
  bool mainWindowMaximized() const override { return mainMaximized; }
  // Only locking calls are counted and unlocks are ignored, so the balance is checked through
  // ws.paintLockCount() instead.
  void lockUpdates(bool locked) override { updateLocks += locked ? 1 : 0; }
  void tabInserted(int, DocumentHandle) override {}
  void tabRemoved(int) override {}
  void activeChanged(DocumentHandle doc) override { activations.push_back(doc); }
  void documentLoaded(DocumentHandle) override {}
  // One entry per report, so a run of closes that ends with documents still open adds nothing
  // here.
  void lastDocumentClosed(bool minimise) override {
    ++lastClosedReports;
    mayMinimise.push_back(minimise);
  }
  void closeAllFinished(bool) override {}
  Prompter& prompter() override { return messages; }
};

class WorkspaceTest : public ::testing::Test {
 protected:
  // ws already holds windows from construction; this back pointer is what lets closeWindow report
  // to it.
  void SetUp() override { windows.ws = &ws; }

  // Writes text (one line "text" by default) into the test's directory and returns the full path
  // as a string.
  std::string file(const std::string& name, const std::string& text = "text\n") {
    const auto path = dir / name;
    test::WriteFileBytes(path, text);
    return path.string();
  }
  // ws.document() gives nullptr for a closed handle and the result is dereferenced, so h must
  // still be open.
  std::string nameOf(DocumentHandle h) { return ws.document(h)->FileName(); }

  std::filesystem::path dir = test::FreshDir("workspace");
  FakeWindows windows;
  // Declared after windows, so windows is constructed first and destroyed last.
  Workspace ws{windows};
};

TEST_F(WorkspaceTest, OpeningAFileTwiceActivatesTheOpenDocument) {
  const std::string a = file("a.txt"), b = file("b.txt");
  ASSERT_TRUE(ws.OpenFile(a));
  const DocumentHandle first = *ws.active();
  ASSERT_TRUE(ws.OpenFile(b));
  ws.document(first)->editor().replaceRange({1, 1}, {1, 1}, "edit ");

  // The "." component makes the path differ as a string from the one first opened.
  EXPECT_TRUE(ws.OpenFile((dir / "." / "a.txt").string())) << "the name is made canonical first";
  EXPECT_EQ(ws.active(), first);
  EXPECT_EQ(windows.front, first);
  EXPECT_EQ(ws.order().count(), 2);
  EXPECT_EQ(ws.document(first)->lines().line(0), "edit text") << "not loaded again";
  EXPECT_EQ(ws.untitledCounter(), 0) << "opened files use no untitled number";
}

TEST_F(WorkspaceTest, ANewDocumentGoesRightOfTheCurrentOne) {
  for (const char* n : {"1.txt", "2.txt", "3.txt"}) ASSERT_TRUE(ws.OpenFile(file(n)));
  ws.ActivateDocument(*ws.EnumDocument(0));
  // With tab 0 active, the new document lands at index 1 and pushes 2.txt to index 2; as the first
  // untitled document it is named Edit1.
  const DocumentHandle added = ws.NewDocument();

  ASSERT_EQ(ws.order().count(), 4);
  EXPECT_EQ(ws.EnumDocument(1), added);
  EXPECT_EQ(ws.active(), added);
  EXPECT_EQ(std::filesystem::path(nameOf(*ws.EnumDocument(2))).filename(), "2.txt");
  EXPECT_EQ(std::filesystem::path(nameOf(added)).filename(), "Edit1");
  EXPECT_TRUE(ws.document(added)->NewFile());
}

TEST_F(WorkspaceTest, AMissingFileIsReportedAndLeavesTheRecentFiles) {
  const std::string missing = (dir / "gone.txt").string();
  // Two recent entries, only the second of which exists on disk; the failed open must remove just
  // the missing one.
  ws.recentFiles().add(missing);
  ws.recentFiles().add(file("kept.txt"));

  EXPECT_FALSE(ws.OpenFile(missing));
  ASSERT_EQ(windows.messages.shown.size(), 1u);
  EXPECT_EQ(windows.messages.shown[0], "Error|Error opening '" + missing + "'.");
  EXPECT_EQ(ws.order().count(), 0) << "no document is left behind";
  EXPECT_EQ(ws.recentFiles().items(), std::vector<std::string>{(dir / "kept.txt").string()});
}

TEST_F(WorkspaceTest, TheBlankDocumentClosesOnceOnTheFirstOpen) {
  const DocumentHandle blank = ws.CreateBlankDocument();
  // Registering the blank makes it the document the first successful OpenFile closes; documents
  // created later are not registered.
  ws.initialBlank().created(blank);

  ASSERT_TRUE(ws.OpenFile(file("first.txt")));
  EXPECT_EQ(ws.document(blank), nullptr) << "the blank gave way";
  ASSERT_EQ(ws.order().count(), 1);
  EXPECT_EQ(std::filesystem::path(nameOf(*ws.active())).filename(), "first.txt");

  const DocumentHandle fresh = ws.NewDocument();
  ASSERT_TRUE(ws.OpenFile(file("second.txt")));
  EXPECT_NE(ws.document(fresh), nullptr) << "only the first open replaces the blank";
  EXPECT_EQ(ws.order().count(), 3);
}

TEST_F(WorkspaceTest, AnEditedBlankDocumentStays) {
  const DocumentHandle blank = ws.CreateBlankDocument();
  ws.initialBlank().created(blank);
  // The edit at {1, 1} makes the blank modified, and a modified blank is not closed by the open.
  ws.document(blank)->editor().replaceRange({1, 1}, {1, 1}, "kept");
  ASSERT_TRUE(ws.OpenFile(file("x.txt")));
  EXPECT_NE(ws.document(blank), nullptr);
}

TEST_F(WorkspaceTest, CloseAllKeepsTheDocumentThatRefusesAndLocksPaintingForMany) {
  for (const char* n : {"1.txt", "2.txt", "3.txt"}) ASSERT_TRUE(ws.OpenFile(file(n)));
  // The middle of three tabs refuses, so the run must go past it and close the tabs on both sides.
  const DocumentHandle stubborn = *ws.EnumDocument(1);
  windows.refusing.insert(stubborn);

  // One document remains, so the call reports failure and no last-document report is sent.
  EXPECT_FALSE(ws.CloseAll());
  EXPECT_EQ(ws.documents(), std::vector<DocumentHandle>{stubborn});
  EXPECT_EQ(ws.active(), stubborn);
  EXPECT_EQ(windows.updateLocks, 1) << "one lock around the whole run";
  EXPECT_EQ(ws.paintLockCount(), 0) << "released";

  windows.refusing.clear();
  // With nothing refusing, this run empties the workspace and sends the single last-document
  // report.
  EXPECT_TRUE(ws.CloseAll());
  EXPECT_EQ(ws.active(), std::nullopt);
  EXPECT_EQ(windows.lastClosedReports, 1);
}

TEST_F(WorkspaceTest, NextDocumentFollowsTheTabOrderAfterAMove) {
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) ASSERT_TRUE(ws.OpenFile(file(n)));
  const auto tabs = ws.documents();  // a b c
  // Moving index 2 to index 0 turns the order a b c into c a b.
  ws.tabMoved(2, 0);                 // c a b
  ws.ActivateDocument(tabs[0]);

  // From a in the order c a b, forward goes to b, wraps to c, then reaches a; backward from a goes
  // to c, then wraps to b.
  const struct {
    bool forward;
    DocumentHandle expected;
  } steps[] = {{true, tabs[1]}, {true, tabs[2]}, {true, tabs[0]}, {false, tabs[2]}, {false, tabs[1]}};
  for (const auto& s : steps) {
    ws.NextDocument(s.forward);
    EXPECT_EQ(ws.active(), s.expected) << (s.forward ? "Ctrl+F6" : "Ctrl+Shift+F6");
  }
}

TEST_F(WorkspaceTest, ACommandLineNameThatIsMissingBecomesAPlaceholder) {
  // The name is relative and is joined to the given folder; the missing file is created on disk
  // and opens as a placeholder without any message.
  ws.OpenFileFromCommandLine("later.txt", dir.string());
  ASSERT_EQ(ws.order().count(), 1);
  const Document& doc = *ws.document(*ws.active());
  EXPECT_EQ(doc.FileName(), (dir / "later.txt").string());
  EXPECT_TRUE(doc.PlaceholderFile());
  EXPECT_TRUE(doc.FileMissing());
  EXPECT_FALSE(doc.NewFile());
  EXPECT_TRUE(std::filesystem::exists(dir / "later.txt"));
  EXPECT_TRUE(windows.messages.shown.empty());
}

TEST_F(WorkspaceTest, AltDigitsActivateTabsAndNothingBeyondTheLast) {
  ASSERT_TRUE(ws.OpenFile(file("a.txt")));
  ASSERT_TRUE(ws.OpenFile(file("b.txt")));
  const auto tabs = ws.documents();
  // Digit 1 selects index 0; with two tabs, digit 3 has no tab, and digit 0 would need a tenth.
  EXPECT_TRUE(ws.ActivateByAltDigit(1));
  EXPECT_EQ(ws.active(), tabs[0]);
  EXPECT_FALSE(ws.ActivateByAltDigit(3));
  EXPECT_FALSE(ws.ActivateByAltDigit(0)) << "Alt+0 is the tenth tab";
  EXPECT_EQ(ws.active(), tabs[0]);
}

TEST_F(WorkspaceTest, VisitingEveryDocumentEndsOnTheOneThatWasActive) {
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) ASSERT_TRUE(ws.OpenFile(file(n)));
  const auto tabs = ws.documents();
  ws.ActivateDocument(tabs[1]);
  const int locksBefore = windows.updateLocks;
  // Cleared so that only the visiting run's activations are compared.
  windows.activations.clear();

  // Starting from index 1, the run activates index 2, wraps to index 0, and ends back on index 1,
  // all under one update lock.
  ws.VisitEveryDocument();
  EXPECT_EQ(windows.activations, (std::vector<DocumentHandle>{tabs[2], tabs[0], tabs[1]}));
  EXPECT_EQ(ws.active(), tabs[1]);
  EXPECT_EQ(windows.updateLocks, locksBefore + 1);
  EXPECT_EQ(ws.paintLockCount(), 0);
}

TEST_F(WorkspaceTest, LastOpenFilesHoldTheNamedNonProjectFilesInTabOrder) {
  const std::string a = file("a.txt"), b = file("b.txt"), p = file("p.txt");
  ASSERT_TRUE(ws.OpenFile(a));
  ws.NewDocument();  // unnamed: not remembered
  ASSERT_TRUE(ws.OpenFile(p));
  ws.document(*ws.active())->SetProjectFile(true);
  ws.OpenFileFromCommandLine("placeholder.txt", dir.string());  // missing on disk: not remembered
  ASSERT_TRUE(ws.OpenFile(b));
  // Moving the last tab to the front puts b ahead of a, so the list follows tab order rather than
  // opening order.
  ws.tabMoved(ws.order().count() - 1, 0);  // b first

  // The untitled document, the one marked as a project file and the placeholder are all left out
  // of the list.
  LastOpenFiles last = ws.CollectLastOpen("proj.cpr");
  EXPECT_EQ(last.files, (std::vector<std::string>{b, a}));
  EXPECT_EQ(last.activeFile, b);
  EXPECT_EQ(last.project, "proj.cpr");

  ws.ActivateDocument(*ws.FindDocument((dir / "placeholder.txt").string()));
  EXPECT_EQ(ws.CollectLastOpen("").activeFile, "") << "a missing file is not reopened";
}

TEST_F(WorkspaceTest, PaintLockNestsAndOnlyWhenMaximizedNeedsAMaximizedWindow) {
  // Asking to lock only when maximized fails while the main window is not maximized, and it takes
  // no lock.
  EXPECT_FALSE(ws.BeginPaintLock(true));
  EXPECT_EQ(ws.paintLockCount(), 0);
  windows.mainMaximized = true;
  EXPECT_TRUE(ws.BeginPaintLock(true));
  // A nested lock raises the count without calling lockUpdates again; only the outermost begin
  // locks the windows.
  EXPECT_TRUE(ws.BeginPaintLock());
  ws.EndPaintLock();
  EXPECT_EQ(ws.paintLockCount(), 1);
  ws.EndPaintLock(true);
  EXPECT_EQ(ws.paintLockCount(), 0);
  // Two begins and two ends produced a single lockUpdates(true) call.
  EXPECT_EQ(windows.updateLocks, 1);
}

TEST_F(WorkspaceTest, OpeningAListIsOneBulkRunForTheHook) {
  std::vector<bool> heard;
  ws.bulkOpenHook = [&heard](bool on) { heard.push_back(on); };
  const std::vector<std::string> names = {file("1.txt"), file("2.txt"), (dir / "gone.txt").string()};
  ws.BeginBulkOpen();  // an outer run, as a project opening its files
  // Inside the outer run, the list's own begin and end reach the hook neither time.
  ws.OpenFileList(names, true);
  EXPECT_EQ(heard, std::vector<bool>{true}) << "a nested run does not end the outer one";
  ws.EndBulkOpen();
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  // Alone, the list makes its own run: one true before and one false after.
  ws.OpenFileList(names, true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
  // The two files from the first list are reused rather than opened again, and gone.txt never adds
  // a document.
  EXPECT_EQ(ws.order().count(), 2);
  ws.EndBulkOpen();  // one end too many changes nothing
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(WorkspaceTest, TheLastCloseMayNotMinimiseWhileAProjectCloses) {
  ASSERT_TRUE(ws.OpenFile(file("a.txt")));
  ws.CloseDocument(*ws.active());
  ASSERT_TRUE(ws.OpenFile(file("b.txt")));
  // While this flag is set, the last-document report passes false, so the main window may not be
  // minimised.
  ws.SetProjectClosing(true);
  ws.CloseDocument(*ws.active());
  ws.SetProjectClosing(false);
  EXPECT_EQ(windows.mayMinimise, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace qv
