/*
 * Shows the open project's file entries in a list with a toolbar and a matching pop-up menu, plus
 * the project name and, in relative mode, the folder that paths are relative to. Each row carries
 * the address of its TPrjFileData in an item role, so actions go straight from the selected row to
 * the manager's entry. RefreshRows runs after each change to re-sync membership, captions, icons,
 * bold for open files and colour for the make file. The manager can ask for the rows' order
 * through its pageOrder hook, which this page installs on construction and clears on destruction.
 */
#include "projects/ui/project_page.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <set>

#include "config/file_names.h"
#include "config/translation.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "documents/ui/file_icon_pool.h"
#include "platform/prompter.h"
#include "projects/panel_lists.h"
#include "projects/project_manager.h"
#include "projects/ui/file_panel.h"
#include "projects/ui/project_ui.h"
#include "shell/ui/main_window.h"
#include "shell/workspace.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

QString Tr(int id, const char* english) { return QString::fromStdString(TranslatedText(id, english)); }

// Holds the main window's painting lock when asked.
class LockIf {
 public:
  // Takes the lock only when asked and releases it in the destructor, so an early return or
  // exception cannot leave painting locked.
  LockIf(Workspace& ws, bool take) : ws_(ws), held_(take) {
    if (held_) ws_.BeginPaintLock();
  }
  ~LockIf() {
    if (held_) ws_.EndPaintLock();
  }
  LockIf(const LockIf&) = delete;
  LockIf& operator=(const LockIf&) = delete;

 private:
  Workspace& ws_;
  bool held_;
};

}  // namespace

TfrmProjectFiles::TfrmProjectFiles(TfmFilePan& panel, TProjectManager& manager) : panel_(panel), manager_(manager) {
  setObjectName("frmProjectFiles");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  labProjectName_ = new QLabel(this);
  labProjectName_->setObjectName("labProjectName");
  bar_ = new QToolBar(this);
  bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  lv_ = new FilePanList(panel, this);
  lv_->setObjectName("lv");
  // The list's pop-up menu is built from the actions added to it, the same ones shown on the
  // toolbar.
  lv_->setContextMenuPolicy(Qt::ActionsContextMenu);
  pnRelativePath_ = new QWidget(this);
  pnRelativePath_->setObjectName("pnRelativePath");
  auto* rel = new QHBoxLayout(pnRelativePath_);
  rel->setContentsMargins(2, 2, 2, 2);
  rel->addWidget(new QLabel("Relative to:", pnRelativePath_));
  labDir_ = new QLabel(pnRelativePath_);
  labDir_->setObjectName("labDir");
  rel->addWidget(labDir_, 1);
  layout->addWidget(labProjectName_);
  layout->addWidget(bar_);
  layout->addWidget(lv_, 1);
  layout->addWidget(pnRelativePath_);

  auto add = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& key,
                    std::function<void()> run) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      // Shortcuts fire only while focus is inside this page.
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, std::move(run));
    bar_->addAction(a);
    lv_->addAction(a);
    // Adding to the page itself keeps the shortcut active from any child, and the object name is
    // what action() looks up.
    QWidget::addAction(a);
    return a;
  };
  auto separator = [this] {
    bar_->addSeparator();
    auto* sep = new QAction(this);
    sep->setSeparator(true);
    lv_->addAction(sep);
  };
  add("acOpen", Tr(13022, "&Open"), Tr(14004, "Open selected file for editing"), Qt::Key_Return,
      [this] { OpenSelected(); });
  add("acClose", Tr(14022, "&Close"), Tr(14005, "Close selected file"), {}, [this] { CloseSelected(); });
  add("acSetMakeFile", Tr(14023, "Set &Make File"), Tr(14009, "Set Make file for this project"), {},
      [this] { SetMakeFile(); });
  separator();
  add("acAdd", Tr(13020, "&Add"), Tr(14000, "Add file to project workspace"), Qt::Key_Insert, [this] {
    FileDialogRequest request;
    request.caption = TranslatedText(14000, "Add file to project workspace");
    request.filter = "All files (*.*)|*.*";
    request.allowMultiple = true;
    if (const auto answer = panel_.ui().prompter().openFile(request)) AddFiles(answer->files);
  });
  add("acAddCurrent", Tr(14020, "Add &Current File"), Tr(14001, "Add current editing file to list"), {},
      [this] { AddCurrent(); });
  add("acAddAllFiles", Tr(14021, "A&dd All Files"), Tr(14002, "Add all open files to list"), {}, [this] { AddAll(); });
  add("acRemove", Tr(13021, "&Remove"), Tr(14003, "Remove selected file from list"), Qt::Key_Delete,
      [this] { Remove(); });
  separator();
  add("acMoveUp", Tr(13024, "Move &Up"), Tr(14006, "Move selected item up"), QKeySequence("Ctrl+Up"),
      [this] { Move(-1); });
  add("acMoveDown", Tr(13025, "Move &Down"), Tr(14007, "Move selected item down"), QKeySequence("Ctrl+Down"),
      [this] { Move(1); });
  separator();
  add("acShowRelative", Tr(13023, "&Show Path"), Tr(14008, "Toggle relative file paths"), {},
      [this] { ToggleRelative(); })
      ->setCheckable(true);

  connect(lv_, &QListWidget::itemSelectionChanged, this, [this] { updateActions(); });
  connect(lv_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
  // Dropped names already in the list are skipped; the rest go in one after another from the drop
  // row, and insertEntry selects each, so the whole drop ends up selected.
  lv_->onDrop = [this](const QStringList& names, int before) {
    lv_->clearSelection();
    int at = before;
    for (const QString& n : names) {
      const std::string name = n.toStdString();
      if (listed(name)) continue;
      insertEntry(name, at, false);
      if (at >= 0) ++at;
    }
  };

  // The manager reads the page's row order through this hook, which the destructor clears so no
  // call reaches a destroyed page.
  manager_.pageOrder = [this] { return rowOrder(); };
  RefreshRows();
}

