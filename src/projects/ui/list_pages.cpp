/*
 * Builds the file panel's Favorites and History pages on a shared base: a toolbar stacked over a
 * FilePanList whose context menu shows the same QAction objects, so enabling or checking an action
 * changes both. Rows keep their full name and folder flag in item data roles, and the visible text
 * is either the full name or only the file name, depending on showPath_. Favorites persist to a
 * file in the application folder and track unsaved edits in changed_. History mirrors the
 * workspace's recent-files list and rebuilds itself from it after a single removal. Both store
 * their show-path choice as a registry flag.
 */
#include "projects/ui/list_pages.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "config/safe_registry.h"
#include "config/translation.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "documents/ui/file_icon_pool.h"
#include "platform/folders.h"
#include "platform/prompter.h"
#include "platform/registry.h"
#include "projects/panel_lists.h"
#include "projects/ui/file_panel.h"
#include "projects/ui/files_page.h"
#include "projects/ui/project_ui.h"
#include "shell/program.h"
#include "shell/ui/main_window.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFilesKey = "\\Software\\Quirvane\\Quirvane\\Files";
constexpr std::string_view kHistoryKey = "\\Software\\Quirvane\\Quirvane\\FileHistory";

QString Tr(int id, const char* english) { return QString::fromStdString(TranslatedText(id, english)); }
fs::path FavoritesFile() { return fs::path(ApplicationDirectory()) / "Favorites.ini"; }

// Falls back to def when the key cannot be opened; both callers pass true, so a first run shows
// paths.
bool ReadFlag(std::string_view key, const char* name, bool def) {
  Registry reg;
  if (!reg.OpenKey(key, false)) return def;
  const bool v = ReadBoolDef(reg, name, def);
  reg.CloseKey();
  return v;
}

void WriteFlag(Registry& reg, std::string_view key, const char* name, bool value) {
  // A key that cannot be opened is skipped without any report.
  if (!reg.OpenKey(key, true)) return;
  reg.WriteBool(name, value);
  reg.CloseKey();
}

}  // namespace

FilePanListPage::FilePanListPage(TfmFilePan& panel, const char* name) : panel_(panel) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bar_ = new QToolBar(this);
  bar_->setIconSize(QSize(16, 16));
  bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  lv_ = new FilePanList(panel, this);
  lv_->setObjectName("lv");
  // With ActionsContextMenu the list's pop-up menu is exactly the actions added to lv_, which is
  // why addAction and addSeparator add to it.
  lv_->setContextMenuPolicy(Qt::ActionsContextMenu);
  layout->addWidget(bar_);
  layout->addWidget(lv_, 1);
  // The lambda calls the virtual updateActions, so selection changes reach the Favorites or
  // History override.
  connect(lv_, &QListWidget::itemSelectionChanged, this, [this] { updateActions(); });
}

QAction* FilePanListPage::addAction(const char* name, const QString& caption, const QString& hint,
                                    const QKeySequence& key) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  a->setToolTip(hint);
  a->setStatusTip(hint);
  if (!key.isEmpty()) {
    a->setShortcut(key);
    // WidgetWithChildrenShortcut makes keys such as Delete fire only while focus is inside this
    // page, so pages sharing a key do not clash.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  bar_->addAction(a);
  lv_->addAction(a);
  // Adding the action to the page itself makes its shortcut work from any child, not only from the
  // list; the object name set above is what action() later finds.
  QWidget::addAction(a);
  return a;
}

void FilePanListPage::addSeparator() {
  bar_->addSeparator();
  // The toolbar's separator is its own action, so the list's menu gets a separate one.
  auto* sep = new QAction(this);
  sep->setSeparator(true);
  lv_->addAction(sep);
}

QAction* FilePanListPage::action(const QString& name) const { return findChild<QAction*>(name); }

void FilePanListPage::insertRow(const std::string& name, int at) {
  const QString full = QString::fromStdString(name);
  auto* item = new QListWidgetItem;
  item->setData(kFullNameRole, full);
  item->setData(kIsFolderRole, QFileInfo(full).isDir());
  TFileIconPool& icons = panel_.ui().mainWindow().iconPool();
  // A negative index means the pool has no icon for this name, and the row stays without one.
  const int icon = icons.IconIndex(full);
  if (icon >= 0) item->setIcon(icons.Icon(icon));
  item->setToolTip(full);
  // Any position outside 0..count, including the default -1, appends; count itself also lands at
  // the end.
  if (at < 0 || at > lv_->count()) lv_->addItem(item);
  else lv_->insertItem(at, item);
  // With showPath_ off, "/home/u/notes.txt" shows as "notes.txt" while the tooltip keeps the full
  // name.
  item->setText(showPath_ ? full : QFileInfo(full).fileName());
}

void FilePanListPage::captionRows() {
  for (int i = 0; i < lv_->count(); ++i) {
    const QString full = lv_->item(i)->data(kFullNameRole).toString();
    lv_->item(i)->setText(showPath_ ? full : QFileInfo(full).fileName());
  }
  // Keeps the toggle's check mark in step with showPath_, which the constructors read from the
  // registry.
  if (QAction* a = action("acShowPath")) a->setChecked(showPath_);
}

