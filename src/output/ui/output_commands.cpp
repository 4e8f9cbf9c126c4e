// The File menu's printing, export and FTP commands.
#include "output/ui/output_commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include "config/editor_cfg.h"
#include "config/settings_steps.h"
#include "config/text_helpers.h"
#include "config/translation.h"
#include "documents/document.h"
#include "highlight/highlighter_table.h"
#include "output/print_config.h"
#include "output/ui/export_dialog.h"
#include "output/ui/ftp_window.h"
#include "output/ui/page_setup_dialog.h"
#include "output/ui/print_job.h"
#include "output/ui/print_preview.h"
#include "output/ui/print_runner.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"

namespace qv {

namespace {

// Moves the action to just after the first of the named actions the menu has.
void PlaceAfter(QMenu* menu, QAction* action, std::initializer_list<const char*> after) {
  if (!menu || !action) return;
  const QList<QAction*> items = menu->actions();
  for (const char* name : after) {
    for (qsizetype i = 0; i < items.size(); ++i) {
      // An entry matches by its own name or by its submenu's name, so a submenu such as "acExport"
      // can serve as an anchor.
      if (items[i]->objectName() != name && !(items[i]->menu() && items[i]->menu()->objectName() == name))
        continue;
      // Taking the action out first moves it instead of listing it twice.
      menu->removeAction(action);
      // It goes in front of the entry after the anchor, or at the end when the anchor is last.
      if (i + 1 < items.size()) menu->insertAction(items[i + 1], action);
      else menu->addAction(action);
      // The first name in the list that the menu has wins; later names are tried only when earlier
      // ones are missing.
      return;
    }
  }
}

constexpr const char* kSettingsOwner = "output";

// The printing settings of this run, saved at program end when the page setup changed them.
class PrintingState final : public QObject {
 public:
  // Parented to the host, so it is deleted with it; its save step runs at program end under the
  // "output" owner.
  PrintingState(CommandHost& host) : QObject(&host), steps_(host.settingsSteps()) {
    steps_.onSave(SaveStep::Global, kSettingsOwner, [this](Registry& reg) { settings_.saveIfChanged(reg); });
  }
  // Removes the save step, so the steps never call into a deleted object.
  ~PrintingState() override { steps_.remove(kSettingsOwner); }
  PrintSettings& settings() { return settings_; }
  TPrnConfig& config() {
    // A new Registry is made for every call and passed to config.
    Registry reg;
    return settings_.config(reg);
  }

