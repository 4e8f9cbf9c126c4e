// Expanding the "%" placeholders of a user command's program, start folder and parameters.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace qv {

class Prompter;

// What a document adds: caret (1-based), the word at the caret and the selection. A make file
// run from disk has none, and its "%c", "%l", "%w", "%S" stay as written.
struct PlaceholderDocument {
  int column = 1;
  int line = 1;
  std::string word;
  std::string selection;
};

struct PlaceholderContext {
  std::string fileName;        // full name of the file the command runs for
  bool useShortName = false;   // no short names here: the long name, nothing quoted
  const PlaceholderDocument* document = nullptr;
  std::string_view firstLine;  // the file's first line, for "%P"
  std::string value;           // what "%s" stands for
  // Answers one "%?"; empty function: "%?" gives empty text.
  std::function<std::string()> askParameter;
};

// "%%" "%n" "%f" "%P" "%F" "%s" "%p" "%e" "%c" "%l" "%w" "%S" and "%?" replaced in one pass
// from left to right; the values put in are never read again as placeholders. Without short
// names, a placeholder %n %f %p %s standing alone between blanks is put in double quotes and
// the text is trimmed.
std::string ExpandPlaceholders(std::string_view text, const PlaceholderContext& context);

// The parameters a file names in its first line: the quoted text after "%PARAMETERS" (any
// case), where \" and \\ stand for the character. Empty when there is none.
std::string FileParameters(std::string_view firstLine);

// The "%?" question: an input box whose default, and whose answer, is the last optional
// parameter; a cancelled box answers the default.
std::string AskOptionalParameter(Prompter& prompter, std::string& lastParameter);

// The program-wide last optional parameter (not saved).
std::string& LastOptionalParameter();

}  // namespace qv
