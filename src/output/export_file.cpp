// The script export of a whole file.
#include "output/export_file.h"

#include "config/shared_dialogs.h"
#include "editor/display_charset.h"
#include "highlight/highlighter_table.h"
#include "highlight/languages/builtin_highlighters.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"

namespace qv {

Status ExportFileForScript(ExportFormat format, const std::string& input, const std::string& output,
                           const std::filesystem::path& definitionFolder) {
  TextBuffer text;
  const BufferIoResult loaded = text.loadFile(input);
  if (!loaded.ok) return Status::Failure(loaded.error.empty() ? "Error opening '" + input + "'." : loaded.error);

  HighlighterTable table(MakeBuiltinHighlighter);
  HeadlessPrompter prompter;
  table.BuildHighlighterTable(definitionFolder, prompter);
  Registry registry;
  table.LoadHighlighterSettings(registry);
  const THighLighter& entry = table.FindHighlighterByFileName(input);
  if (!entry.highlighter || entry.componentName == "hlTxt")
    return Status::Failure("Cannot export flat text files.");

  ExportSettings settings;
  settings.title = std::filesystem::path(input).filename().string();
  settings.classStem = ExportClassStem(entry.componentName, entry.isDefinitionBased);
  settings.utf8 = ChooseDisplayCharset(text) == DisplayCharset::Utf8;
  if (const HighlighterAttribute* space = entry.highlighter->defaultAttribute(DefaultAttribute::Whitespace);
      space && space->background != kClNone)
    settings.background = space->background;
  const std::optional<std::string> result = ExportText(format, text, *entry.highlighter, settings);
  if (!result) return Status::Failure("Cannot export '" + input + "'.");
  const Status written = WriteFileAtomically(output, *result);
  if (!written) return Status::Failure("Error saving '" + output + "'. " + written.error);
  return {};
}

SaveExportResult SaveExportedText(ExportFormat format, std::string_view text,
                                  const std::string& proposedName, Prompter& prompter) {
  FileDialogRequest request;
  request.fileName = proposedName;
  request.filter = ExportFilter(format);
  request.defaultExt = ExportDefaultExtension(format);
  for (;;) {
    const std::optional<FileDialogAnswer> answer = prompter.saveFile(request);
    if (!answer || answer->files.empty() || answer->files.front().empty()) return SaveExportResult::Cancelled;
    const std::string& name = answer->files.front();
    std::error_code ec;
    if (std::filesystem::exists(name, ec) && !ConfirmOverwrite(name, prompter)) {
      request.fileName = name;
      continue;
    }
    if (!WriteFileAtomically(name, text)) {
      ShowSaveError(name, prompter);
      return SaveExportResult::WriteFailed;
    }
    return SaveExportResult::Saved;
  }
}

}  // namespace qv
