// The File menu's printing, export and FTP commands.
#include "output/ui/output_commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include "config/editor_cfg.h"
#include "config/translation.h"
#include "documents/document.h"
#include "highlight/highlighter_table.h"
#include "output/ui/export_dialog.h"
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
      if (items[i]->objectName() != name && !(items[i]->menu() && items[i]->menu()->objectName() == name))
        continue;
      menu->removeAction(action);
      if (i + 1 < items.size()) menu->insertAction(items[i + 1], action);
      else menu->addAction(action);
      return;
    }
  }
}

void RunExport(Program& program, QWidget* window, ExportFormat format) {
  const auto handle = program.workspace().active();
  Document* doc = handle ? program.workspace().document(*handle) : nullptr;
  const THighLighter* entry = doc ? program.HighlighterEntryOf(*doc) : nullptr;
  if (!doc || !entry || entry->componentName == "hlTxt" || !doc->editor().highlighter()) {
    program.prompter().message(TranslatedText(3012, "Error"), TranslatedText(1001, "Cannot export flat text files."),
                               MsgIcon::Error, MsgButtons::Ok);
    return;
  }
  Color background = kClWindow;
  if (const HighlighterAttribute* space = doc->editor().highlighter()->defaultAttribute(DefaultAttribute::Whitespace);
      space && space->background != kClNone)
    background = space->background;
  FontSpec font;
  font.name = EditorCfg().FontName;
  font.size = EditorCfg().FontSize;
  TfmExport dialog(*doc, format, ExportClassStem(entry->componentName, entry->isDefinitionBased), background, font,
                   program.prompter(), window);
  dialog.exec();
}

}  // namespace

void RegisterOutputCommands(CommandHost& host) {
  Program& program = host.program();
  QMainWindow* window = &host.window();
  auto hasDoc = [&program] { return program.workspace().active().has_value(); };
  QMenu* file = host.menu(Menu::File);

  QMenu* exportMenu = host.addSubmenu(file, "acExport", "&Export");
  host.setMenuRules(exportMenu, {}, hasDoc);
  PlaceAfter(file, exportMenu->menuAction(), {"acWriteBlockToFile"});
  Command c;
  c.name = "acExportToHTML";
  c.caption = "To &Hypertext markup language (HTML)";
  c.run = [&program, window] { RunExport(program, window, ExportFormat::Html); };
  exportMenu->addAction(host.add(Menu::None, c));
  c = Command{};
  c.name = "acExportToRTF";
  c.caption = "To &Rich text format (RTF)";
  c.run = [&program, window] { RunExport(program, window, ExportFormat::Rtf); };
  exportMenu->addAction(host.add(Menu::None, c));
}

}  // namespace qv