TfrmProjectFiles::~TfrmProjectFiles() { manager_.pageOrder = nullptr; }

QAction* TfrmProjectFiles::action(const QString& name) const { return findChild<QAction*>(name); }

TPrjFileData* TfrmProjectFiles::entryAt(int row) const {
  if (row < 0 || row >= lv_->count()) return nullptr;
  // The pointer is only as valid as the manager's entry; RefreshRows rebuilds the rows when the
  // project's entries differ from them.
  return reinterpret_cast<TPrjFileData*>(lv_->item(row)->data(kEntryRole).value<quintptr>());
}

int TfrmProjectFiles::selectedRow() const {
  const std::vector<int> rows = lv_->selectedRowsInOrder();
  return rows.empty() ? -1 : rows.front();
}

std::vector<const TPrjFileData*> TfrmProjectFiles::rowOrder() const {
  std::vector<const TPrjFileData*> out;
  for (int i = 0; i < lv_->count(); ++i) out.push_back(entryAt(i));
  return out;
}

bool TfrmProjectFiles::listed(const std::string& name) const {
  for (int i = 0; i < lv_->count(); ++i)
    if (entryAt(i)->FileName() == name) return true;
  return false;
}

void TfrmProjectFiles::insertEntry(const std::string& name, int at, bool open) {
  TPrjFileData* entry = nullptr;
  // An entry the project already has is reused, and only a newly made entry takes the open flag.
  const int existing = manager_.FindEntry(name);
  if (existing >= 0) {
    entry = manager_.Files()[static_cast<std::size_t>(existing)].get();
  } else {
    TFileIconPool& icons = panel_.ui().mainWindow().iconPool();
    auto made = std::make_unique<TPrjFileData>(name, [&icons](const std::string& n) {
      return icons.IconIndex(QString::fromStdString(n));
    });
    made->Open = open;
    entry = &manager_.AddOrReplace(std::move(made));
  }
  auto* item = new QListWidgetItem;
  item->setData(kEntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
  item->setData(kFullNameRole, QString::fromStdString(name));
  item->setData(kIsFolderRole, entry->IsDirectory());
  if (at < 0 || at > lv_->count()) lv_->addItem(item);
  else lv_->insertItem(at, item);
  // The new row joins the selection; RefreshRows then finds the entry on both sides and keeps the
  // row where it was put.
  item->setSelected(true);
  RefreshRows();
}

QString TfrmProjectFiles::rowText(const TPrjFileData& e) const {
  const QString full = QString::fromStdString(e.FileName());
  if (!manager_.RelativePath) return full;
  const QString folder = QString::fromStdString(fs::path(manager_.FileName()).parent_path().string()) + "/";
  // The folder match ignores case: with project "C:/p/a.prj", "C:/P/src/x.c" shows as "src/x.c",
  // cut to 255 characters; a file outside the folder keeps its full name.
  if (full.toLower().startsWith(folder.toLower())) return full.mid(folder.size()).left(255);
  return full;
}

void TfrmProjectFiles::showNames() {
  const QString name = QString::fromStdString(manager_.FileName());
  labProjectName_->setText(" " + name);
  labProjectName_->setToolTip(name);
  labDir_->setText(" " + QString::fromStdString(fs::path(manager_.FileName()).parent_path().string()));
  pnRelativePath_->setVisible(manager_.RelativePath);
  action("acShowRelative")->setChecked(manager_.RelativePath);
}

void TfrmProjectFiles::RefreshRows() {
  // Entries the project gained or lost elsewhere bring the rows into the project's order.
  std::set<const TPrjFileData*> inRows, inProject;
  for (int i = 0; i < lv_->count(); ++i) inRows.insert(entryAt(i));
  for (const auto& e : manager_.Files()) inProject.insert(e.get());
  // Rows are rebuilt in the project's order only when the two sets differ, so an order set by Move
  // survives while membership is unchanged.
  if (inRows != inProject) {
    // Blocking signals keeps clear() from firing selection changes while the rows are half built.
    const QSignalBlocker block(lv_);
    lv_->clear();
    for (const auto& e : manager_.Files()) {
      auto* item = new QListWidgetItem(lv_);
      item->setData(kEntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(e.get())));
      item->setData(kFullNameRole, QString::fromStdString(e->FileName()));
      item->setData(kIsFolderRole, e->IsDirectory());
    }
  }
  TFileIconPool& icons = panel_.ui().mainWindow().iconPool();
  for (int i = 0; i < lv_->count(); ++i) {
    QListWidgetItem* item = lv_->item(i);
    const TPrjFileData& e = *entryAt(i);
    item->setText(rowText(e));
    item->setData(kFullNameRole, QString::fromStdString(e.FileName()));
    item->setToolTip(QString::fromStdString(e.FileName()));
    const int icon = icons.IconIndex(QString::fromStdString(e.FileName()));
    item->setIcon(icon >= 0 ? icons.Icon(icon) : QIcon());
    QFont f = lv_->font();
    // Open entries are bold and the make file is blue; the others get the list's normal text
    // colour.
    f.setBold(e.Open);
    item->setFont(f);
    item->setForeground(e.MakeFile ? QBrush(Qt::blue) : lv_->palette().text());
  }
  showNames();
  updateActions();
}

