/*
 * Loads and stores the compare settings through the settings registry, and turns the values into
 * the diff engine's options. Load and Save both open the Compare key and walk one shared list of
 * named values: Reader copies stored values over the fields and Writer stores the fields. The
 * constructor loads and the destructor saves, so a record's lifetime brackets one read and one
 * write. A given tree is wrapped by the registry; otherwise a default-constructed registry is
 * used.
 */
#include "compare/file_compare_settings.h"

#include "config/safe_registry.h"

namespace qv {

// Loading here means a fresh record already holds the stored values; any name with no stored value
// keeps its default from FileCompareValues.
TFileCompareSettings::TFileCompareSettings(SettingsTree* tree) : tree_(tree) { Load(); }

// Saving on destruction makes changes persist without an explicit Save call; a failed open is
// silent.
TFileCompareSettings::~TFileCompareSettings() { Save(); }

namespace {

// Reads or writes every value through one list, so the two directions never disagree.
template <class Visit>
void EachValue(FileCompareValues& v, Visit visit) {
  visit("File1Selection", v.File1Selection);
  visit("File1FromDiskFileName", v.File1FromDiskFileName);
  visit("File1EditingFileName", v.File1EditingFileName);
  visit("File2Selection", v.File2Selection);
  visit("File2FromDiskFileName", v.File2FromDiskFileName);
  visit("File2EditingFileName", v.File2EditingFileName);
  visit("IgnoreLeadingWhiteSpace", v.IgnoreLeadingWhiteSpace);
  visit("IgnoreCharacters", v.IgnoreCharacters);
  visit("CaseSensitive", v.CaseSensitive);
  visit("IgnoreTrailingWhiteSpace", v.IgnoreTrailingWhiteSpace);
  visit("IgnoreCharactersStr", v.IgnoreCharactersStr);
  visit("LineNumbers", v.LineNumbers);
  visit("MatchDepth", v.MatchDepth);
  visit("SimpleViewer", v.SimpleViewer);
  visit("ChangedTextColor", v.ChangedTextColor);
  visit("ChangedBGColor", v.ChangedBGColor);
  visit("InsertedTextColor", v.InsertedTextColor);
  visit("InsertedBGColor", v.InsertedBGColor);
  visit("DeletedTextColor", v.DeletedTextColor);
  visit("DeletedBGColor", v.DeletedBGColor);
  visit("EmptyBGColor", v.EmptyBGColor);
  visit("FontName", v.FontName);
  visit("FontSize", v.FontSize);
}

struct Reader {
  const TSafeRegistry& reg;
  // The current field is passed as the default, so a missing name leaves the field as it was,
  // whether that is the default or an earlier value.
  void operator()(const char* name, std::int32_t& x) const { x = reg.ReadIntDef(name, x); }
  // Colours are stored as plain integers and cast back on reading, mirroring Writer.
  void operator()(const char* name, Color& x) const {
    x = static_cast<Color>(reg.ReadIntDef(name, static_cast<std::int32_t>(x)));
  }
  void operator()(const char* name, bool& x) const { x = reg.ReadBoolDef(name, x); }
  void operator()(const char* name, std::string& x) const { x = reg.ReadStrDef(name, x); }
};

struct Writer {
  TSafeRegistry& reg;
  void operator()(const char* name, std::int32_t& x) const { reg.WriteInteger(name, x); }
  void operator()(const char* name, Color& x) const {
    reg.WriteInteger(name, static_cast<std::int32_t>(x));
  }
  void operator()(const char* name, bool& x) const { reg.WriteBool(name, x); }
  void operator()(const char* name, std::string& x) const { reg.WriteString(name, x); }
};

}  // namespace

void TFileCompareSettings::Load() {
  TSafeRegistry reg = tree_ ? TSafeRegistry(*tree_) : TSafeRegistry();
  // If there is no Compare key yet, as on a first run, every field stays unchanged.
  if (!reg.OpenKeyReadOnly(kCompareKey)) return;
  EachValue(*this, Reader{reg});
}

void TFileCompareSettings::Save() {
  TSafeRegistry reg = tree_ ? TSafeRegistry(*tree_) : TSafeRegistry();
  // Opened for writing, unlike Load's read-only open; if the open fails the values are simply not
  // saved.
  if (!reg.OpenKey(kCompareKey, true)) return;
  EachValue(*this, Writer{reg});
}

// Only the engine-related fields are copied. Each flag is set or cleared from its bool, so the
// defaults give case-sensitive and trailing-blank trimming on, and the other two off.
EngineOptions EngineOptionsOf(const FileCompareValues& v) {
  EngineOptions e;
  e.options.set(TrmDiffOption::fdoCaseSensitive, v.CaseSensitive);
  e.options.set(TrmDiffOption::fdoIgnoreCharacters, v.IgnoreCharacters);
  e.options.set(TrmDiffOption::fdoIgnoreTrailingWhiteSpace, v.IgnoreTrailingWhiteSpace);
  e.options.set(TrmDiffOption::fdoIgnoreLeadingWhiteSpace, v.IgnoreLeadingWhiteSpace);
  // The string becomes a character set even when IgnoreCharacters is off; LineNormalizer removes
  // characters only when the option is set and the set is not empty.
  e.ignoredChars = IgnoredCharsOf(v.IgnoreCharactersStr);
  e.lineNumbers = v.LineNumbers;
  e.matchDepth = v.MatchDepth;
  return e;
}

}  // namespace qv
