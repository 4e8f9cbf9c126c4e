/*
 * Registers the project commands with the command host: File Panel and File List in the View menu,
 * the Project menu with its open and close commands, and two submenus that rebuild their entries
 * each time they are about to show. The commands all close over one ProjectUi, whose manager and
 * workspace they query when run or when the host checks their enabled state. The Recent Projects
 * submenu is also placed into the File menu after its recent files entry.
 */
#include "projects/ui/project_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "projects/ui/file_list_dialog.h"
#include "projects/ui/file_panel.h"
#include "projects/project_manager.h"
#include "projects/ui/project_ui.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "shell/ui/main_window.h"

namespace qv {

namespace {

Command Cmd(const char* name, const char* caption, std::string_view key = {}) {
  Command c;
  c.name = name;
  c.caption = caption;
  // Empty or unreadable key text leaves the command without a shortcut.
  c.key = ShortcutFromText(key).value_or(Shortcut{});
  return c;
}

void RebuildRecentProjects(QMenu* menu, ProjectUi& ui) {
  menu->clear();
  int n = 0;
  for (const std::string& name : ui.workspace().recentProjects().items()) {
    ++n;
    QString caption = QString::fromStdString(name);
    // Ampersands are doubled so a name is not read as a mnemonic, and only the first nine entries
    // get a digit accelerator: "R&D.prj" as the first entry becomes "&1 R&&D.prj".
    caption.replace("&", "&&");
    QAction* a = menu->addAction(n < 10 ? QString("&%1 %2").arg(n).arg(caption) : caption);
    a->setObjectName(QString("miRecentProject%1").arg(n));
    QObject::connect(a, &QAction::triggered, &ui, [&ui, name] { ui.manager().OpenProjectFile(name, true); });
  }
}

void RebuildProjectFiles(QMenu* menu, ProjectUi& ui) {
  menu->clear();
  TProjectManager& pm = ui.manager();
  if (!pm.IsOpen()) return;
  const std::vector<std::string> captions = pm.ProjectFilesCaptions();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    // Captions and Files() are paired by index, so both lists must share length and order.
    const TPrjFileData* entry = pm.Files()[i].get();
    QAction* a = menu->addAction(QString::fromStdString(captions[i]));
    a->setObjectName(QString("miProjectFile%1").arg(i + 1));
    a->setCheckable(true);
    // The check mark shows whether the entry's document is open right now.
    a->setChecked(pm.DocumentOf(*entry).has_value());
    QObject::connect(a, &QAction::triggered, &ui, [&ui, entry] {
      TProjectManager& m = ui.manager();
      // The entry pointer is looked up again among the current entries, so a menu item whose entry
      // has since left the project does nothing.
      for (const auto& e : m.Files()) {
        if (e.get() != entry) continue;
        Workspace& ws = ui.workspace();
        if (const auto doc = m.DocumentOf(*e)) {
          ws.ActivateDocument(*doc, true);
        } else {
          ws.BeginPaintLock();
          // The paint lock wraps the opening, and the maximized state is passed to OpenEntry.
          m.OpenEntry(*e, ws.MaximizedDocument().has_value());
          ws.EndPaintLock();
        }
        return;
      }
    });
  }
}

void ShowFileList(ProjectUi& ui) {
  TfmMain& w = ui.mainWindow();
  const std::vector<TfmEditor*> docs = w.Documents();
  QStringList names;
  int active = -1;
  for (std::size_t i = 0; i < docs.size(); ++i) {
    names << QFileInfo(QString::fromStdString(docs[i]->document().FileName())).fileName();
    if (docs[i] == w.ActiveEditor()) active = static_cast<int>(i);
  }
  TfmFileList dialog(names, active, &w);
  if (dialog.exec() != QDialog::Accepted) return;
  const int chosen = dialog.chosen();
  // The choice is checked against the snapshot of documents taken before the dialog; a negative or
  // too large value is ignored.
  if (chosen >= 0 && chosen < static_cast<int>(docs.size())) {
    w.ActivateDocument(docs[static_cast<std::size_t>(chosen)], true);
    docs[static_cast<std::size_t>(chosen)]->view().setFocus();
  }
}

}  // namespace

