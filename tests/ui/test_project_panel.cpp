// The project commands, the file panel's pages and the File List dialog in the main window.
#include <QAction>
#include <QItemSelectionModel>
#include <QListView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "platform/scripted_prompter.h"
#include "projects/ui/file_list_dialog.h"
#include "projects/ui/file_panel.h"
#include "projects/ui/files_page.h"
#include "projects/ui/list_pages.h"
#include "projects/ui/project_page.h"
#include "projects/project_manager.h"
#include "projects/ui/project_ui.h"
#include "shell/ui/main_window.h"
#include "main_window_fixture.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmMain;

namespace {

// Creates any missing parent folders, writes the text in binary mode so "\n" stays as written, and
// returns the full path.
std::string MakeFile(const fs::path& dir, const std::string& name, const std::string& text = "text\n") {
  fs::create_directories((dir / name).parent_path());
  std::ofstream(dir / name, std::ios::binary) << text;
  return (dir / name).string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

QStringList Tabs(QTabBar* tabs) {
  QStringList out;
  for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
  return out;
}

QStringList Rows(QListWidget* lv) {
  QStringList out;
  for (int i = 0; i < lv->count(); ++i) out << lv->item(i)->text();
  return out;
}

}  // namespace

class TestProjectPanel : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

  qv::ProjectUi& ui() { return *qv::ProjectUi::Instance(); }

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }

  void init() {
    makeCaseDir("case");
    installStrictPrompter();
    qv::EnvOptions().StartAction = 0;
    qv::EnvOptions().MinimizeIfNoFiles = false;
  }

  void cleanup() { endCase(); }

  void aProjectOnTheCommandLineOpensWithItsPage() {
    const std::string a = MakeFile(dir_, "a.txt"), b = MakeFile(dir_, "b.txt");
    // Two files, both marked open, with ActiveFile=1. The test then expects a.txt, listed as
    // File1, to be the active document.
    const std::string cpr = MakeFile(dir_, "w.cpr",
                                     "[General]\nSignature=Quirvane project file\nFilesCount=2\nActiveFile=1\n"
                                     "[File1]\nName=a.txt\nOpen=1\n[File2]\nName=b.txt\nOpen=1\n");
    // A copy taken before the run, to compare against after the project is closed with No.
    const std::string before = ReadAll(cpr);
    TfmMain& w = start();
    // The action's enabled state is only checked after refresh, which is called again once the
    // project is open.
    w.commands().refresh();
    QVERIFY(!w.action("acProjectClose")->isEnabled());
    QVERIFY(w.ProcessCommandLine({cpr}));
    QVERIFY2(w.windowTitle().startsWith("Quirvane - w.cpr"), qPrintable(w.windowTitle()));
    QCOMPARE(w.Documents().size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(w.ActiveEditor()->document().FileName()), QString::fromStdString(a));
    QVERIFY(w.ActiveEditor()->document().ProjectFile());
    w.commands().refresh();
    QVERIFY(w.action("acProjectClose")->isEnabled());

    qv::TfmFilePan* panel = ui().panel(false);
    QVERIFY(panel && panel->isVisible());
    // The Project tab exists only while a project is open, and it is shown on opening.
    QCOMPARE(Tabs(panel->tabs()), (QStringList{"Files", "Favorites", "History", "Project"}));
    QCOMPARE(panel->currentPage(), int(qv::kPageProject));
    qv::TfrmProjectFiles* page = panel->projectPage();
    QCOMPARE(Rows(page->list()), (QStringList{QString::fromStdString(a), QString::fromStdString(b)}));

    // Rows moved on the page give the order written; closing while the page shows goes to History.
    page->list()->setCurrentRow(1);
    // Moving row 1 up gives the order b, a.
    page->Move(-1);
    prompter_->answerMessage(qv::MsgResult::No, "Close all open files?");
    w.action("acProjectClose")->trigger();
    // Closing while the Project page shows switches the panel to History and removes the Project
    // tab.
    QCOMPARE(panel->currentPage(), int(qv::kPageHistory));
    QCOMPARE(Tabs(panel->tabs()), (QStringList{"Files", "Favorites", "History"}));
    QVERIFY2(!w.windowTitle().contains("w.cpr"), qPrintable(w.windowTitle()));
    QVERIFY(!w.ActiveEditor()->document().ProjectFile());
    QCOMPARE(ReadAll(cpr), before);  // No writes nothing
    QVERIFY(ui().manager().OpenProjectFile(cpr, true));
    prompter_->answerMessage(qv::MsgResult::Yes, "Close all open files?");
    ui().panel(false)->projectPage()->list()->setCurrentRow(1);
    ui().panel(false)->projectPage()->Move(-1);
    w.commands().refresh();
    w.action("acProjectClose")->trigger();
    const std::string text = ReadAll(cpr);
    // With Yes the project file is rewritten with CRLF breaks, and the moved b.txt is now File1.
    QVERIFY2(text.find("[File1]\r\nName=b.txt") != std::string::npos, text.c_str());
    QVERIFY(w.Documents().empty());
    QCOMPARE(w.workspace().recentProjects().items().front(), cpr);
  }

  void closingADocumentRecordsItsCaretForTheNextOpen() {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string a = MakeFile(dir_, "a.txt", text);
    const std::string cpr = (dir_ / "n.cpr").string();
    TfmMain& w = start();
    QVERIFY(ui().manager().NewProject(cpr));
    qv::TfrmProjectFiles* page = ui().panel(false)->projectPage();
    QVERIFY(page);
    page->AddFiles({a});
    QCOMPARE(w.Documents().size(), std::size_t(1));
    qv::TfmEditor* d = w.ActiveEditor();
    d->document().view().setCaret({11, 3});
    w.CloseDocument(d);
    QVERIFY(w.Documents().empty());
    QVERIFY(!ui().manager().Files().front()->Open);
    QCOMPARE(ui().manager().Files().front()->CursorY, 11);
    page->list()->setCurrentRow(0);
    page->OpenSelected();
    QVERIFY(w.ActiveEditor());
    QCOMPARE(w.ActiveEditor()->document().view().caret().line, 11);
    QCOMPARE(w.ActiveEditor()->document().view().caret().col, 3);
  }

  void favoritesTakeDroppedNamesBeforeTheRowUnderThem() {
    const std::string a = MakeFile(dir_, "a.txt"), b = MakeFile(dir_, "b.txt"), c = MakeFile(dir_, "c.txt");
    const std::string d = MakeFile(dir_, "d.txt");
    start();
    qv::TfmFilePan* panel = ui().panel(true);
    panel->ShowPage(qv::kPageFavorites);
    qv::TfmFavorites* fav = panel->favoritesPage();
    QVERIFY(fav->AddName(a));
    QVERIFY(fav->AddName(b));
    // Adding a name that is already listed, or the name of a file that does not exist, returns
    // false.
    QVERIFY2(!fav->AddName(a), "listed once");
    QVERIFY(!fav->AddName((dir_ / "gone.txt").string()));
    // Dropping c, d and a on row 1 inserts the new names before b, which is row 1. a is already
    // listed, so it stays at row 0, giving a, c, d, b.
    fav->list()->onDrop({QString::fromStdString(c), QString::fromStdString(d), QString::fromStdString(a)}, 1);
    QCOMPARE(fav->names(), (std::vector<std::string>{a, c, d, b}));
  }

  void filesPageListsTheFolderAndFollowsMaskAndDisk() {
    const fs::path folder = dir_ / "files";
    MakeFile(folder, "b.txt");
    MakeFile(folder, "a.c");
    // A folder named like a text file, which is expected to be left out of the rows.
    fs::create_directories(folder / "sub.txt");
    start();
    qv::TfmFilePan* panel = ui().panel(true);
    panel->ShowPage(qv::kPageFiles);
    qv::TfmFiles* page = panel->filesPage();
    page->ShowFolder(QString::fromStdString(folder.string()));
    QAbstractItemModel* model = page->fileList()->model();
    const auto rows = [model] {
      QStringList out;
      for (int i = 0; i < model->rowCount(); ++i) out << model->index(i, 0).data().toString();
      return out;
    };
    QTRY_COMPARE(rows(), (QStringList{"a.c", "b.txt"}));
    // Selects row 1, b.txt. selectedNames reports its full path.
    page->fileList()->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select);
    QCOMPARE(page->selectedNames(), QStringList{QString::fromStdString((folder / "b.txt").string())});

    // A file made by another program shows up, and the selection stays on its name.
    MakeFile(folder, "0.txt");
    // The new file sorts first, so b.txt moves from row 1 to row 2 and the selection follows its
    // name.
    QTRY_COMPARE(rows(), (QStringList{"0.txt", "a.c", "b.txt"}));
    QCOMPARE(page->selectedNames(), QStringList{QString::fromStdString((folder / "b.txt").string())});

    // The mask is applied with a delay, so the test polls until only a.c is left.
    page->SetMask("*.c");
    QTRY_COMPARE(rows(), QStringList{"a.c"});
  }

  void fileListSelectsByTypedLettersInAnyCase() {
    // The list opens with index 3 chosen and its name in the edit box.
    qv::TfmFileList dialog({"readme.txt", "Main.cpp", "make.sh", "zed"}, 3, nullptr);
    QCOMPARE(dialog.chosen(), 3);
    QCOMPARE(dialog.nameEdit()->text(), QString("zed"));
    dialog.nameEdit()->setText("");
    QTest::keyClicks(dialog.nameEdit(), "ma");
    // Typing "ma" chooses the first name that starts with those letters in any case: "Main.cpp" at
    // index 1.
    QCOMPARE(dialog.chosen(), 1);
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Down);
    // Down moves to "make.sh" and copies that name into the edit box.
    QCOMPARE(dialog.chosen(), 2);
    QCOMPARE(dialog.nameEdit()->text(), QString("make.sh"));
    QTest::keyClick(dialog.nameEdit(), Qt::Key_PageDown);
    QCOMPARE(dialog.chosen(), 3);  // paging stays inside the list
    dialog.nameEdit()->setText("");
    QTest::keyClicks(dialog.nameEdit(), "q");
    // Letters that match no name leave nothing chosen, shown as -1.
    QCOMPARE(dialog.chosen(), -1);
  }
};

QTEST_MAIN(TestProjectPanel)
#include "test_project_panel.moc"
