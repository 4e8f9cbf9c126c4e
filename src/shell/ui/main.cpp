// Program entry: GNU options first, then the editor itself.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "config/registry_export.h"
#include "output/export_file.h"
#include "output/ui/print_runner.h"
#include "platform/folders.h"
#include "platform/sqlite_settings_tree.h"
#include "shell/gnu_options.h"
#include "shell/ui/application.h"
#include "version.h"

namespace {

// --import-settings and --export-settings work on the settings file and end the program.
int RunSettingsTransfer(const qv::GnuOptions& options) {
  // The store is opened for an export as well as an import. Its message is printed, but an export
  // still goes ahead.
  qv::SettingsStore store = qv::OpenSettingsStore(qv::SettingsDatabasePath());
  if (!store.message.empty()) std::cerr << "quirvane: " << store.message << "\n";
  if (options.importSettings) {
    // An import ends with status 1 unless the store is persistent. An export has no such check.
    if (!store.persistent) {
      std::cerr << "quirvane: nothing was imported, the settings file cannot be used\n";
      return 1;
    }
    const qv::Status imported = qv::ImportRegistrySettings(*store.tree, *options.importSettings);
    if (!imported) {
      std::cerr << "quirvane: " << imported.error << "\n";
      return 1;
    }
  }
  // When both options are given, the import runs first, so the export writes the tree as it stands
  // after the import. A failed import returns before any export.
  if (options.exportSettings) {
    const qv::Status exported = qv::ExportRegistrySettings(*store.tree, *options.exportSettings);
    if (!exported) {
      std::cerr << "quirvane: " << exported.error << "\n";
      return 1;
    }
  }
  return 0;
}

// Copies the shipped defaults the program folder lacks, leaving the user's files alone.
void SeedProgramFolderAtStart() {
  std::error_code ec;
  // The executable's own path. If it cannot be read, ec is set, and the executable's folder is
  // left out both of the resource candidates and of the plug-in copy below.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path resources = qv::FindResourceDirectory(
      qv::ResourceDirectoryCandidates(QUIRVANE_RESOURCE_DIR, ec ? std::filesystem::path() : exe));
  // Copy failures are only reported; the start carries on.
  const qv::SeedResult seeded = qv::SeedProgramFolder(resources, qv::ApplicationDirectory());
  for (const auto& error : seeded.errors) std::cerr << "quirvane: cannot copy " << error << "\n";
  // A program run from its build folder has the plug-ins built beside it.
  const std::filesystem::path built = ec ? std::filesystem::path() : exe.parent_path() / "plugins";
  // An empty path means the executable path was not read. From here on, ec holds the result of
  // is_directory.
  if (!built.empty() && std::filesystem::is_directory(built, ec)) {
    const qv::SeedResult plugins =
        qv::SeedProgramFolder(built, std::filesystem::path(qv::ApplicationDirectory()) / "plugins");
    for (const auto& error : plugins.errors) std::cerr << "quirvane: cannot copy " << error << "\n";
  }
}

// --export-html and --export-rtf write one file without a window.
int RunFileConversion(const qv::GnuOptions::FileConversion& conversion) {
  // Any option other than --export-rtf gives HTML. --print-pdf is handled in main before this is
  // called.
  const qv::ExportFormat format =
      conversion.option == "--export-rtf" ? qv::ExportFormat::Rtf : qv::ExportFormat::Html;
  const qv::Status done = qv::ExportFileForScript(
      format, conversion.input, conversion.output,
      std::filesystem::path(qv::ApplicationDirectory()) / "Highlighters");
  if (!done) {
    std::cerr << "quirvane: " << done.error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0], the program's name, is left out of the options.
  std::vector<std::string> args(argv + 1, argv + argc);
  const qv::GnuOptions options = qv::ParseGnuOptions(args);
  if (!options.error.empty()) {
    std::cerr << "quirvane: " << options.error << "\nTry 'quirvane --help' for more information.\n";
    // Exit status 2 means a bad command line. 1 means a failed transfer or conversion, and 0 means
    // success.
    return 2;
  }
  if (options.help) {
    std::cout << qv::HelpText();
    return 0;
  }
  if (options.version) {
    std::cout << qv::VersionText();
    return 0;
  }

  // A settings transfer ends the program before the program folder is seeded or the settings are
  // installed.
  if (options.importSettings || options.exportSettings) return RunSettingsTransfer(options);

  SeedProgramFolderAtStart();
  qv::SettingsStore settings = qv::OpenSettingsStore(qv::SettingsDatabasePath());
  // The message is copied before the tree is moved out, so it can still be handed to the window at
  // the end.
  const std::string settingsMessage = settings.message;
  // The settings are installed before any of the three remaining paths runs: PDF printing,
  // conversion or the window.
  qv::InstallUserSettings(std::move(settings.tree));
  if (options.conversion && options.conversion->option == "--print-pdf")
    return qv::PrintFileToPdfForScript(argc, argv, options.conversion->input, options.conversion->output);
  if (options.conversion) return RunFileConversion(*options.conversion);

  return qv::RunApplication(argc, argv, options.rest, settingsMessage);
}