void TfrmProjectFiles::updateActions() {
  const int row = selectedRow();
  const bool selected = row >= 0;
  for (const char* name : {"acOpen", "acClose", "acSetMakeFile", "acRemove"}) action(name)->setEnabled(selected);
  for (const char* name : {"acAdd", "acAddCurrent", "acAddAllFiles", "acShowRelative"})
    action(name)->setEnabled(manager_.IsOpen());
  action("acMoveUp")->setEnabled(row > 0);
  action("acMoveDown")->setEnabled(selected && row < lv_->count() - 1);
}

void TfrmProjectFiles::OpenSelected() {
  // Only the first selected row is used; with none selected entryAt returns null and nothing
  // happens.
  TPrjFileData* e = entryAt(selectedRow());
  if (!e) return;
  Workspace& ws = panel_.ui().workspace();
  // Open is updated only when OpenEntry reports success, from whether a document now exists for
  // the entry.
  if (manager_.OpenEntry(*e, ws.MaximizedDocument().has_value())) e->Open = manager_.DocumentOf(*e).has_value();
  RefreshRows();
}

void TfrmProjectFiles::CloseSelected() {
  TPrjFileData* e = entryAt(selectedRow());
  if (!e) return;
  if (const auto doc = manager_.DocumentOf(*e)) {
    e->Open = false;
    panel_.ui().workspace().CloseDocument(*doc);
  }
  RefreshRows();
}

