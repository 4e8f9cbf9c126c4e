// The Manage Plugins window and the shortcut window.
#include "plugins/ui/manage_plugins.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ini_file.h"
#include "platform/prompter.h"
#include "plugins/plugin_manager.h"
#include "shell/command_table.h"
#include "shell/ui/command_keys.h"

namespace qv {

// Builds a tool window that stays on top of the main window, with the check list, Refresh List and
// Show Plug. Show Plug starts disabled because updateShowPlug enables it only for a row that is
// current, selected and checked. The constructor ends with syncList so the rows match the manager
// before the window is first shown.
TfmManagePlugs::TfmManagePlugs(PluginManager& manager, PluginPanel& panel, QMainWindow& mainWindow)
    : QWidget(&mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), manager_(manager), panel_(panel) {
  setObjectName("fmManagePlugs");
  setWindowTitle("Manage Plugins");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Load Plugins:"));
  clbPlugs_ = new QListWidget(this);
  clbPlugs_->setObjectName("clbPlugs");
  clbPlugs_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(clbPlugs_, 1);
  auto* buttons = new QHBoxLayout;
  bRefresh_ = new QPushButton("Refresh List", this);
  bRefresh_->setObjectName("bRefresh");
  bShowPlug_ = new QPushButton("Show Plug", this);
  bShowPlug_->setObjectName("bShowPlug");
  bShowPlug_->setEnabled(false);
  buttons->addWidget(bRefresh_);
  buttons->addWidget(bShowPlug_);
  layout->addLayout(buttons);

  auto* popup = new QMenu(this);
  popup->setObjectName("pmPlugs");
  QAction* editShortcutItem = popup->addAction("Edit Shortcut");
  editShortcutItem->setObjectName("miEditShortcut");
  QAction* browseItem = popup->addAction("Shell Browse");
  browseItem->setObjectName("miShellBrowse");
  // customContextMenuRequested on a list gives viewport coordinates, hence the viewport's
  // mapToGlobal. No menu appears when no row is current.
  connect(clbPlugs_, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& at) {
    if (clbPlugs_->currentRow() >= 0) popup->popup(clbPlugs_->viewport()->mapToGlobal(at));
  });
  // editShortcut is set by the owner; nothing happens while it is empty or no row is current.
  connect(editShortcutItem, &QAction::triggered, this, [this] {
    if (const int row = clbPlugs_->currentRow(); row >= 0 && editShortcut) editShortcut(row);
  });
  // shellBrowse checks the row itself, so -1 from an empty list is ignored there.
  connect(browseItem, &QAction::triggered, this, [this] { shellBrowse(clbPlugs_->currentRow()); });
  // itemChanged also fires for text changes, but syncList blocks the list's signals while it sets
  // text and check state. Only the user's own clicks reach rowChecked.
  connect(clbPlugs_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { rowChecked(item); });
  connect(clbPlugs_, &QListWidget::currentRowChanged, this, [this] { updateShowPlug(); });
  connect(clbPlugs_, &QListWidget::itemSelectionChanged, this, [this] { updateShowPlug(); });
  connect(bRefresh_, &QPushButton::clicked, this, [this] { refreshList(); });
  connect(bShowPlug_, &QPushButton::clicked, this, [this] { showSelected(); });

  // The size must be set first because the position uses width(). With a main window 1000 wide,
  // the window's left edge lands 1000 - 260 - 10 = 730 pixels from the main window's left, at its
  // top.
  resize(260, 300);
  // At the top right of the main window's client area, then a window of its own.
  const QPoint at = mainWindow.mapToGlobal(QPoint(mainWindow.width() - width() - 10, 0));
  move(at);
  syncList();
}

