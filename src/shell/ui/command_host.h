// The seam through which each part of the program puts its commands on the main window.
//
// How a subsystem uses it: write `void Register<Name>Commands(CommandHost& host)` in
// src/<subsystem>/ui/<name>_commands.cpp and call it from RegisterSubsystemCommands
// (src/shell/ui/subsystem_commands.cpp). Inside it:
//   - host.add(Menu::Search, command) puts a Command (name "acEditFnd", caption "&Find...",
//     key Ctrl+F, enabling rule, check rule, handler) into the program's command table and
//     the named menu; the action's objectName is the command's name, so translations and
//     tests find it. A name or key the table already has is refused (nullptr back).
//   - host.menu(Menu::X) gives the menu for submenus and separators; host.toolbar() the
//     main toolbar; host.settingsSteps() the load and save steps for the settings tree.
//   - host.documents() reaches the active document and every document in tab order (the
//     only way to text); host.program() the window-free program and its core objects.
// Enabling and check rules are asked when a menu opens and while the program is idle.
#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/command_table.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace qv {

class Program;
class SettingsSteps;
class TfmEditor;

// The menus of the menu bar, in their order there.
enum class Menu { None, File, Edit, Search, View, Format, Project, Tools, Options, Plugins, Window, Help };

// The documents as their windows show them.
class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  virtual TfmEditor* activeEditor() const = 0;
  // Every document in tab order.
  virtual std::vector<TfmEditor*> documentWindows() const = 0;
  // Activates the document of the file, opening it when needed; nullptr when it cannot be read.
  virtual TfmEditor* openDocument(const std::string& fileName) = 0;
};

class CommandHost : public QObject {
  Q_OBJECT
 public:
  CommandHost(QMainWindow& window, Program& program, DocumentHost& documents);

  // Adds the command to the table and makes its action, placed at the end of the menu.
  QAction* add(Menu menu, Command command);
  // The menu, created (in menu bar order) the first time it is asked for.
  QMenu* menu(Menu which);
  // Submenus and the heads of menus are named too ("acFileRevert", "acSetHighlighter").
  QMenu* addSubmenu(QMenu* parent, const char* name, const QString& caption);
  // A pop-up menu of the window ("pmEditor"), found by its name; its rules are applied as it opens.
  QMenu* addPopupMenu(const char* name);
  QAction* action(const QString& name) const;
  QMenu* namedMenu(const QString& name) const;
  QToolBar* toolbar() const { return toolbar_; }
  void setToolbar(QToolBar* t) { toolbar_ = t; }
  // Rules for a whole menu or submenu (Edit only with a document, for one); empty: always.
  void setMenuVisible(Menu which, std::function<bool()> rule);
  void setMenuRules(QMenu* menu, std::function<bool()> visible, std::function<bool()> enabled = {});

  CommandTable& table();
  SettingsSteps& settingsSteps();
  DocumentHost& documents() { return documents_; }
  Program& program() { return program_; }
  QMainWindow& window() { return window_; }

  // Applies every enabling, check and visibility rule.
  void refresh();

  static const char* menuName(Menu which);

 private:
  QMainWindow& window_;
  Program& program_;
  DocumentHost& documents_;
  QToolBar* toolbar_ = nullptr;
  std::map<Menu, QMenu*> menus_;
  std::map<QString, QMenu*> namedMenus_;
  std::map<Menu, std::function<bool()>> menuRules_;
  struct MenuRules {
    QMenu* menu;
    std::function<bool()> visible, enabled;
  };
  std::vector<MenuRules> submenuRules_;
  struct Bound {
    CommandId id;
    QAction* action;
  };
  std::vector<Bound> bound_;
  std::map<QString, QAction*> byName_;
};

// Each subsystem's registration, in menu order; the one place a new subsystem is added.
void RegisterSubsystemCommands(CommandHost& host);

}  // namespace qv
