// The script export of a whole file.
#include "output/export_file.h"

#include "config/shared_dialogs.h"
#include "editor/display_charset.h"
#include "highlight/highlighter_table.h"
#include "highlight/languages/builtin_highlighters.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"

namespace qv {

// Loads the file, finds its highlighter by file name after loading definitions and saved settings,
// and exports through ExportToFile. A load failure without a message gets a generic one.
Status ExportFileForScript(ExportFormat format, const std::string& input, const std::string& output,
                           const std::filesystem::path& definitionFolder) {
  TextBuffer text;
  const BufferIoResult loaded = text.loadFile(input);
  if (!loaded.ok) return Status::Failure(loaded.error.empty() ? "Error opening '" + input + "'." : loaded.error);

  HighlighterTable table(MakeBuiltinHighlighter);
  HeadlessPrompter prompter;
  // Definitions are built, then saved settings applied, both before the lookup by file name.
  table.BuildHighlighterTable(definitionFolder, prompter);
  Registry registry;
  table.LoadHighlighterSettings(registry);
  const THighLighter& entry = table.FindHighlighterByFileName(input);
  // Refused when no highlighter matches or when the match is the flat-text one named hlTxt.
  if (!entry.highlighter || entry.componentName == "hlTxt")
    return Status::Failure("Cannot export flat text files.");

  ExportSettings settings;
  settings.title = std::filesystem::path(input).filename().string();
  settings.classStem = ExportClassStem(entry.componentName, entry.isDefinitionBased);
  // Output is UTF-8 exactly when ChooseDisplayCharset picks UTF-8 for this text.
  settings.utf8 = ChooseDisplayCharset(text) == DisplayCharset::Utf8;
  // The background comes from the whitespace attribute only when it has a colour other than
  // kClNone; otherwise the settings keep their default.
  if (const HighlighterAttribute* space = entry.highlighter->defaultAttribute(DefaultAttribute::Whitespace);
      space && space->background != kClNone)
    settings.background = space->background;
  std::string why;
  // Whole file: no range and an empty progress callback.
  const ExportStatus status =
      ExportToFile(format, text, *entry.highlighter, settings, std::nullopt, {}, output, &why);
  if (status == ExportStatus::SinkFailed) return Status::Failure("Error saving '" + output + "'. " + why);
  if (status != ExportStatus::Done) return Status::Failure("Cannot export '" + input + "'.");
  return {};
}

std::optional<std::string> ChooseExportFile(ExportFormat format, const std::string& proposedName,
                                            Prompter& prompter) {
  FileDialogRequest request;
  request.fileName = proposedName;
  request.filter = ExportFilter(format);
  request.defaultExt = ExportDefaultExtension(format);
  // Loops until a name is confirmed or the dialog is cancelled; declining the overwrite reopens
  // the dialog with the name just chosen.
  for (;;) {
    const std::optional<FileDialogAnswer> answer = prompter.saveFile(request);
    if (!answer || answer->files.empty() || answer->files.front().empty()) return std::nullopt;
    const std::string& name = answer->files.front();
    if (ConfirmOverwrite(name, prompter)) return name;
    request.fileName = name;
  }
}

ExportStatus ExportToFile(ExportFormat format, const TextBuffer& text, const Highlighter& highlighter,
                          const ExportSettings& settings, std::optional<ExportRange> range,
                          const ExportProgress& progress, const std::string& file, std::string* error) {
  AtomicFileWriter writer(file);
  auto failed = [&] {
    if (error) *error = writer.error();
    return ExportStatus::SinkFailed;
  };
  // Each chunk from ExportTo goes to the writer, and any writer failure becomes SinkFailed with
  // the writer's error. Commit happens only after ExportTo returns Done.
  if (!writer.begin()) return failed();
  const ExportStatus status = ExportTo(format, text, highlighter, settings, range, progress,
                                       [&writer](std::string_view chunk) { return writer.write(chunk); });
  if (status == ExportStatus::SinkFailed) return failed();
  if (status != ExportStatus::Done) return status;  // the writer drops the unfinished file
  if (!writer.commit()) return failed();
  return ExportStatus::Done;
}

}  // namespace qv