// Items are reused by index, surplus rows are dropped from the end, and missing rows are appended.
// A row that stays keeps its selection. For example, 5 rows and 3 plug-ins delete rows 4 and then
// 3. The blocker keeps these edits from reaching rowChecked or updateShowPlug, so updateShowPlug
// is called once at the end.
void TfmManagePlugs::syncList() {
  const QSignalBlocker block(clbPlugs_);
  const auto& plugs = manager_.plugs();
  while (clbPlugs_->count() > static_cast<int>(plugs.size())) delete clbPlugs_->takeItem(clbPlugs_->count() - 1);
  for (std::size_t i = 0; i < plugs.size(); ++i) {
    QListWidgetItem* item = clbPlugs_->item(static_cast<int>(i));
    if (!item) {
      item = new QListWidgetItem(clbPlugs_);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
    item->setText(QString::fromStdString(plugs[i].Name));
    item->setCheckState(plugs[i].Loaded ? Qt::Checked : Qt::Unchecked);
  }
  updateShowPlug();
}

// Rediscovery comes before the sync so the rows show the new list. The selection is then cleared
// because a row index may now name a different plug-in.
void TfmManagePlugs::refreshList() {
  manager_.RefreshPlugins();
  syncList();
  clearSelection();
}

// Signals are blocked so currentRowChanged does not run updateShowPlug; the button is disabled
// directly instead.
void TfmManagePlugs::clearSelection() {
  const QSignalBlocker block(clbPlugs_);
  clbPlugs_->setCurrentRow(-1);
  clbPlugs_->clearSelection();
  bShowPlug_->setEnabled(false);
}

void TfmManagePlugs::updateShowPlug() {
  QListWidgetItem* item = clbPlugs_->currentItem();
  // The current item can stay set after its selection is cleared, so both conditions are tested.
  // Checked mirrors Loaded after syncList, so only a loaded plug-in can be shown.
  bShowPlug_->setEnabled(item && item->isSelected() && item->checkState() == Qt::Checked);
}

// The manager acts only when the check state differs from Loaded. The list is measured again after
// LoadPlugin before it is indexed. A successful load brings the plug-in's tab to the front when it
// has one; tabs are named by FolderName.
void TfmManagePlugs::rowChecked(QListWidgetItem* item) {
  const int row = clbPlugs_->row(item);
  if (row < 0 || row >= static_cast<int>(manager_.plugs().size())) return;
  const bool wanted = item->checkState() == Qt::Checked;
  const bool loaded = manager_.plugs()[static_cast<std::size_t>(row)].Loaded;
  if (wanted && !loaded) {
    if (manager_.LoadPlugin(row) && row < static_cast<int>(manager_.plugs().size()) &&
        manager_.plugs()[static_cast<std::size_t>(row)].HasTab)
      panel_.ActivateTab(manager_.plugs()[static_cast<std::size_t>(row)].FolderName);
  } else if (!wanted && loaded) {
    manager_.UnloadPlugin(row);
  }
  // A load that failed leaves the row unchecked, an unload that failed leaves it checked.
  syncList();
}

// Only a loaded plug-in is shown. The tab is activated after ShowPlugin, and again only when
// HasTab is set.
void TfmManagePlugs::showSelected() {
  const int row = clbPlugs_->currentRow();
  if (row < 0 || row >= static_cast<int>(manager_.plugs().size())) return;
  if (!manager_.plugs()[static_cast<std::size_t>(row)].Loaded) return;
  manager_.ShowPlugin(row);
  if (row < static_cast<int>(manager_.plugs().size()) && manager_.plugs()[static_cast<std::size_t>(row)].HasTab)
    panel_.ActivateTab(manager_.plugs()[static_cast<std::size_t>(row)].FolderName);
}

void TfmManagePlugs::shellBrowse(int row) {
  if (row < 0 || row >= static_cast<int>(manager_.plugs().size())) return;
  // The plug-in's own folder below the manager's folder is opened with the desktop's handler for
  // local folders.
  const auto folder = manager_.folder() / manager_.plugs()[static_cast<std::size_t>(row)].FolderName;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

// Each time the window is shown it rediscovers the plug-ins, so folders added or removed since
// then appear. It also starts with no row selected.
void TfmManagePlugs::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  refreshList();
  clbPlugs_->setFocus();
}

// Closing only hides the window, so the same object is reused on the next show.
void TfmManagePlugs::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}