void TfrmProjectFiles::SetMakeFile() {
  TPrjFileData* e = entryAt(selectedRow());
  if (!e) return;
  // For the current make file null is passed, otherwise the entry itself.
  manager_.SetMakeFile(e->MakeFile ? nullptr : e);
  RefreshRows();
}

void TfrmProjectFiles::AddFiles(const std::vector<std::string>& names) {
  lv_->clearSelection();
  // Painting is locked only when more than two names are added.
  LockIf lock(panel_.ui().workspace(), names.size() > 2);
  for (const std::string& raw : names) {
    const std::string name = CanonicalFileName(raw);
    if (!listed(name)) {
      // Clearing the selection first leaves the new row as the only selected one, which
      // OpenSelected then opens.
      lv_->clearSelection();
      insertEntry(name, -1, false);
    }
    OpenSelected();
  }
}

void TfrmProjectFiles::AddCurrent() {
  TfmEditor* d = panel_.ui().mainWindow().ActiveEditor();
  if (!d || d->document().NewFile() || listed(d->document().FileName())) return;
  insertEntry(d->document().FileName(), -1, true);
  // Entries added from open editors start with Open set, and the document is marked as belonging
  // to the project.
  d->document().SetProjectFile(true);
}

void TfrmProjectFiles::AddAll() {
  for (TfmEditor* d : panel_.ui().mainWindow().Documents()) {
    if (d->document().NewFile() || listed(d->document().FileName())) continue;
    insertEntry(d->document().FileName(), -1, true);
    d->document().SetProjectFile(true);
  }
}

void TfrmProjectFiles::Remove() {
  const std::vector<int> rows = lv_->selectedRowsInOrder();
  if (rows.empty()) return;
  std::vector<TPrjFileData*> entries;
  // Entry pointers are collected first because row numbers shift as items are taken out.
  for (int r : rows) entries.push_back(entryAt(r));
  for (TPrjFileData* e : entries) {
    if (const auto doc = manager_.DocumentOf(*e)) panel_.ui().workspace().CloseDocument(*doc);
    for (int i = 0; i < lv_->count(); ++i)
      if (entryAt(i) == e) delete lv_->takeItem(i);
    manager_.RemoveEntry(e);
  }
  // RowAfterRemoval gets the first removed row and the remaining count to pick the row to make
  // current.
  const int next = RowAfterRemoval(rows.front(), lv_->count());
  lv_->clearSelection();
  if (next >= 0) lv_->setCurrentRow(next);
  RefreshRows();
}

void TfrmProjectFiles::Move(int delta) {
  const int from = selectedRow();
  const int to = from + delta;
  // Only one row moves, and nothing happens at either end.
  if (from < 0 || to < 0 || to >= lv_->count()) return;
  QListWidgetItem* item = lv_->takeItem(from);
  lv_->insertItem(to, item);
  lv_->clearSelection();
  lv_->setCurrentRow(to);
  item->setSelected(true);
  lv_->scrollToItem(item);
  lv_->setFocus();
  // Rows are not rebuilt, so the new order stands and pageOrder reports it.
  updateActions();
}

void TfrmProjectFiles::ToggleRelative() {
  // The setting lives in the manager; RefreshRows redraws the captions, the relative-path panel
  // and the toggle's check mark.
  manager_.RelativePath = !manager_.RelativePath;
  RefreshRows();
}

}  // namespace qv
