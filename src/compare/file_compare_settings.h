// The compare settings: which sources the dialog offers, the engine's options, the viewer's
// colours and font. Read from the Compare key when made, written back when destroyed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "compare/diff_options.h"
#include "editor/color.h"

namespace qv {

class SettingsTree;

inline constexpr std::string_view kCompareKey = "\\Software\\Quirvane\\Quirvane\\Compare\\";

// The three kinds of source.
enum class CompareSourceKind : std::uint8_t { CurrentFile = 0, EditingFile = 1, FileFromDisk = 2 };

// The values alone, with their defaults.
struct FileCompareValues {
  std::int32_t File1Selection = 0;
  std::string File1FromDiskFileName;
  std::string File1EditingFileName;
  std::int32_t File2Selection = 0;
  std::string File2FromDiskFileName;
  std::string File2EditingFileName;
  bool IgnoreLeadingWhiteSpace = false;
  bool IgnoreCharacters = false;
  bool CaseSensitive = true;
  bool IgnoreTrailingWhiteSpace = true;
  std::string IgnoreCharactersStr;
  bool LineNumbers = true;
  std::int32_t MatchDepth = 1;
  bool SimpleViewer = true;
  Color ChangedTextColor = 0xFF0000;
  Color ChangedBGColor = 0x00FFFF;
  Color InsertedTextColor = 0x0000FF;
  Color InsertedBGColor = kClWindow;
  Color DeletedTextColor = 0x808080;
  Color DeletedBGColor = kClWindow;
  Color EmptyBGColor = kClBtnFace;
  std::string FontName = "Courier New";
  std::int32_t FontSize = 9;

  bool operator==(const FileCompareValues&) const = default;
};

// A settings record that reads itself on creation and writes itself on destruction.
class TFileCompareSettings : public FileCompareValues {
 public:
  // Without a tree, the program-wide settings tree.
  explicit TFileCompareSettings(SettingsTree* tree = nullptr);
  ~TFileCompareSettings();
  TFileCompareSettings(const TFileCompareSettings&) = delete;
  TFileCompareSettings& operator=(const TFileCompareSettings&) = delete;

  // Takes the other record's values (the tree stays this record's own).
  void Assign(const FileCompareValues& other) { FileCompareValues::operator=(other); }
  void Load();
  void Save();

 private:
  SettingsTree* tree_;
};

// The engine options, ignored characters, depth and line numbers the values ask for; depths of
// 100 and above are left to the engine, which keeps its previous depth.
struct EngineOptions {
  TrmDiffOptions options;
  IgnoredCharSet ignoredChars;
  bool lineNumbers = true;
  int matchDepth = 1;
};
EngineOptions EngineOptionsOf(const FileCompareValues& v);

}  // namespace qv
