/*
 * Keeps the table of user-command sets and finds a file's command in it. UserExecTable holds at
 * most kMaxUserExecSets sets, whether filled by add or assign. FindUserCommand matches the file's
 * extension against each set's comma list in order. LoadUserCommands and SaveUserCommands map the
 * table onto the settings tree: a Count under the root, one numbered key per set holding
 * Extensions, and below that a subkey per function key holding the command's fields.
 */
#include "tools/user_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "config/safe_registry.h"
#include "platform/registry.h"

namespace qv {

namespace {

constexpr std::string_view kRoot = "\\Software\\Quirvane\\Quirvane\\UserExecKeys";

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps toupper defined for bytes above 127; the change is made byte
  // by byte, so only single-byte letters are affected.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Limited(std::string text) {
  // Texts over kUserExecTextLimit bytes are cut to their first 255 bytes.
  if (text.size() > kUserExecTextLimit) text.resize(kUserExecTextLimit);
  return text;
}

// Set 3, for example, lives at the root key followed by \3.
std::string SetPath(std::size_t index) { return std::string(kRoot) + "\\" + std::to_string(index); }

}  // namespace

bool UserExecTable::add(TUserExecSet set) {
  if (sets_.size() >= kMaxUserExecSets) return false;
  sets_.push_back(std::move(set));
  return true;
}

void UserExecTable::assign(std::vector<TUserExecSet> sets) {
  if (sets.size() > kMaxUserExecSets) sets.resize(kMaxUserExecSets);
  sets_ = std::move(sets);
}

std::string FileExtension(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.rfind('.');
  // The last dot counts only after the last / or \: "a.tar.gz" gives ".gz", "src.d/make" gives ""
  // and "file." gives ".".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(fileName.substr(dot));
}

const TUserExecKey* UserExecTable::FindUserCommand(int keyIndex, std::string_view fileName) const {
  if (keyIndex < 0 || keyIndex >= kUserExecKeyCount) return nullptr;
  std::string ext = Upper(FileExtension(fileName));
  // Both "" and a bare "." leave nothing to match.
  if (ext.size() <= 1) return nullptr;
  // Commas on both sides make matches whole: "main.cpp" looks for ",CPP," in ",C,CPP,H," and finds
  // it, while "x.c" looks for ",C," and does not match "cpp".
  const std::string needle = "," + ext.substr(1) + ",";
  for (const TUserExecSet& set : sets_) {
    // The first set listing the extension wins, even if its key for this index has an empty
    // command.
    if (("," + Upper(set.Extensions) + ",").find(needle) != std::string::npos) return &set.Keys[keyIndex];
  }
  return nullptr;
}

UserExecTable& ProgramUserCommands() {
  // Built on the first call and shared by every caller after that.
  static UserExecTable table;
  return table;
}

void LoadUserCommands(Registry& reg, UserExecTable& table) {
  // Cleared first, so a load replaces the table; a root that cannot be opened gives the ready-made
  // sets instead.
  table.clear();
  if (!reg.OpenKeyReadOnly(kRoot)) {
    table.assign(ReadyMadeUserCommands());
    return;
  }
  // Count is clamped, so 100 reads 64 sets and a negative value reads none.
  const std::int32_t count = std::clamp<std::int32_t>(ReadIntDef(reg, "Count", 0), 0, kMaxUserExecSets);
  for (std::int32_t i = 0; i < count; ++i) {
    TUserExecSet set;
    // A set key that cannot be opened leaves Extensions empty, and a missing function-key subkey
    // leaves that command at its defaults, ScrollConsole true.
    if (reg.OpenKeyReadOnly(SetPath(i))) set.Extensions = Limited(ReadStrDef(reg, "Extensions", ""));
    for (int k = 0; k < kUserExecKeyCount; ++k) {
      TUserExecKey& key = set.Keys[k];
      if (!reg.OpenKeyReadOnly(SetPath(i) + "\\" + kUserExecKeyNames[k])) continue;
      key.ExecCommand = Limited(ReadStrDef(reg, "ExecCommand", ""));
      key.StartDir = Limited(ReadStrDef(reg, "StartDir", ""));
      key.Params = Limited(ReadStrDef(reg, "Params", ""));
      key.Hint = Limited(ReadStrDef(reg, "Hint", ""));
      key.ParserRule = Limited(ReadStrDef(reg, "ParserRule", ""));
      key.Win = ReadIntDef(reg, "Win", 0);
      key.SaveMode = static_cast<std::uint8_t>(ReadIntDef(reg, "SaveMode", 0));
      key.CaptureOutput = ReadBoolDef(reg, "CaptureOutput", false);
      key.PauseAfterExecution = ReadBoolDef(reg, "PauseAfterExecution", false);
      key.IdlePriority = ReadBoolDef(reg, "IdlePriority", false);
      key.UseShortName = ReadBoolDef(reg, "UseShortName", false);
      key.ScrollConsole = ReadBoolDef(reg, "ScrollConsole", true);
    }
    // add cannot refuse here, since count is at most kMaxUserExecSets.
    table.add(std::move(set));
  }
  reg.CloseKey();
}

void SaveUserCommands(Registry& reg, const UserExecTable& table) {
  if (!reg.OpenKey(kRoot, true)) return;
  // Loading reads only indices below Count, so set keys left from a longer earlier table are
  // ignored.
  reg.WriteInteger("Count", static_cast<std::int32_t>(table.sets().size()));
  for (std::size_t i = 0; i < table.sets().size(); ++i) {
    const TUserExecSet& set = table.sets()[i];
    if (!reg.OpenKey(SetPath(i), true)) continue;
    reg.WriteString("Extensions", set.Extensions);
    for (int k = 0; k < kUserExecKeyCount; ++k) {
      const TUserExecKey& key = set.Keys[k];
      if (!reg.OpenKey(SetPath(i) + "\\" + kUserExecKeyNames[k], true)) continue;
      reg.WriteString("ExecCommand", key.ExecCommand);
      reg.WriteString("StartDir", key.StartDir);
      reg.WriteString("Params", key.Params);
      reg.WriteString("Hint", key.Hint);
      reg.WriteInteger("Win", key.Win);
      reg.WriteInteger("SaveMode", key.SaveMode);
      reg.WriteBool("CaptureOutput", key.CaptureOutput);
      reg.WriteBool("ScrollConsole", key.ScrollConsole);
      reg.WriteBool("PauseAfterExecution", key.PauseAfterExecution);
      reg.WriteBool("IdlePriority", key.IdlePriority);
      reg.WriteBool("UseShortName", key.UseShortName);
      reg.WriteString("ParserRule", key.ParserRule);
    }
  }
  reg.CloseKey();
}

}  // namespace qv