void RegisterProjectCommands(CommandHost& host) {
  auto* ui = new ProjectUi(host);
  auto isOpen = [ui] { return ui->manager().IsOpen(); };

  // View
  QMenu* view = host.menu(Menu::View);
  QAction* before = nullptr;
  // New entries go before the bookmarks submenu when there is one; a null before makes
  // insertAction append.
  if (QMenu* bookmarks = host.namedMenu("acSetBookmark")) before = bookmarks->menuAction();
  Command c = Cmd("acViewFilePan", "File &Panel", "Ctrl+Shift+E");
  c.checked = [ui] { return ui->panelVisible(); };
  c.run = [ui] { ui->setPanelVisible(!ui->panelVisible()); };
  // Menu::None registers the command without placing it, so it can be inserted into View by hand.
  QAction* a = host.add(Menu::None, c);
  view->insertAction(before, a);
  c = Cmd("acViewFileList", "File L&ist", "Ctrl+Shift+V");
  c.run = [ui] { ShowFileList(*ui); };
  a = host.add(Menu::None, c);
  view->insertAction(before, a);
  if (before) view->insertSeparator(before);

  // Project
  c = Cmd("acProjectNew", "&New...");
  c.run = [ui] { ui->NewProjectWithDialog(); };
  host.add(Menu::Project, c);
  c = Cmd("acProjectOpen", "&Open...");
  c.run = [ui] { ui->OpenProjectWithDialog(); };
  host.add(Menu::Project, c);
  c = Cmd("acProjectClose", "&Close");
  c.enabled = isOpen;
  c.run = [ui] { ui->manager().CloseProject(true); };
  host.add(Menu::Project, c);
  QMenu* project = host.menu(Menu::Project);
  project->addSeparator();
  c = Cmd("acProjectOpenAllFiles", "Open &All Files");
  c.enabled = isOpen;
  c.run = [ui] { ui->manager().OpenAllFiles(); };
  host.add(Menu::Project, c);
  c = Cmd("acProjectCloseAllFiles", "C&lose All Files");
  c.enabled = isOpen;
  c.run = [ui] { ui->manager().CloseAllFiles(); };
  host.add(Menu::Project, c);
  QMenu* files = host.addSubmenu(project, "acProjectFiles", "&Project Files");
  host.setMenuRules(files, {}, isOpen);
  // Rebuilding on aboutToShow keeps the submenu in step with the project's current files and open
  // documents.
  QObject::connect(files, &QMenu::aboutToShow, ui, [files, ui] { RebuildProjectFiles(files, *ui); });
  project->addSeparator();
  QMenu* recent = host.addSubmenu(project, "acProjectRecent", "&Recent Projects");
  host.setMenuRules(recent, {}, [ui] { return !ui->workspace().recentProjects().empty(); });
  QObject::connect(recent, &QMenu::aboutToShow, ui, [recent, ui] { RebuildRecentProjects(recent, *ui); });
  project->addSeparator();
  c = Cmd("acProjectManageFileList", "&Manage File List...");
  c.enabled = isOpen;
  c.run = [ui] {
    if (ui->manager().IsOpen()) ui->showProjectPage();
  };
  host.add(Menu::Project, c);

  // The File menu shows the same recent projects below its recent files.
  if (QMenu* recentFiles = host.namedMenu("acRecentFiles")) {
    QMenu* file = host.menu(Menu::File);
    const QList<QAction*> items = file->actions();
    const qsizetype at = items.indexOf(recentFiles->menuAction());
    // The same submenu object goes right after the recent files entry, or at the end when that
    // entry is last or absent.
    file->insertMenu(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, recent);
  }
}

}  // namespace qv
