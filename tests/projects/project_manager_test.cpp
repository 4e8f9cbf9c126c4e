// The project manager over a workspace of real documents whose windows are stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "documents/document.h"
#include "platform/scripted_prompter.h"
#include "projects/project_manager.h"
#include "shell/workspace.h"
#include "support/test_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Document windows as a map, with a placement and a highlighter name each.
class FakeMainWindow final : public WorkspaceWindows, public ProjectHost {
 public:
  // The fileLoaded callback forwards every document loaded through svc to the manager, but only
  // once the fixture's SetUp has set manager; loads before that reach nobody.
  FakeMainWindow() {
    svc.prompter = &prompts;
    svc.fileLoaded = [this](Document& d) {
      if (manager) manager->FileLoaded(d);
    };
  }

  DocumentServices svc;
  // The callback turns whatever message it receives into a non-fatal test failure, so the test
  // keeps running and reports the text.
  ScriptedPrompter prompts{[](const std::string& what) { ADD_FAILURE() << what; }};
  // Members are built in declaration order, so svc and prompts exist before the workspace receives
  // a reference to this still-constructing window.
  Workspace ws{*this};
  // Not owned: it points at the fixture's manager and stays null until SetUp runs.
  TProjectManager* manager = nullptr;
  // Owns each document by handle; the entry is erased only after the manager has been told the
  // window closed.
  std::map<DocumentHandle, std::unique_ptr<Document>> docs;
  std::map<DocumentHandle, PlacementRect> rects;
  std::map<DocumentHandle, std::string> highlighter;
  // Handles shown maximized, either by showWindow with maximize set or by the host's maximize
  // call.
  std::set<DocumentHandle> maximized;
  // Holds the last handle shown or brought to front; isInFront only compares against it.
  std::optional<DocumentHandle> front;
  std::vector<ProjectEvent> events;
  std::string caption = "Quirvane";
  // Records the minimise flag of each lastDocumentClosed call in order, so a test can tell a close
  // by hand from a close driven by the project.
  std::vector<bool> lastCloseMayMinimise;

  // WorkspaceWindows
  Document& createWindow(DocumentHandle doc) override {
    // Every new window starts at 10,10 with size 300 by 200, so a width of 300 later shows that no
    // placement was applied.
    rects[doc] = {10, 10, 300, 200};
    // Creates the document on the shared services and stores it, replacing any document already
    // held under the same handle.
    return *(docs[doc] = std::make_unique<Document>(svc));
  }
  void applyNewFileDefaults(DocumentHandle) override {}
  // Showing a window also makes it the front one, which is what isInFront reports.
  void showWindow(DocumentHandle doc, bool maximize) override {
    front = doc;
    if (maximize) maximized.insert(doc);
  }
  // The handle must be in docs. If CloseQuery declines, nothing changes. The state is read before
  // the workspace forgets the document, and the manager gets the document and its state before the
  // document is destroyed, since d refers to the stored object.
  void closeWindow(DocumentHandle doc) override {
    Document& d = *docs[doc];
    if (!d.CloseQuery()) return;
    const DocumentWindowState state = windowState(doc);
    ws.documentClosed(doc);
    if (manager) manager->EditorClosed(d, state);
    docs.erase(doc);
    maximized.erase(doc);
  }
  void bringToFront(DocumentHandle doc, bool) override { front = doc; }
  bool isInFront(DocumentHandle doc) const override { return front == doc; }
  bool isMaximized(DocumentHandle doc) const override { return maximized.contains(doc); }
  bool mainWindowMaximized() const override { return false; }
  void lockUpdates(bool) override {}
  void tabInserted(int, DocumentHandle) override {}
  void tabRemoved(int) override {}
  void activeChanged(DocumentHandle) override {}
  void documentLoaded(DocumentHandle) override {}
  // Records the flag instead of acting on it.
  void lastDocumentClosed(bool minimise) override { lastCloseMayMinimise.push_back(minimise); }
  void closeAllFinished(bool) override {}
  Prompter& prompter() override { return prompts; }

