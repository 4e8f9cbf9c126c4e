#include "compare/ui/compare_commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSet>

#include "compare/compare_host.h"
#include "compare/ui/file_compare_dialog.h"
#include "compare/ui/file_compare_results.h"
#include "config/env_options.h"
#include "documents/document.h"
#include "documents/ui/editor_window.h"
#include "highlight/highlighter_table.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"

namespace qv {

namespace {

// File compare's view of the program. Lives as long as the main window's command host; tells the
// results window when a document it may be linked to has gone.
class ProgramCompareHost final : public QObject, public CompareHost {
 public:
  explicit ProgramCompareHost(CommandHost& host) : QObject(&host), host_(host) {}

  std::vector<Document*> documents() const override {
    std::vector<Document*> out;
    for (TfmEditor* w : host_.documents().documentWindows()) {
      watch(w);
      out.push_back(&w->document());
    }
    return out;
  }
  Document* activeDocument() const override {
    TfmEditor* w = host_.documents().activeEditor();
    if (!w) return nullptr;
    watch(w);
    return &w->document();
  }
  Document* openDocument(const std::string& fileName) override {
    TfmEditor* w = host_.documents().openDocument(fileName);
    if (!w) return nullptr;
    watch(w);
    return &w->document();
  }
  void activateDocument(Document& doc) override {
    if (auto handle = host_.program().workspace().handleOf(doc)) {
      host_.program().workspace().ActivateDocument(*handle, true);
    }
  }
  void centerCaretLine(Document& doc) override {
    if (TfmEditor* w = windowOf(doc)) w->CenterCaretLine();
  }
  void activateMainWindow() override {
    host_.window().raise();
    host_.window().activateWindow();
  }
  std::optional<std::string> chooseFile(const std::string& initial) override {
    Program& p = host_.program();
    FileDialogRequest request;
    const Document* active = activeDocument();
    const THighLighter* entry = active ? p.HighlighterEntryOf(*active) : nullptr;
    const auto filter = p.highlighters().BuildDialogFilter(entry ? entry->highlighter : nullptr);
    request.filter = filter.filter;
    request.filterIndex = filter.index;
    request.fileName = initial;
    request.initialDir = EnvOptions().LastDir;
    const auto answer = p.prompter().openFile(request);
    if (!answer || answer->files.empty()) return std::nullopt;
    return answer->files.front();
  }
  int tabWidth() const override { return host_.program().services().settings.tabWidth; }
  Prompter& prompter() override { return host_.program().prompter(); }

  // The document loaded a file: the results window may link to it.
  void fileLoaded(Document& doc) {
    if (TfmEditor* w = windowOf(doc)) watch(w);
    if (TfmFileCompareResults* r = TfmFileCompareResults::Instance()) r->FileLoaded(doc);
  }

 private:
  TfmEditor* windowOf(const Document& doc) const {
    for (TfmEditor* w : host_.documents().documentWindows()) {
      if (&w->document() == &doc) return w;
    }
    return nullptr;
  }
  // Once the window (and with it the document) is destroyed, the results window is told.
  void watch(TfmEditor* w) const {
    if (watched_.contains(w)) return;
    watched_.insert(w);
    const Document* doc = &w->document();
    connect(w, &QObject::destroyed, this, [this, w, doc] {
      watched_.remove(w);
      if (TfmFileCompareResults* r = TfmFileCompareResults::Instance()) r->DocumentClosed(doc);
    });
  }

  CommandHost& host_;
  mutable QSet<const QObject*> watched_;
};

}  // namespace

void RegisterCompareCommands(CommandHost& host) {
  auto* compareHost = new ProgramCompareHost(host);
  DocumentServices& services = host.program().services();
  services.fileLoaded = [previous = services.fileLoaded, compareHost](Document& doc) {
    if (previous) previous(doc);
    compareHost->fileLoaded(doc);
  };

  Command c;
  c.name = "acFileCompare";
  c.caption = "C&ompare...";
  QMainWindow* window = &host.window();
  c.run = [compareHost, window] {
    TfmFileCompare dialog(*compareHost, window);
    dialog.exec();
  };
  QAction* action = host.add(Menu::Tools, c);
  // Beside Shell Execute, before the highlighter and conversion entries.
  QMenu* tools = host.menu(Menu::Tools);
  const QList<QAction*> items = tools->actions();
  for (qsizetype i = 0; action && i + 1 < items.size(); ++i) {
    if (items[i]->objectName() == "acShellExecute") {
      tools->removeAction(action);
      tools->insertAction(items[i + 1], action);
      break;
    }
  }
  // Comparing files from disk needs no document, so the menu shows without one; its other
  // entries keep their own rules.
  host.setMenuVisible(Menu::Tools, [] { return true; });
}

}  // namespace qv