// ---------------------------------------------------------------------------------------------

TfmQuirvaneShortcut::TfmQuirvaneShortcut(PluginManager& manager, QMenu& pluginsMenu, const CommandTable& commands,
                                         Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Tool), manager_(manager), menu_(pluginsMenu), commands_(commands), prompter_(prompter) {
  setObjectName("fmQuirvaneShortcut");
  setWindowTitle("fmQuirvaneShortcut");
  // Not modal, so the main window stays usable while the shortcut is edited.
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Shorcut: (i.e. ctrl+alt+b)"));
  ed_ = new QLineEdit(this);
  ed_->setObjectName("ed");
  layout->addWidget(ed_);
  bSave_ = new QPushButton("Save", this);
  bSave_->setObjectName("bSave");
  bSave_->setDefault(true);
  bSave_->setAutoDefault(true);
  layout->addWidget(bSave_, 0, Qt::AlignRight);
  connect(bSave_, &QPushButton::clicked, this, [this] { save(); });
}

// Out-of-range indexes are ignored. The folder name is stored instead of the index, so save finds
// the plug-in again by name even if the list changed meanwhile. The window is centred on its
// parent after adjustSize gives it its final size.
void TfmQuirvaneShortcut::edit(int pluginIndex) {
  if (pluginIndex < 0 || pluginIndex >= static_cast<int>(manager_.plugs().size())) return;
  plugin_ = manager_.plugs()[static_cast<std::size_t>(pluginIndex)].FolderName;
  ed_->setText(QString::fromStdString(ReadPluginShortcut(manager_.folder() / plugin_)));
  if (QWidget* main = parentWidget()) {
    adjustSize();
    const QPoint centre = main->mapToGlobal(main->rect().center());
    move(centre - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  ed_->setFocus();
}

bool TfmQuirvaneShortcut::save() {
  // Empty text skips the conflict check and is stored as it is, so the menu item ends up with no
  // shortcut, since rebuildMenu sets one only for text that parses.
  const std::string text = ed_->text().trimmed().toStdString();
  if (!text.empty()) {
    // Text that does not parse is compared as a default Shortcut{}.
    const Shortcut key = ShortcutFromText(text).value_or(Shortcut{});
    const QKeySequence sequence = KeySequenceOf(key);
    std::string conflict;
    bool found = false;
    // Conflicts are looked for first among the Plugins menu's items, then among the window-scope
    // commands. The first match found names the conflict.
    for (QAction* item : menu_.actions()) {
      if (item->isSeparator()) continue;
      if (item->shortcut() == sequence) {
        conflict = item->text().toStdString();
        found = true;
        break;
      }
    }
    if (!found)
      for (const auto& entry : commands_.entries())
        if (entry.command.scope == CommandScope::Window && entry.command.key == key) {
          conflict = entry.command.caption;
          found = true;
          break;
        }
    if (found) {
      prompter_.message("Quirvane", "This shortcut is already in use by the editor command: " + conflict,
                        MsgIcon::None, MsgButtons::Ok);
      return false;
    }
  }
  // If no plug-in has that folder name any more, the window closes without writing.
  const int index = manager_.FindPluginByName(plugin_);
  if (index < 0) {
    close();
    return false;
  }
  const std::filesystem::path folder = manager_.folder() / plugin_;
  // The plug-in's ini file is loaded, only menu/shortcut is changed, and the whole file is written
  // back. On a load or write error the user is told and the window stays open.
  IniFile::LoadResult ini = IniFile::Load(PluginIniFile(folder));
  if (!ini.error.empty()) {
    prompter_.message("Quirvane", ini.error, MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  ini.file.WriteString("menu", "shortcut", text);
  if (const Status written = ini.file.UpdateFile(); !written) {
    prompter_.message("Quirvane", written.error, MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  // rebuildMenu builds the menu items from ShortcutText, so the manager's copy is updated only
  // after the file was written.
  manager_.SetShortcutText(index, text);
  close();
  return true;
}

}  // namespace qv