  // ProjectHost
  Workspace& workspace() override { return ws; }
  DocumentServices& services() override { return svc; }
  // Built from the rects and highlighter maps; operator[] adds default entries for a handle never
  // set.
  DocumentWindowState windowState(DocumentHandle doc) override { return {rects[doc], highlighter[doc]}; }
  void setPlacement(DocumentHandle doc, const PlacementRect& r) override { rects[doc] = r; }
  void maximize(DocumentHandle doc) override { maximized.insert(doc); }
  void setHighlighter(DocumentHandle doc, const std::string& name) override {
    // Only these two names are stored; any other name leaves the previous highlighter in place.
    if (name == "HTML" || name == "C/C++") highlighter[doc] = name;
  }
  void setCaption(const std::string& c) override { caption = c; }
  void processEvents() override {}
  // Events are kept in arrival order, so tests read the latest with back().
  void projectEvent(ProjectEvent e) override { events.push_back(e); }
  bool mainWindowClosing() const override { return false; }
};

class ProjectManagerTest : public ::testing::Test {
 protected:
  // pm is constructed after host, which it takes by reference, so the back link can only be set
  // once both exist.
  void SetUp() override { host.manager = &pm; }

  std::string file(const std::string& name, int lines = 40) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\n";
    test::WriteFileBytes(dir / name, text);
    return (dir / name).string();
  }
  // Writes the project text byte for byte, so each test controls its CR LF breaks and keys.
  std::string project(const std::string& name, const std::string& text) {
    test::WriteFileBytes(dir / name, text);
    return (dir / name).string();
  }
  // Dereferences the handle unchecked, so the named file must already be open.
  Document& doc(const std::string& name) { return *host.ws.document(*host.ws.FindDocument(name)); }
  // Needs an active document; the result is its full file name.
  std::string activeName() { return host.ws.document(*host.ws.active())->FileName(); }

  // Member order matters: dir, then host, then pm, which needs host in its constructor.
  fs::path dir = test::FreshDir("project_manager");
  FakeMainWindow host;
  TProjectManager pm{host};
};

// Header lines with CR LF breaks and the signature the manager accepts; a file with another
// signature is treated as no project.
const std::string kHead = "[General]\r\nSignature=Quirvane project file\r\n";

TEST_F(ProjectManagerTest, OpeningRestoresStateAndActivatesTheActiveFile) {
  const std::string a = file("a.c"), b = file("sub/b.c");
  file("c.c");
  const std::string cpr = project("p.cpr", kHead +
      "FilesCount=3\r\nActiveFile=1\r\nMaximized=0\r\n"
      "[File1]\r\nName=a.c\r\nOpen=1\r\nLeft=5\r\nTop=6\r\nWidth=400\r\nHeight=300\r\nTopLine=3\r\nCursorX=2\r\nCursorY=7\r\n"
      "Highlighter=HTML\r\nBookmarkCount=1\r\nBookmark0Index=4\r\nBookmark0X=1\r\nBookmark0Y=12\r\n"
      "[File2]\r\nName=sub\\b.c\r\nOpen=1\r\n"
      "[File3]\r\nName=c.c\r\nOpen=0\r\n");

  ASSERT_TRUE(pm.OpenProjectFile(cpr, false));
  EXPECT_TRUE(pm.IsOpen());
  EXPECT_EQ(host.caption, "Quirvane - p.cpr");
  // File3 has Open=0, so of three entries only a.c and b.c are opened.
  EXPECT_EQ(host.ws.order().count(), 2) << "only the open entries are opened";
  EXPECT_EQ(activeName(), a) << "ActiveFile=1 wins over the last opened";
  Document& da = doc(a);
  EXPECT_EQ(da.view().caret(), (TextPos{7, 2}));
  EXPECT_EQ(da.view().topLine(), 3);
  EXPECT_EQ(BookmarksOf(da.editor()), (TBookmarkList{{4, 1, 12}}));
  EXPECT_TRUE(da.ProjectFile());
  const DocumentHandle ha = *host.ws.FindDocument(a);
  EXPECT_EQ(host.highlighter[ha], "HTML");
  EXPECT_EQ(host.rects[ha].width, 400);
  EXPECT_EQ(host.rects[ha].left, 5);
  EXPECT_TRUE(host.maximized.empty());
  const DocumentHandle hb = *host.ws.FindDocument(b);
  // b.c has no placement keys, so its width stays at the createWindow default of 300.
  EXPECT_EQ(host.rects[hb].width, 300) << "missing placement keys leave the window where it opened";
  EXPECT_EQ(host.ws.recentProjects().items(), std::vector<std::string>{cpr});
  // Open editors are listed in entry order: a.c before b.c.
  EXPECT_EQ(pm.OpenEditors(), (std::vector<DocumentHandle>{ha, hb}));
  EXPECT_TRUE(host.ws.recentFiles().empty()) << "project loads stay out of the recent files";
}

