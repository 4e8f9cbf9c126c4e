// The environment options and their keys Global, General and Misc.
#include "config/env_options.h"

#include <utility>

#include "config/file_names.h"
#include "config/safe_registry.h"
#include "platform/folders.h"
#include "platform/settings_tree.h"

namespace qv {
namespace {

// Global and Misc hold one value each and General the rest; each section is read or written only
// when OpenKey succeeds on its key, else its fields stay as they were.
constexpr std::string_view kGlobalKey = "\\Software\\Quirvane\\Quirvane\\Global\\";
constexpr std::string_view kGeneralKey = "\\Software\\Quirvane\\Quirvane\\General\\";
constexpr std::string_view kMiscKey = "\\Software\\Quirvane\\Quirvane\\Misc\\";

// The options write LastDir when destroyed at exit, so the settings tree they write to must be
// made first: function-local statics are destroyed in the reverse order of their construction.
std::unique_ptr<TEnvOptions>& Slot() {
  // The comma expression calls UserSettings() only to construct the settings tree first, then
  // starts the slot empty; EnvOptions fills it on first use.
  static std::unique_ptr<TEnvOptions> slot = (UserSettings(), nullptr);
  return slot;
}

}  // namespace

// BackupDir is programFolder with "Backup" appended and no separator added, so "/opt/app/" gives
// "/opt/app/Backup"; LoadEnvOptions may then replace it with the stored value.
TEnvOptions::TEnvOptions(std::string programFolder, SettingsTree* tree)
    : BackupDir(std::move(programFolder) + "Backup"), tree_(tree) {
  LoadEnvOptions();
}

// Only LastDir is written here, so a folder noted during the run is kept even when SaveEnvOptions
// is never called.
TEnvOptions::~TEnvOptions() { SaveLastDir(); }

// With no tree given, the program-wide tree is looked up on every call rather than kept.
SettingsTree& TEnvOptions::tree() const { return tree_ ? *tree_ : UserSettings(); }

void TEnvOptions::LoadEnvOptions() {
  TSafeRegistry reg(tree());
  if (reg.OpenKey(kGlobalKey, true)) {
    // Each read passes the field's current value as its default, so the member initializers act as
    // the defaults.
    ShiftClickClosesFileTab = reg.ReadBoolDef("ShiftClickClosesFileTab", ShiftClickClosesFileTab);
  }
  if (reg.OpenKey(kGeneralKey, true)) {
    Backup = reg.ReadBoolDef("Backup", Backup);
    BackupDir = reg.ReadStrDef("BackupDir", BackupDir);
    BackupDOSFileName = reg.ReadBoolDef("BackupDOSFileName", BackupDOSFileName);
    DetectFileChanges = reg.ReadBoolDef("DetectFileChanges", DetectFileChanges);
    AutoUpdateChangedFiles = reg.ReadBoolDef("AutoUpdateChangedFiles", AutoUpdateChangedFiles);
    MinimizeIfNoFiles = reg.ReadBoolDef("MinimizeIfNoFiles", MinimizeIfNoFiles);
    MinimizeToTray = reg.ReadBoolDef("MinimizeToTray", MinimizeToTray);
    StartAction = reg.ReadIntDef("StartAction", StartAction);
    RememberLastDir = reg.ReadBoolDef("RememberLastDir", RememberLastDir);
    RememberFindCfg = reg.ReadBoolDef("RememberFindCfg", RememberFindCfg);
    // LastDir is read with the General values but written only by SaveLastDir, never by
    // SaveEnvOptionsTo.
    LastDir = reg.ReadStrDef("LastDir", LastDir);
    MultipleInstances = reg.ReadBoolDef("MultipleInstances", MultipleInstances);
  }
  if (reg.OpenKey(kMiscKey, true)) {
    SQLDialect = reg.ReadIntDef("SQLDialect", SQLDialect);
  }
}

void TEnvOptions::SaveEnvOptions() { SaveEnvOptionsTo(tree()); }

void TEnvOptions::SaveEnvOptionsTo(SettingsTree& tree) const {
  TSafeRegistry reg(tree);
  if (reg.OpenKey(kGlobalKey, true)) {
    reg.WriteBool("ShiftClickClosesFileTab", ShiftClickClosesFileTab);
  }
  if (reg.OpenKey(kGeneralKey, true)) {
    reg.WriteBool("Backup", Backup);
    reg.WriteString("BackupDir", BackupDir);
    reg.WriteBool("BackupDOSFileName", BackupDOSFileName);
    reg.WriteBool("DetectFileChanges", DetectFileChanges);
    reg.WriteBool("AutoUpdateChangedFiles", AutoUpdateChangedFiles);
    reg.WriteBool("MinimizeIfNoFiles", MinimizeIfNoFiles);
    reg.WriteBool("MinimizeToTray", MinimizeToTray);
    reg.WriteInteger("StartAction", StartAction);
    reg.WriteBool("RememberLastDir", RememberLastDir);
    reg.WriteBool("RememberFindCfg", RememberFindCfg);
    reg.WriteBool("MultipleInstances", MultipleInstances);
  }
  if (reg.OpenKey(kMiscKey, true)) {
    reg.WriteInteger("SQLDialect", SQLDialect);
  }
}

void TEnvOptions::SaveLastDir() {
  TSafeRegistry reg(tree());
  if (reg.OpenKey(kGeneralKey, true)) reg.WriteString("LastDir", LastDir);
}

TEnvOptions& EnvOptions() {
  // Created on the first call; after ReleaseEnvOptions the next call builds a new instance that
  // reads the settings again.
  if (!Slot()) Slot() = std::make_unique<TEnvOptions>(ApplicationDirectory());
  return *Slot();
}

// Resetting runs the destructor, which writes LastDir while the settings tree still exists.
void ReleaseEnvOptions() { Slot().reset(); }

void NoteLastDir(std::string_view fileName) { NoteLastDir(EnvOptions().LastDir, fileName); }

}  // namespace qv
