// Exporting a whole file from a script: the highlighter its name selects, no window.
#pragma once
#include <filesystem>
#include <string>

#include "output/export_format.h"
#include "platform/prompter.h"
#include "platform/settings_tree.h"

namespace qv {

// Reads `input`, exports it and writes `output` whole (a failed write leaves an existing file
// as it was). Plain-text files are refused with "Cannot export flat text files.".
Status ExportFileForScript(ExportFormat format, const std::string& input, const std::string& output,
                           const std::filesystem::path& definitionFolder);

enum class SaveExportResult { Saved, Cancelled, WriteFailed };

// The save dialog (the format's filter and extension) until a name is chosen whose overwrite,
// when it exists, the user allows; then the text is written whole. A failed write is reported
// with "Error saving '%s'." and leaves an existing file as it was.
SaveExportResult SaveExportedText(ExportFormat format, std::string_view text,
                                  const std::string& proposedName, Prompter& prompter);

}  // namespace qv
