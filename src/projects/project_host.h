// What the project manager needs of the main window, kept apart from the project file's
// types so widgets can implement it with few includes.
#pragma once
#include <cstdint>
#include <string>

#include "shell/command_line.h"

namespace qv {

class Document;
class Prompter;
class Workspace;
struct DocumentServices;

// A document window's normal rectangle inside the main window's client area.
struct PlacementRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// What the window side adds to a document's state.
struct DocumentWindowState {
  PlacementRect placement;
  std::string highlighter;  // the hand-chosen highlighter's name, empty for the default
};

enum class ProjectEvent {
  Attached,     // a project was opened: the file panel's Project page shows it
  Created,      // a new project: the file panel and its Project page are shown
  Detached,     // the project closed: the Project page goes
  RowsChanged,  // the Project page's rows need refreshing
};

// What the project manager needs beyond the workspace of documents.
class ProjectHost {
 public:
  virtual ~ProjectHost() = default;
  virtual Workspace& workspace() = 0;
  virtual DocumentServices& services() = 0;
  virtual Prompter& prompter() = 0;
  virtual DocumentWindowState windowState(DocumentHandle doc) = 0;
  virtual void setPlacement(DocumentHandle doc, const PlacementRect& rect) = 0;
  virtual void maximize(DocumentHandle doc) = 0;
  // Sets the named highlighter for the document; an unknown name is ignored.
  virtual void setHighlighter(DocumentHandle doc, const std::string& name) = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual void processEvents() = 0;
  virtual void projectEvent(ProjectEvent event) = 0;
  virtual bool mainWindowClosing() const = 0;
};

}  // namespace qv
