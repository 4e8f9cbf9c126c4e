/*
 * Wires the user commands and the output console into the main window. RegisterToolsCommands
 * creates one ToolsHost as a child of the command host and hooks loading and saving of the
 * program-wide command table into the settings steps. It registers the console page factory, then
 * adds View > Console Output and four Tools actions for F9 to F12. Each action's run goes to
 * ToolsHost::run, which builds a request from the project's make file or the active document and
 * passes itself to RunUserCommand as the UserCommandHost. The captions follow the active
 * document's commands and are refreshed whenever the first action's enabled state is asked.
 */
#include "tools/ui/tools_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <cstdlib>
#include <filesystem>

#include "config/editor_cfg.h"
#include "config/settings_steps.h"
#include "config/shared_dialogs.h"
#include "config/translation.h"
#include "documents/document.h"
#include "documents/ui/editor_window.h"
#include "platform/file_system.h"
#include "shell/file_commands.h"
#include "shell/program.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/command_host.h"
#include "tools/document_request.h"
#include "tools/run_user_command.h"
#include "tools/user_commands.h"
#include "tools/ui/output_console_page.h"

namespace qv {

namespace {

QString Tr(int id, const char* english) { return QString::fromStdString(TranslatedText(id, english)); }

// The program's side of running user commands.
class ToolsHost final : public QObject, public UserCommandHost {
 public:
  explicit ToolsHost(CommandHost& host) : QObject(&host), host_(host) {}

  // Null when the main window has no bottom window; page() is then null too, as it is when the
  // registered page is of another type.
  BottomWindow* bottom() const { return BottomWindow::Of(host_.window()); }

  TfmBtmWinOutputConsole* page() {
    BottomWindow* b = bottom();
    return b ? dynamic_cast<TfmBtmWinOutputConsole*>(b->Page(kViewOutputConsole)) : nullptr;
  }

  void run(int keyIndex) {
    TfmEditor* w = host_.documents().activeEditor();
    DocumentCommandRequest request;
    const ProjectCalls& project = host_.program().projectCalls();
    // A project's make file, when the project gives one, takes precedence over the active
    // document.
    const std::string makeFile = project.makeFileForUserCommand ? project.makeFileForUserCommand() : std::string();
    if (!makeFile.empty()) {
      // A make file that cannot be turned into a request is reported and nothing runs.
      if (!MakeFileRequest(makeFile, keyIndex, request)) {
        ShowOpenError(makeFile, prompter());
        return;
      }
      w = nullptr;  // the make file's command saves no document of its own
    } else {
      // Without a make file the command needs an active document that is not a new file.
      if (!w || w->document().NewFile()) return;
      MakeDocumentRequest(w->document(), keyIndex, request);
    }
    // active_ is set only for this call, so saveDocumentIfModified saves just this run's editor
    // and does nothing for a make file run.
    active_ = w;
    RunUserCommand(*this, ProgramUserCommands(), request.request);
    active_ = nullptr;
  }

  // UserCommandHost
  Prompter& prompter() override { return host_.program().prompter(); }
  void saveDocumentIfModified() override {
    if (active_ && active_->document().Modified()) active_->document().Save(false);
  }
  void saveAllDocuments() override { SaveAllFiles(host_.program()); }
  OutputConsole& showOutputConsole() override {
    // The page is shown before its console is handed out, so captured output lands on a visible
    // page.
    bottom()->ShowBottomView(kViewOutputConsole);
    return page()->console();
  }
  std::string runvexPath() override {
    // runvex is looked for in the executable's folder, e.g. /opt/q/bin gives /opt/q/bin/runvex.
    return (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "runvex").string();
  }
  bool startDetached(const std::vector<std::string>& argv, const std::string& folder) override {
    return StartDetached(argv, folder);
  }
  std::optional<std::vector<std::string>> terminal() override {
    // The environment is read at each call, so a changed PATH or TERMINAL is seen on the next run.
    return FindTerminal(std::getenv("TERMINAL"), std::getenv("PATH"));
  }
  bool showExecInfo() override { return EditorCfg().ShowExecInfoDlg; }

 private:
  CommandHost& host_;
  TfmEditor* active_ = nullptr;
};

// The toolbar buttons of the four commands: their number on a small plate.
QIcon NumberIcon(int n) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x3a, 0x6e, 0xa5));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont f = p.font();
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  // The number is drawn in bold 11-pixel white, centred on the whole pixmap.
  p.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(n));
  return QIcon(pixmap);
}

// Each user command's hint, and its caption when the hint is not empty.
void RefreshUserCommandCaptions(CommandHost& host, const std::vector<std::pair<QAction*, QString>>& actions) {
  TfmEditor* w = host.documents().activeEditor();
  // Commands are looked up only for an active editor whose file is not missing; otherwise every
  // action keeps its own caption and the hint "[not defined]".
  const bool known = w && !w->document().FileMissing();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    auto [action, caption] = actions[i];
    QString hint = Tr(1000, "[not defined]");
    QString text = caption;
    if (known) {
      const TUserExecKey* key = ProgramUserCommands().FindUserCommand(static_cast<int>(i), w->document().FileName());
      // A matched key gives its Hint, which may be empty, and no matching set gives an empty hint;
      // an empty hint keeps the action's own caption as its text.
      hint = key ? QString::fromStdString(key->Hint) : QString();
      if (!hint.isEmpty()) text = hint;
    }
    // The setters are called only on a difference, as this runs on each update of menus and
    // toolbar.
    if (action->text() != text) action->setText(text);
    if (action->toolTip() != hint) {
      // An empty hint shows the text as tooltip and clears the status tip.
      action->setToolTip(hint.isEmpty() ? text : hint);
      action->setStatusTip(hint);
    }
  }
}

}  // namespace

