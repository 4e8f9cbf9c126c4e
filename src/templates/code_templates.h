// Code templates: the ".ctpl" files kept per highlighter, read the way the Code Template dialog
// reads them and the way expansion reads them, written back, and expanded at the caret.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Editor;

// A template as the Code Template dialog edits it.
struct CodeTemplate {
  std::string shortcut;
  std::string description;
  std::vector<std::string> body;  // lines; the first "|" marks the caret
  bool operator==(const CodeTemplate&) const = default;
};

// A template as expansion reads it: the body lines already joined with CR LF.
struct ExpansionTemplate {
  std::string name;
  std::string description;
  std::string body;
  bool operator==(const ExpansionTemplate&) const = default;
};

// The file of a highlighter entry's templates: each of * / : ; \ | in the name becomes "_".
std::string TemplateFileName(std::string_view entryName);

// The dialog's reading: "[shortcut | description]" headers; a header without "|" and its lines
// are skipped; a file whose first line is no header gives no templates.
std::vector<CodeTemplate> ReadTemplatesForDialog(std::string_view text);
// The dialog's writing: header, body lines without trailing blanks and trailing empty lines,
// an empty line; CR LF breaks.
std::string WriteTemplates(const std::vector<CodeTemplate>& templates);

// Expansion's reading, header form or the "name / =body line" form.
std::vector<ExpansionTemplate> ReadTemplatesForExpansion(std::string_view text);

// True for a shortcut the shortcut editor accepts: not empty, letters, digits and "_" only.
bool IsValidTemplateShortcut(std::string_view shortcut);

// Expands the word before the caret: the exact shortcut (the last such template) or the only
// one it begins. The word is replaced by the indented body and the caret goes to the marker.
// False when nothing was expanded.
bool ExpandTemplate(Editor& editor, const std::vector<ExpansionTemplate>& templates);

// Whether Insert Code From Template needs the pick list: the identifier word around the
// character right of the caret is empty or begins several shortcuts.
bool TemplatePickListNeeded(const Editor& editor, const std::vector<ExpansionTemplate>& templates);

// The pick list's start: selects the word at the caret (the typing aids' word) and gives the rows
// for it.
std::vector<const ExpansionTemplate*> SelectPickListWord(Editor& editor, const std::vector<ExpansionTemplate>& templates);

// The pick list's rows for the word: templates whose shortcut begins with it (without case), or
// every template when none does; sorted by "shortcut<TAB>description" without case.
std::vector<const ExpansionTemplate*> TemplatePickRows(const std::vector<ExpansionTemplate>& templates,
                                                       std::string_view word);

// The templates of each highlighter entry, read from "<folder>/<entry>.ctpl" on first use and
// kept until reloaded. A missing or unreadable file means no templates.
class CodeTemplateStore {
 public:
  explicit CodeTemplateStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path FileOf(std::string_view entryName) const { return folder_ / TemplateFileName(entryName); }
  const std::vector<ExpansionTemplate>& Templates(const std::string& entryName);
  void ReloadTemplates(const std::string& entryName);

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::vector<ExpansionTemplate>> sets_;
};

// The file's text, or nothing when it cannot be read.
std::optional<std::string> ReadTemplateFile(const std::filesystem::path& file);

}  // namespace qv