TEST_F(ProjectManagerTest, ActiveFileZeroOrClosedLeavesTheLastOpenedActive) {
  const std::string a = file("a.c"), b = file("b.c");
  // ActiveFile=0 names no entry and ActiveFile=3 names an entry with Open=0; in both cases the
  // last opened file, b.c, stays active.
  for (const char* active : {"0", "3"}) {
    const std::string cpr = project("p.cpr", kHead + "FilesCount=3\r\nActiveFile=" + active +
                                                 "\r\n[File1]\r\nName=a.c\r\nOpen=1\r\n[File2]\r\nName=b.c\r\nOpen=1\r\n"
                                                 "[File3]\r\nName=a.c\r\nOpen=0\r\n");
    ASSERT_TRUE(pm.OpenProject(cpr));
    EXPECT_EQ(activeName(), b) << "ActiveFile=" << active;
    // Closing between rounds lets the next round open the rewritten file as a fresh project.
    ASSERT_TRUE(pm.CloseProject(false));
  }
}

TEST_F(ProjectManagerTest, DuplicateAndUnnamedSectionsAreMergedAndDropped) {
  file("a.c");
  // File2 has no Name and is dropped. File4 repeats a.c and replaces File1 in File1's position.
  // x.c does not exist but keeps its entry.
  const std::string cpr = project("p.cpr", kHead +
      "FilesCount=4\r\n[File1]\r\nName=a.c\r\nCursorY=1\r\n[File2]\r\nOpen=1\r\n[File3]\r\nName=x.c\r\n"
      "[File4]\r\nName=a.c\r\nCursorY=9\r\n");
  ASSERT_TRUE(pm.OpenProject(cpr));
  ASSERT_EQ(pm.Files().size(), 2u);
  EXPECT_EQ(pm.Files()[0]->CursorY, 9) << "the later one, in the earlier one's place";
  EXPECT_EQ(pm.Files()[1]->FileName(), (dir / "x.c").string()) << "a missing file keeps its entry";
  ASSERT_TRUE(pm.CloseProject(false));
  const std::string written = test::ReadFileBytes(cpr);
  // Written back, the two remaining entries are numbered 1 and 2 with no gaps, so x.c moves from
  // File3 to File2.
  EXPECT_NE(written.find("FilesCount=2\r\n"), std::string::npos);
  EXPECT_NE(written.find("[File2]\r\nName=x.c\r\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("[File3]"), std::string::npos);
}

TEST_F(ProjectManagerTest, StateOfAClosedDocumentSurvivesWriteAndReopen) {
  const std::string a = file("a.c"), b = file("lib/b.h");
  const std::string cpr = (dir / "p.cpr").string();
  ASSERT_TRUE(pm.NewProject(cpr));
  EXPECT_EQ(host.events.back(), ProjectEvent::Created);
  // Each entry is appended and then opened, so a.c and b.h get windows in that order.
  auto add = [&](const std::string& name) {
    auto& e = pm.AddOrReplace(std::make_unique<TPrjFileData>(name));
    ASSERT_TRUE(pm.OpenEntry(e, false));
  };
  add(a);
  add(b);
  // Makes b.h, the second entry, the make file.
  pm.SetMakeFile(pm.Files()[1].get());
  Document& da = doc(a);
  da.view().setCaret({5, 3});
  da.view().setTopLine(2);
  ToggleBookmark(da.editor(), 2);
  const DocumentHandle ha = *host.ws.FindDocument(a);
  host.highlighter[ha] = "C/C++";
  host.rects[ha] = {1, 2, 333, 222};
  // The close goes through the fake closeWindow, which passes placement and highlighter to
  // EditorClosed before the document goes away.
  host.ws.CloseDocument(ha);  // its state is kept while the project stays open
  ASSERT_FALSE(pm.Files()[0]->Open);
  // b.h is active when the project is written, so ActiveFile counts from 1 and names it as 2,
  // while MakeFile=1 names the same entry counting from 0.
  host.ws.ActivateDocument(*host.ws.FindDocument(b));
  ASSERT_TRUE(pm.CloseProject(false));
  EXPECT_FALSE(pm.IsOpen());
  EXPECT_EQ(host.caption, "Quirvane");
  // Closing the project without closing files leaves b.h open but no longer marked as a project
  // file.
  EXPECT_FALSE(doc(b).ProjectFile());
  EXPECT_EQ(host.events.back(), ProjectEvent::Detached);
  // b.h is closed so that reopening the project starts from an empty workspace.
  host.ws.CloseDocument(*host.ws.FindDocument(b));

  const std::string text = test::ReadFileBytes(cpr);
  EXPECT_NE(text.find("ActiveFile=2\r\n"), std::string::npos) << text;
  // The name is stored relative to the project file, with a forward slash.
  EXPECT_NE(text.find("Name=lib/b.h\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MakeFile=1\r\n"), std::string::npos) << text;

  ASSERT_TRUE(pm.OpenProject(cpr));
  // Only b.h was open when the project was written, so only b.h reopens.
  ASSERT_EQ(host.ws.order().count(), 1) << "a.c was closed when the project was written";
  auto& ea = *pm.Files()[0];
  EXPECT_FALSE(ea.Open);
  ASSERT_TRUE(pm.OpenEntry(ea, false));
  Document& again = doc(a);
  EXPECT_EQ(again.view().caret(), (TextPos{5, 3}));
  EXPECT_EQ(again.view().topLine(), 2);
  EXPECT_EQ(BookmarksOf(again.editor()), (TBookmarkList{{2, 4, 6}}));
  const DocumentHandle ha2 = *host.ws.FindDocument(a);
  EXPECT_EQ(host.highlighter[ha2], "C/C++");
  EXPECT_EQ(host.rects[ha2].width, 333);
  EXPECT_EQ(pm.MakeFileEntry(), pm.Files()[1].get());
}

TEST_F(ProjectManagerTest, CloseQuestionAnswers) {
  const std::string a = file("a.c");
  const std::string cpr = project("p.cpr", kHead + "FilesCount=1\r\n[File1]\r\nName=a.c\r\nOpen=1\r\n");
  const std::string before = test::ReadFileBytes(cpr);

  ASSERT_TRUE(pm.OpenProject(cpr));
  // Cancel at the close question leaves the project and its document exactly as they were.
  host.prompts.answerMessage(MsgResult::Cancel, "Close all open files?");
  EXPECT_FALSE(pm.CloseProject(true));
  EXPECT_TRUE(pm.IsOpen());
  EXPECT_EQ(host.ws.order().count(), 1);

  // The added entry would change the file, so an unchanged file after No shows that nothing was
  // written.
  pm.AddOrReplace(std::make_unique<TPrjFileData>((dir / "new.c").string()));
  host.prompts.answerMessage(MsgResult::No, "Close all open files?");
  EXPECT_TRUE(pm.CloseProject(true));
  EXPECT_FALSE(pm.IsOpen());
  EXPECT_EQ(test::ReadFileBytes(cpr), before) << "No writes nothing";
  EXPECT_EQ(host.ws.order().count(), 1) << "and the documents stay open";
  EXPECT_FALSE(doc(a).ProjectFile());

  // Closing a.c by hand here is the first lastDocumentClosed call, with minimise true.
  host.ws.CloseDocument(*host.ws.FindDocument(a));
  ASSERT_TRUE(pm.OpenProject(cpr));
  // Yes closes every document, which is the second call, with minimise false, and it writes the
  // project with its current entries.
  host.prompts.answerMessage(MsgResult::Yes, "Close all open files?");
  EXPECT_TRUE(pm.CloseProject(true));
  EXPECT_EQ(host.ws.order().count(), 0) << "Yes closes every document";
  EXPECT_NE(test::ReadFileBytes(cpr), before) << "and writes the project";
  EXPECT_EQ(host.lastCloseMayMinimise, (std::vector<bool>{true, false}))
      << "closing the last document by hand may minimise; the project's closing may not";
}

TEST_F(ProjectManagerTest, AFailedWriteKeepsTheProjectOpenAndTheOldFile) {
  const std::string cpr = project("ro/p.cpr", kHead + "FilesCount=0\r\n");
  ASSERT_TRUE(pm.OpenProject(cpr));
  pm.AddOrReplace(std::make_unique<TPrjFileData>((dir / "x.c").string()));
  fs::remove(cpr);
  // Replacing the project file with a directory makes the write fail. The scripted Ok answers the
  // error message.
  fs::create_directories(cpr);  // a folder where the file was: nothing can be written there
  host.prompts.answerMessage(MsgResult::Ok, "Error saving '" + cpr + "'.");
  EXPECT_FALSE(pm.CloseProject(false));
  EXPECT_TRUE(pm.IsOpen());
  // The unsaved entry is still there, so nothing is lost when a write fails.
  EXPECT_EQ(pm.Files().size(), 1u);
}

TEST_F(ProjectManagerTest, NotAProjectOrACutShortOne) {
  // Wrong signature and LF-only breaks: the open fails without asking anything.
  const std::string text = project("text.cpr", "[General]\nSignature=something else\n");
  EXPECT_FALSE(pm.OpenProjectFile(text, false));
  EXPECT_TRUE(host.prompts.asked().empty()) << "no message for a file that is no project";
  EXPECT_FALSE(pm.IsOpen());

  // With the second argument true, a missing file produces this error message, which the prompter
  // answers with Ok.
  host.prompts.answerMessage(MsgResult::Ok, "Error opening '" + (dir / "gone.cpr").string() + "'.");
  EXPECT_FALSE(pm.OpenProjectFile((dir / "gone.cpr").string(), true));

  const std::string a = file("a.txt");
  // The fixture stops partway through its entries. Its message is answered and the entries that
  // could be read are opened, including a.txt, which must exist beforehand.
  fs::copy_file(fs::path(QUIRVANE_SOURCE_DIR) / "tests/projects/fixtures/cut_short.cpr", dir / "cut.cpr");
  host.prompts.answerMessage(MsgResult::Ok, "2 of its 4 entries are missing");
  ASSERT_TRUE(pm.OpenProjectFile((dir / "cut.cpr").string(), false));
  ASSERT_EQ(pm.Files().size(), 2u) << "what could be read is opened";
  EXPECT_EQ(doc(a).view().caret().line, 2);
}

TEST_F(ProjectManagerTest, RenamesAndOpensFromElsewhereFollowTheEntries) {
  const std::string a = file("a.c"), b = file("b.c");
  ASSERT_TRUE(pm.NewProject((dir / "p.cpr").string()));
  // The entry is added without opening it; the open below goes through the workspace instead.
  pm.AddOrReplace(std::make_unique<TPrjFileData>(a));
  ASSERT_TRUE(host.ws.OpenFile(a));
  // The workspace load reaches FileLoaded through the fileLoaded callback, which marks the
  // document and sets the entry's Open flag.
  EXPECT_TRUE(doc(a).ProjectFile()) << "any open of a project file marks it";
  EXPECT_TRUE(pm.Files()[0]->Open);
  ASSERT_TRUE(host.ws.OpenFile(b));
  EXPECT_FALSE(doc(b).ProjectFile());
  // The entry keeps its place and takes the new name; the old name no longer finds it.
  pm.FileRenamed(a, (dir / "renamed.c").string());
  EXPECT_EQ(pm.Files()[0]->FileName(), (dir / "renamed.c").string());
  EXPECT_EQ(pm.FindEntry(a), -1);
}

TEST_F(ProjectManagerTest, MakeFileTogglesAndCaptionsNumberTheEntries) {
  ASSERT_TRUE(pm.NewProject((dir / "p.cpr").string()));
  // Each name holds a literal ampersand, to show how captions escape it.
  for (int i = 1; i <= 10; ++i) pm.AddOrReplace(std::make_unique<TPrjFileData>("/f/" + std::to_string(i) + "&.c"));
  pm.SetMakeFile(pm.Files()[2].get());
  // A second SetMakeFile replaces the first, and nullptr clears it.
  pm.SetMakeFile(pm.Files()[3].get());
  EXPECT_EQ(pm.MakeFileEntry(), pm.Files()[3].get());
  pm.SetMakeFile(nullptr);
  EXPECT_EQ(pm.MakeFileEntry(), nullptr);
  const auto captions = pm.ProjectFilesCaptions();
  // Only the first nine captions get an ampersand before their number. Ampersands in file names
  // are doubled: /f/1&.c becomes "&1 /f/1&&.c", and the tenth becomes "10 /f/10&&.c".
  EXPECT_EQ(captions[0], "&1 /f/1&&.c");
  EXPECT_EQ(captions[8], "&9 /f/9&&.c");
  EXPECT_EQ(captions[9], "10 /f/10&&.c");
}

TEST_F(ProjectManagerTest, ANewProjectStartsWithoutRootOrRelativePath) {
  // RelativePath and Root are read from the opened project, and the NewProject call below must
  // reset both.
  const std::string cpr = project("p.cpr", kHead + "RelativePath=1\r\nRoot=/elsewhere\r\nFilesCount=0\r\n");
  ASSERT_TRUE(pm.OpenProject(cpr));
  EXPECT_TRUE(pm.RelativePath);
  EXPECT_EQ(pm.Root(), "/elsewhere");
  ASSERT_TRUE(pm.NewProject((dir / "q.cpr").string()));
  EXPECT_FALSE(pm.RelativePath);
  EXPECT_EQ(pm.Root(), "");
  EXPECT_EQ(pm.FileName(), (dir / "q.cpr").string());
}

TEST_F(ProjectManagerTest, OpeningAProjectIsOneBulkRun) {
  std::vector<bool> heard;
  // The hook hears true when a bulk open begins and false when it ends.
  host.ws.bulkOpenHook = [&heard](bool on) { heard.push_back(on); };
  file("a.c");
  file("b.c");
  const std::string cpr = project("p.cpr", kHead + "FilesCount=2\r\n[File1]\r\nName=a.c\r\nOpen=1\r\n"
                                                   "[File2]\r\nName=b.c\r\nOpen=1\r\n");
  ASSERT_TRUE(pm.OpenProject(cpr));
  // Opening both files of the project gives one begin and one end, not one pair per file.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  pm.CloseAllFiles();
  // Reopening every entry after closing them is another single bulk run.
  pm.OpenAllFiles();
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(host.ws.order().count(), 2);
}

TEST_F(ProjectManagerTest, UserCommandsRunOnTheMakeFileForProjectDocuments) {
  const std::string a = file("a.c"), make = file("makefile"), other = file("other.c");
  // With no project, the result is empty.
  EXPECT_EQ(pm.MakeFileForUserCommand(), "") << "no project";
  ASSERT_TRUE(pm.NewProject((dir / "p.cpr").string()));
  EXPECT_EQ(pm.MakeFileForUserCommand(), "") << "no make file, no document";
  pm.AddOrReplace(std::make_unique<TPrjFileData>(a));
  // AddOrReplace returns the stored entry, whose address becomes the make file.
  pm.SetMakeFile(&pm.AddOrReplace(std::make_unique<TPrjFileData>(make)));
  EXPECT_EQ(pm.MakeFileForUserCommand(), make) << "no document";
  ASSERT_TRUE(host.ws.OpenFile(a));
  EXPECT_EQ(pm.MakeFileForUserCommand(), make) << "a project document";
  ASSERT_TRUE(host.ws.OpenFile(other));
  // other.c was opened last and is active; it is not in the project, so the result is empty.
  EXPECT_EQ(pm.MakeFileForUserCommand(), "") << "a document outside the project runs on itself";
  pm.SetMakeFile(nullptr);
  // a.c is a project document again, so only the cleared make file can make the result empty.
  host.ws.ActivateDocument(*host.ws.FindDocument(a));
  EXPECT_EQ(pm.MakeFileForUserCommand(), "") << "the make file was taken away";
}

}  // namespace
}  // namespace qv
