// The Manage Plugins window (a check list of the plug-ins: checked = loaded) and the small window
// that edits a plug-in's menu shortcut.
#pragma once
#include <QDialog>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMainWindow;
class QMenu;
class QPushButton;

namespace qv {

class CommandTable;
class PluginManager;
class PluginPanel;
class Prompter;

class TfmQuirvaneShortcut;

class TfmManagePlugs final : public QWidget {
  Q_OBJECT
 public:
  TfmManagePlugs(PluginManager& manager, PluginPanel& panel, QMainWindow& mainWindow);

  QListWidget* list() const { return clbPlugs_; }
  QPushButton* showPlugButton() const { return bShowPlug_; }
  // Rows in list order, checked when loaded; keeps the selection when the rows stay.
  void syncList();
  // Refresh List: rediscovers the plug-ins, then no row is selected.
  void refreshList();
  // After a plug-in was loaded or shown for a menu item, a plug-in or a highlighter.
  void clearSelection();
  // Show Plug for the selected row.
  void showSelected();
  // The pop-up menu's "Edit Shortcut" for a row.
  std::function<void(int row)> editShortcut;
  // "Shell Browse" for a row.
  void shellBrowse(int row);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void rowChecked(QListWidgetItem* item);
  void updateShowPlug();

  PluginManager& manager_;
  PluginPanel& panel_;
  QListWidget* clbPlugs_ = nullptr;
  QPushButton* bRefresh_ = nullptr;
  QPushButton* bShowPlug_ = nullptr;
};

// Checks and stores a plug-in's menu shortcut.
class TfmQuirvaneShortcut final : public QDialog {
  Q_OBJECT
 public:
  TfmQuirvaneShortcut(PluginManager& manager, QMenu& pluginsMenu, const CommandTable& commands,
                      Prompter& prompter, QWidget* parent);

  // Shows the window for the plug-in, the edit box filled from its ini file.
  void edit(int pluginIndex);
  QLineEdit* editBox() const { return ed_; }
  // Save: false (after telling the user) when the key is taken or could not be stored.
  bool save();

 private:
  PluginManager& manager_;
  QMenu& menu_;
  const CommandTable& commands_;
  Prompter& prompter_;
  QLineEdit* ed_ = nullptr;
  QPushButton* bSave_ = nullptr;
  std::string plugin_;  // the folder name of the plug-in being edited
};

}  // namespace qv