// ---------------------------------------------------------------------------------------------
// Favorites

TfmFavorites::TfmFavorites(TfmFilePan& panel) : FilePanListPage(panel, "fmFavorites") {
  TfmMain& main = panel.ui().mainWindow();
  // The Open action's handler is connected further down, next to the double-click handler that
  // calls the same Open().
  addAction("acOpen", Tr(13022, "&Open"), Tr(13002, "Open selected files"), Qt::Key_Return);
  addSeparator();
  connect(addAction("acAdd", Tr(13020, "&Add"), Tr(13000, "Add files to favorites"), Qt::Key_Insert),
          &QAction::triggered, this, [this] {
            FileDialogRequest request;
            request.caption = "Open";
            request.filter = "All files (*.*)|*.*";
            request.allowMultiple = true;
            if (const auto answer = panel_.ui().prompter().openFile(request))
              for (const std::string& f : answer->files) AddName(f);
          });
  connect(addAction("acAddCurrent", Tr(14020, "Add &Current File"), Tr(14001, "Add current editing file to list")),
          &QAction::triggered, this, [this, &main] {
            // A new, never-saved document has no file name to keep, so it is skipped.
            if (TfmEditor* d = main.ActiveEditor(); d && !d->document().NewFile()) AddName(d->document().FileName());
          });
  connect(addAction("acAddAll", Tr(14021, "A&dd All Files"), Tr(14002, "Add all open files to list")),
          &QAction::triggered, this, [this, &main] {
            for (TfmEditor* d : main.Documents())
              if (!d->document().NewFile()) AddName(d->document().FileName());
          });
  connect(addAction("acRemove", Tr(13021, "&Remove"), Tr(14003, "Remove selected file from list"), Qt::Key_Delete),
          &QAction::triggered, this, [this] { Remove(); });
  addSeparator();
  connect(addAction("acMoveUp", Tr(13024, "Move &Up"), Tr(13004, "Move item up"), QKeySequence("Ctrl+Up")),
          &QAction::triggered, this, [this] { Move(-1); });
  connect(addAction("acMoveDown", Tr(13025, "Move &Down"), Tr(13005, "Move item down"), QKeySequence("Ctrl+Down")),
          &QAction::triggered, this, [this] { Move(1); });
  addSeparator();
  QAction* showPath = addAction("acShowPath", Tr(13023, "&Show Path"), Tr(13003, "Toggle show/hide path"));
  showPath->setCheckable(true);
  connect(showPath, &QAction::triggered, this, [this] {
    showPath_ = !showPath_;
    captionRows();
  });
  connect(action("acOpen"), &QAction::triggered, this, [this] { Open(); });
  connect(lv_, &QListWidget::itemDoubleClicked, this, [this] { Open(); });
  // Dropped names go in one after another from the drop row: with before = 2 and three names of
  // which the second is rejected, the others land at rows 2 and 3; a negative row appends them
  // all.
  lv_->onDrop = [this](const QStringList& names, int before) {
    int at = before;
    for (const QString& n : names)
      if (AddName(n.toStdString(), at) && at >= 0) ++at;
  };

  showPath_ = ReadFlag(kFilesKey, "FavShowPath", true);
  // Rows come from the favorites file in its stored order; showPath_ is read first so the rows are
  // captioned right away.
  for (const std::string& name : ReadFavorites(FavoritesFile())) insertRow(name);
  captionRows();
  updateActions();
}

std::vector<std::string> TfmFavorites::names() const {
  std::vector<std::string> out;
  // Row order is the saved order, and AddName checks duplicates against this same list.
  for (int i = 0; i < lv_->count(); ++i) out.push_back(lv_->item(i)->data(kFullNameRole).toString().toStdString());
  return out;
}

bool TfmFavorites::AddName(const std::string& name, int at) {
  if (!CanAddFavorite(names(), name)) return false;
  insertRow(name, at);
  // changed_ makes SaveSettings rewrite the favorites file.
  changed_ = true;
  updateActions();
  return true;
}

void TfmFavorites::Open() {
  QStringList files;
  for (int r : lv_->selectedRowsInOrder()) {
    QListWidgetItem* item = lv_->item(r);
    const QString name = item->data(kFullNameRole).toString();
    // The first selected folder row ends the method: a vanished folder gets a message, an existing
    // one is shown on the Files page, and in both cases no files are opened.
    if (item->data(kIsFolderRole).toBool()) {
      if (!QFileInfo(name).isDir()) {
        UserPrompter().message("Quirvane", "Folder doesn't exist anymore", MsgIcon::None, MsgButtons::Ok);
        return;
      }
      panel_.ShowPage(kPageFiles);
      panel_.filesPage()->ShowFolder(name);
      return;
    }
    files << name;
  }
  panel_.OpenFiles(files);
}

