// Exporting a whole file from a script: the highlighter its name selects, no window.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "output/export_format.h"
#include "platform/prompter.h"
#include "platform/settings_tree.h"

namespace qv {

// Reads `input`, exports it and writes `output` whole (a failed write leaves an existing file
// as it was). Plain-text files are refused with "Cannot export flat text files.".
Status ExportFileForScript(ExportFormat format, const std::string& input, const std::string& output,
                           const std::filesystem::path& definitionFolder);

// The save dialog (the format's filter and extension) until a name is chosen whose overwrite,
// when it exists, the user allows; nothing when the dialog is cancelled.
std::optional<std::string> ChooseExportFile(ExportFormat format, const std::string& proposedName,
                                            Prompter& prompter);

// Exports straight into the file, which is put in place only when complete: a failure or a
// cancel leaves an existing file as it was. The reason of a failed write goes to `error`.
ExportStatus ExportToFile(ExportFormat format, const TextBuffer& text, const Highlighter& highlighter,
                          const ExportSettings& settings, std::optional<ExportRange> range,
                          const ExportProgress& progress, const std::string& file, std::string* error = nullptr);

}  // namespace qv