void RegisterToolsCommands(CommandHost& host) {
  auto* tools = new ToolsHost(host);
  Program& program = host.program();

  // The table is filled during the UserCommands load step and written during the EditorBlock save
  // step.
  host.settingsSteps().onLoad(LoadStep::UserCommands, "tools",
                              [](Registry& reg) { LoadUserCommands(reg, ProgramUserCommands()); });
  host.settingsSteps().onSave(SaveStep::EditorBlock, "tools",
                              [](Registry& reg) { SaveUserCommands(reg, ProgramUserCommands()); });

  if (BottomWindow* bottom = tools->bottom()) {
    // The factory builds the page on demand, with the program's prompter and CheckFilesOnDisk as
    // the after-run re-check.
    bottom->RegisterPage(kViewOutputConsole, Tr(10050, "Output Console"),
                         [&program](BottomWindow& owner, QWidget* parent) -> TfmBtmWinPage* {
                           return new TfmBtmWinOutputConsole(owner, parent, program.prompter(),
                                                             [&program] { program.CheckFilesOnDisk(); });
                         });
  }

  Command console;
  console.name = "acConsoleOutput";
  console.caption = "Console &Output";
  console.key = ShortcutFromText("Ctrl+Shift+O").value_or(Shortcut{});
  console.checked = [tools] { return tools->bottom() && tools->bottom()->IsViewShown(kViewOutputConsole); };
  console.run = [tools] {
    if (BottomWindow* b = tools->bottom()) b->ToggleBottomView(kViewOutputConsole);
  };
  QAction* consoleAction = host.add(Menu::View, console);
  // Beside Search Results.
  if (QAction* results = host.action("acSearchResults"); results && consoleAction) {
    QMenu* view = host.menu(Menu::View);
    const QList<QAction*> items = view->actions();
    const qsizetype at = items.indexOf(results);
    if (at >= 0 && at + 1 < items.size()) {
      view->removeAction(consoleAction);
      view->insertAction(items[at + 1], consoleAction);
    }
  }

  // The actions list lives on the heap, shared by pointer between the enabled lambdas, and is
  // freed when tools is destroyed with the command host.
  auto* actions = new std::vector<std::pair<QAction*, QString>>();
  QObject::connect(tools, &QObject::destroyed, [actions] { delete actions; });
  auto doc = [&host] { return host.documents().activeEditor(); };
  QMenu* menu = host.menu(Menu::Tools);
  QAction* before = nullptr;
  // The last action named acShellExecute is the insertion point; without one the user commands
  // stay where add placed them.
  for (QAction* a : menu->actions()) {
    if (a->objectName() == "acShellExecute") before = a;
  }
  const char* keys[] = {"F9", "F10", "F11", "F12"};
  for (int i = 0; i < kUserExecKeyCount; ++i) {
    Command c;
    c.name = "acUserCommand" + std::to_string(i + 1);
    c.caption = "User Command &" + std::to_string(i + 1);
    c.key = ShortcutFromText(keys[i]).value_or(Shortcut{});
    // A project's make file takes the commands also when no document is open.
    auto makeFile = [&host] {
      const ProjectCalls& project = host.program().projectCalls();
      return project.makeFileForUserCommand && !project.makeFileForUserCommand().empty();
    };
    c.visible = [doc, makeFile] { return doc() != nullptr || makeFile(); };
    c.enabled = [doc, &host, actions, i, makeFile] {
      // Menus and the toolbar ask this whenever they are brought up to date: the moment to
      // follow the active document's commands.
      if (i == 0) RefreshUserCommandCaptions(host, *actions);
      if (makeFile()) return true;
      TfmEditor* w = doc();
      // Without a make file, the active document must be neither new nor missing on disk.
      return w && !w->document().NewFile() && FileExists(w->document().FileName());
    };
    c.run = [tools, i] { tools->run(i); };
    // An action that add does not return gets no icon and is left out of the caption refresh.
    if (QAction* a = host.add(Menu::Tools, c)) {
      a->setIcon(NumberIcon(i + 1));
      actions->emplace_back(a, a->text());
      if (before) {
        menu->removeAction(a);
        // Each is inserted just before acShellExecute, so the commands keep the order 1 to 4 above
        // it.
        menu->insertAction(before, a);
      }
    }
  }
  // A separator then parts the user commands from acShellExecute.
  if (before) menu->insertSeparator(before);
  // Captions are set once now, before any menu update asks for enabled states.
  RefreshUserCommandCaptions(host, *actions);
}

}  // namespace qv
