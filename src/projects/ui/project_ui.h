// The projects subsystem in the main window: owns the project manager and the file panel, and
// is the manager's view of the document windows.
#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

#include "projects/project_host.h"

class QMdiSubWindow;

namespace qv {

class CommandHost;
class TfmEditor;
class TfmFilePan;
class TfmMain;
class TProjectManager;

class ProjectUi final : public QObject, public ProjectHost {
  Q_OBJECT
 public:
  explicit ProjectUi(CommandHost& host);
  ~ProjectUi() override;

  static ProjectUi* Instance();

  TProjectManager& manager() { return *manager_; }
  TfmMain& mainWindow() { return main_; }
  CommandHost& commands() { return host_; }
  // The file panel, created the first time it is asked for with create.
  TfmFilePan* panel(bool create);
  bool panelVisible() const;
  void setPanelVisible(bool on);
  // The Project menu's New and Open.
  void NewProjectWithDialog();
  void OpenProjectWithDialog();
  // The project's entries as a document window shows them: open ones by their window.
  void showProjectPage();
  bool panelShownSetting() const { return panelVsbl_; }

  // ProjectHost
  Workspace& workspace() override;
  DocumentServices& services() override;
  Prompter& prompter() override;
  DocumentWindowState windowState(DocumentHandle doc) override;
  void setPlacement(DocumentHandle doc, const PlacementRect& rect) override;
  void maximize(DocumentHandle doc) override;
  void setHighlighter(DocumentHandle doc, const std::string& name) override;
  void setCaption(const std::string& caption) override;
  void processEvents() override;
  void projectEvent(ProjectEvent event) override;
  bool mainWindowClosing() const override;

  // Follows the window of a document, so its state is recorded when it closes.
  void watch(TfmEditor* editor);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  DocumentWindowState stateOf(TfmEditor* editor);

  CommandHost& host_;
  TfmMain& main_;
  std::unique_ptr<TProjectManager> manager_;
  QPointer<TfmFilePan> panel_;
  QHash<QObject*, QRect> normalRects_;  // each document window's last restored rectangle
  QHash<QObject*, bool> watched_;
  bool panelVsbl_ = true;
};

}  // namespace qv
