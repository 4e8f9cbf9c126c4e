// The macro store: the program's macros, recording the commands of one document into a new
// macro, playing a macro in a document, and loading and saving "default.mac".
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "macros/macro_file.h"
#include "platform/prompter.h"

namespace qv {

class Document;

// The text of a find step's data as CommandData carries it to the document's find, and back.
std::string EncodeFindStep(const FindStepOptions& find);
std::optional<FindStepOptions> DecodeFindStep(std::string_view data);

class TMacros {
 public:
  // openForCorrection opens the damaged macro file as a document (without a selection).
  TMacros(Prompter& prompter, std::function<void(const std::string& file)> openForCorrection);
  TMacros(const TMacros&) = delete;
  TMacros& operator=(const TMacros&) = delete;

  // Reads the file (nothing when it is missing or unreadable); stops at the first error, keeps
  // the macros read before it, opens the file for correction and reports the error.
  void LoadMacros(const std::string& fileName);
  // When modified: asks, then writes (Retry on failure). Modified is cleared either way.
  void SaveMacros(const std::string& fileName);

  // Refused (false) while recording or playing.
  bool StartRecording(Document& doc, const std::string& name, std::uint8_t shift, std::uint16_t key,
                      bool disabled = false);
  // A command the document processed; kept only for the recording document while not playing.
  void RecordStep(Document* doc, EditorCommand command, char ch, const CommandData& data);
  // Only for the recording document: stores the macro; false otherwise.
  bool StopRecording(Document& doc);
  void CancelRecording(Document& doc);
  // The document goes away: a recording in it ends and keeps what was recorded.
  void DocumentClosed(Document& doc);

  bool PlayByShortcut(Document& doc, std::uint16_t key, std::uint8_t shift);
  // Name trimmed, compared without case; the disabled flag is ignored. False when none is found.
  bool PlayByName(Document& doc, const std::string& name);
  void Play(Document& doc, const Macro& macro);
  void StopPlaying() { stopRequested_ = true; }

  const Macro* FindByShortcut(std::uint16_t key, std::uint8_t shift) const;
  bool IsPlaying() const { return playing_; }
  bool IsRecording() const { return recording_; }
  Document* RecordingDocument() const { return recordingDoc_; }
  // Deletes the first macro with the hotkey (a new macro takes it over).
  void DeleteByShortcut(std::uint16_t key, std::uint8_t shift);

  const std::vector<Macro>& Macros() const { return macros_; }
  // The manage dialog's result: the list as the user left it.
  void ReplaceMacros(std::vector<Macro> macros);
  bool Modified() const { return modified_; }

  // Told when recording stops by itself at the step limit.
  std::function<void()> onLimitReached;

 private:
  void store();

  Prompter& prompter_;
  std::function<void(const std::string&)> openForCorrection_;
  std::vector<Macro> macros_;
  bool recording_ = false;
  Document* recordingDoc_ = nullptr;
  Macro recorded_;
  bool playing_ = false;
  bool stopRequested_ = false;
  bool modified_ = false;
};

}  // namespace qv
