// What file compare asks of the program around it: the open documents, opening and activating
// them, the open-file dialog, the editor's tab width and the prompter.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Document;
class Prompter;

class CompareHost {
 public:
  virtual ~CompareHost() = default;
  // Every open document in tab order.
  virtual std::vector<Document*> documents() const = 0;
  virtual Document* activeDocument() const = 0;
  // Activates the document of the file, opening it when needed; nullptr (after the host told the
  // user) when it cannot be read.
  virtual Document* openDocument(const std::string& fileName) = 0;
  virtual void activateDocument(Document& doc) = 0;
  // Scrolls the active document so its caret line stands in the middle of the view.
  virtual void centerCaretLine(Document& doc) = 0;
  virtual void activateMainWindow() = 0;
  // The main window's open-file dialog preset with a name; nothing when cancelled.
  virtual std::optional<std::string> chooseFile(const std::string& initial) = 0;
  virtual int tabWidth() const = 0;
  virtual Prompter& prompter() = 0;
};

}  // namespace qv