void TfmFavorites::Remove() {
  const std::vector<int> rows = lv_->selectedRowsInOrder();
  if (rows.empty()) return;
  // Deleting from the highest row down keeps the lower row numbers valid.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete lv_->takeItem(*it);
  changed_ = true;
  // For ascending rows 2, 3 and 5, the item that followed row 5 now sits at 5 - 3 + 1 = 3, which
  // is handed to RowAfterRemoval with the new count.
  const int next = RowAfterRemoval(rows.back() - static_cast<int>(rows.size()) + 1, lv_->count());
  if (next >= 0) lv_->setCurrentRow(next);
  updateActions();
}

void TfmFavorites::Move(int delta) {
  const int from = lv_->currentRow();
  const int to = from + delta;
  // Only the current row moves; moving the first row up or the last one down does nothing.
  if (from < 0 || to < 0 || to >= lv_->count()) return;
  QListWidgetItem* item = lv_->takeItem(from);
  lv_->insertItem(to, item);
  changed_ = true;
  lv_->clearSelection();
  lv_->setCurrentRow(to);
  lv_->scrollToItem(item);
  lv_->setFocus();
}

void TfmFavorites::SaveSettings(Registry& reg) {
  // changed_ clears only after a successful write, so a failed write is tried again at the next
  // save; the show-path flag is written every time.
  if (changed_ && WriteFavorites(FavoritesFile(), names())) changed_ = false;
  WriteFlag(reg, kFilesKey, "FavShowPath", showPath_);
}

void TfmFavorites::updateActions() {
  const std::vector<int> rows = lv_->selectedRowsInOrder();
  // Adding the current or all files is offered only while there is an active editor.
  const bool hasDoc = panel_.ui().mainWindow().ActiveEditor() != nullptr;
  const int cur = rows.empty() ? -1 : rows.front();
  action("acOpen")->setEnabled(!rows.empty());
  action("acAddCurrent")->setEnabled(hasDoc);
  action("acAddAll")->setEnabled(hasDoc);
  action("acRemove")->setEnabled(!rows.empty());
  action("acMoveUp")->setEnabled(cur > 0);
  // Up needs a row above the first selected one, Down a row below it.
  action("acMoveDown")->setEnabled(cur >= 0 && cur < lv_->count() - 1);
}

// ---------------------------------------------------------------------------------------------
// History

TfmHistory::TfmHistory(TfmFilePan& panel) : FilePanListPage(panel, "fmHistory") {
  connect(addAction("acOpen", Tr(13022, "&Open"), Tr(13002, "Open selected files"), Qt::Key_Return),
          &QAction::triggered, this, [this] { panel_.OpenFiles(lv_->selectedFileNames()); });
  connect(addAction("acRemove", Tr(13021, "&Remove"), Tr(13001, "Remove selected files from list"), Qt::Key_Delete),
          &QAction::triggered, this, [this] {
            RecentList& recent = panel_.ui().workspace().recentFiles();
            // Removal happens in the workspace's recent list; Reload then rebuilds the rows from
            // it.
            for (const QString& n : lv_->selectedFileNames()) recent.remove(n.toStdString());
            Reload();
          });
  connect(addAction("acRemoveAll", Tr(13026, "Remove A&ll"), Tr(13006, "Remove all files from list")),
          &QAction::triggered, this, [this] {
            RecentList& recent = panel_.ui().workspace().recentFiles();
            // Each listed name leaves the recent list before the rows are cleared.
            for (int i = 0; i < lv_->count(); ++i) recent.remove(lv_->item(i)->data(kFullNameRole).toString().toStdString());
            lv_->clear();
            updateActions();
          });
  addSeparator();
  QAction* showPath = addAction("acShowPath", Tr(13023, "&Show Path"), Tr(13003, "Toggle show/hide path"));
  showPath->setCheckable(true);
  connect(showPath, &QAction::triggered, this, [this] {
    showPath_ = !showPath_;
    captionRows();
  });
  connect(lv_, &QListWidget::itemDoubleClicked, this, [this] { panel_.OpenFiles(lv_->selectedFileNames()); });
  showPath_ = ReadFlag(kHistoryKey, "ShowPath", true);
  Reload();
}

void TfmHistory::Reload() {
  QListWidgetItem* current = lv_->currentItem();
  // The current row is remembered by full name, since the rebuild creates new items.
  const QString selected = current ? current->data(kFullNameRole).toString() : QString();
  // Blocking signals keeps clear() from firing selection changes mid-rebuild; updateActions is
  // called explicitly at the end instead.
  const QSignalBlocker block(lv_);
  lv_->clear();
  for (const std::string& name : panel_.ui().workspace().recentFiles().items()) insertRow(name);
  for (int i = 0; i < lv_->count(); ++i)
    if (!selected.isEmpty() && lv_->item(i)->data(kFullNameRole).toString() == selected) lv_->setCurrentRow(i);
  captionRows();
  updateActions();
}

void TfmHistory::SaveSettings(Registry& reg) { WriteFlag(reg, kHistoryKey, "ShowPath", showPath_); }

void TfmHistory::updateActions() {
  const bool selected = !lv_->selectedItems().isEmpty();
  action("acOpen")->setEnabled(selected);
  action("acRemove")->setEnabled(selected);
  action("acRemoveAll")->setEnabled(lv_->count() > 0);
}

}  // namespace qv