 private:
  SettingsSteps& steps_;
  PrintSettings settings_;
};

Document* ActiveDocument(Program& program) {
  const auto handle = program.workspace().active();
  return handle ? program.workspace().document(*handle) : nullptr;
}

// Without any printer the print dialog still offers a PDF file; on the command line the
// document goes to NAME.pdf in the documents folder and the user is told where.
void PrintForCommandLine(Program& program, PrintingState& state, QWidget* window, Document& doc) {
  PrintJob job(doc, state.config());
  // With a printer the usual print dialog is used, as from the menu.
  if (HavePrinter()) {
    RunPrintDialog(job, window);
    return;
  }
  std::string error;
  const std::string file = PrintToDocumentsPdf(job, doc.FileName(), &error);
  // An empty result means the PDF could not be written, and error holds the reason.
  if (file.empty()) {
    program.prompter().message(TranslatedText(3012, "Error"), error, MsgIcon::Error, MsgButtons::Ok);
    return;
  }
  program.prompter().message("Quirvane", FormatText("Printed to '%s'.", {file}), MsgIcon::Information,
                             MsgButtons::Ok);
}

void RunExport(Program& program, QWidget* window, ExportFormat format) {
  const auto handle = program.workspace().active();
  Document* doc = handle ? program.workspace().document(*handle) : nullptr;
  const THighLighter* entry = doc ? program.HighlighterEntryOf(*doc) : nullptr;
  // Plain text (the "hlTxt" component), a missing highlighter entry or an editor without a
  // highlighter all get the same refusal.
  if (!doc || !entry || entry->componentName == "hlTxt" || !doc->editor().highlighter()) {
    program.prompter().message(TranslatedText(3012, "Error"), TranslatedText(1001, "Cannot export flat text files."),
                               MsgIcon::Error, MsgButtons::Ok);
    return;
  }
  // The window colour is used unless the whitespace attribute has a background of its own.
  Color background = kClWindow;
  if (const HighlighterAttribute* space = doc->editor().highlighter()->defaultAttribute(DefaultAttribute::Whitespace);
      space && space->background != kClNone)
    background = space->background;
  FontSpec font;
  font.name = EditorCfg().FontName;
  font.size = EditorCfg().FontSize;
  TfmExport dialog(*doc, format, ExportClassStem(entry->componentName, entry->isDefinitionBased), background, font,
                   program.prompter(), window);
  // The dialog runs modally; its result is not needed, since runExport did the work.
  dialog.exec();
}

}  // namespace

void RegisterOutputCommands(CommandHost& host) {
  Program& program = host.program();
  QMainWindow* window = &host.window();
  auto hasDoc = [&program] { return program.workspace().active().has_value(); };
  QMenu* file = host.menu(Menu::File);
  // Made once per host and owned by it as its QObject parent.
  auto* printing = new PrintingState(host);

  Command c;
  c.name = "acPrint";
  c.caption = "&Print...";
  // A shortcut text that does not parse gives an empty shortcut.
  c.key = ShortcutFromText("Ctrl+P").value_or(Shortcut{});
  c.hintId = 1305;
  c.hint = "Print file";
  c.enabled = hasDoc;
  c.run = [&program, printing, window] {
    if (Document* doc = ActiveDocument(program)) {
      PrintJob job(*doc, printing->config());
      RunPrintDialog(job, window);
    }
  };
  QAction* print = host.add(Menu::File, c);
  c = Command{};
  c.name = "acPageSetup";
  c.caption = "Pa&ge Setup...";
  c.run = [printing, window] {
    TfmPageSetup dialog(printing->config(), window);
    // The page setup is stored only when accepted, so Cancel keeps the earlier settings.
    if (dialog.exec() == QDialog::Accepted) printing->settings().store(dialog.config());
  };
  QAction* setup = host.add(Menu::File, c);
  c = Command{};
  c.name = "acPrintPreview";
  c.caption = "Print Pre&view...";  // R is Recent Projects's letter in this menu
  c.hintId = 1306;
  c.hint = "Print preview";
  c.enabled = hasDoc;
  c.run = [&program, printing, window] {
    if (Document* doc = ActiveDocument(program)) {
      PrintJob job(*doc, printing->config());
      TfmPrnPreview preview(job, window);
      preview.exec();
    }
  };
  QAction* previewAction = host.add(Menu::File, c);
  // After Revert, in the order Print, Page Setup, Print Preview, then a separator.
  PlaceAfter(file, previewAction, {"acFileRevert", "acRename"});
  PlaceAfter(file, setup, {"acFileRevert", "acRename"});
  // Each call puts its action directly after the anchor, so placing them in reverse order leaves
  // Print first.
  PlaceAfter(file, print, {"acFileRevert", "acRename"});
  // The printing path for documents given on the command line.
  program.setPrintDocument([&program, printing, window](Document& doc) {
    PrintForCommandLine(program, *printing, window, doc);
  });

  c = Command{};
  c.name = "acSaveAsFTP";
  c.caption = "Save As FTP...";
  c.key = ShortcutFromText("Ctrl+Shift+S").value_or(Shortcut{});
  c.enabled = hasDoc;
  c.run = [&program, window] {
    // One window at a time: the pointer becomes null when the window deletes itself on close, so
    // the next run builds a new one.
    static QPointer<TfmSaveAsFTP> open;
    if (!open) {
      Document* doc = ActiveDocument(program);
      // New, untitled documents give an empty file name.
      const std::string file = doc && !doc->NewFile() ? doc->FileName() : std::string();
      open = new TfmSaveAsFTP(FtpConnections(AppDataDirectory()), file, program.prompter(), MakeCurlFtpClient,
                              window);
      open->adjustSize();
      // At the top right of the main window, 10 pixels in from its right edge.
      const QRect frame = window->frameGeometry();
      // For example, with the main frame's right edge at 1000 and a window 300 wide, x is 1000 -
      // 10 - 300 = 690.
      open->move(frame.right() - 10 - open->frameGeometry().width(), frame.top());
    }
    // An existing window is shown again and brought to the front.
    open->show();
    open->raise();
    open->activateWindow();
  };
  // The command sits directly after Save As.
  PlaceAfter(file, host.add(Menu::File, c), {"acSaveAs"});

  QMenu* exportMenu = host.addSubmenu(file, "acExport", "&Export");
  // The submenu is enabled only while a document is active.
  host.setMenuRules(exportMenu, {}, hasDoc);
  PlaceAfter(file, exportMenu->menuAction(), {"acWriteBlockToFile"});
  c = Command{};
  c.name = "acExportToHTML";
  c.caption = "To &Hypertext markup language (HTML)";
  c.run = [&program, window] { RunExport(program, window, ExportFormat::Html); };
  // Menu::None registers the command without placing it in a menu; it is then added to the Export
  // submenu by hand.
  exportMenu->addAction(host.add(Menu::None, c));
  c = Command{};
  c.name = "acExportToRTF";
  c.caption = "To &Rich text format (RTF)";
  c.run = [&program, window] { RunExport(program, window, ExportFormat::Rtf); };
  exportMenu->addAction(host.add(Menu::None, c));
}

}  // namespace qv
