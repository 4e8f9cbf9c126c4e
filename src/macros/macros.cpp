// Recording, playing, loading and saving keyboard macros.
#include "macros/macros.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "config/hourglass.h"
#include "config/translation.h"
#include "documents/document.h"
#include "documents/editing_commands.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "search/find_options.h"

namespace qv {

namespace {

// Strips leading and trailing bytes up to and including space, so "  Foo\r\n" becomes "Foo".
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

// Case-insensitive through std::tolower, which depends on the current C locale.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// A find step's data is the search's own block: one form for recording, the file and playing.
std::string EncodeFindStep(const FindStepOptions& f) {
  // Copies every field into TFindOptions, regExp included, and encodes them together with the
  // search text. Play passes this string as the data of a find command.
  TFindOptions o;
  o.Origin = f.origin;
  o.Scope = f.scope;
  o.CaseSensitive = f.caseSensitive;
  o.WholeWords = f.wholeWords;
  o.RegExp = f.regExp;
  o.Direction = f.direction;
  return EncodeFindData(MakeFindData(f.text, o));
}

// Returns nullopt when the data does not decode; RecordStep then drops the step.
std::optional<FindStepOptions> DecodeFindStep(std::string_view data) {
  const std::optional<TFindData> d = DecodeFindData(data);
  if (!d) return std::nullopt;
  const TFindOptions& o = d->Options;
  return FindStepOptions{d->SearchText, o.Origin, o.Scope, o.CaseSensitive, o.WholeWords, o.RegExp, o.Direction};
}

TMacros::TMacros(Prompter& prompter, std::function<void(const std::string&)> openForCorrection)
    : prompter_(prompter), openForCorrection_(std::move(openForCorrection)) {}

// The list is cleared first, so a missing or unreadable file leaves no macros. On a syntax error,
// the macros read before it are kept and the callback gets the file name before the message
// appears. modified_ is reset on every path.
void TMacros::LoadMacros(const std::string& fileName) {
  macros_.clear();
  if (FileExists(fileName)) {
    const ReadResult file = ReadWholeFile(fileName, 64u << 20);
    if (file.bytes) {
      MacroReadResult r = ReadMacros(*file.bytes);
      macros_ = std::move(r.macros);
      if (r.error) {
        if (openForCorrection_) openForCorrection_(fileName);
        prompter_.message(TranslatedText(3012, "Error"),
                          TranslatedText(5100, "Macros syntax error") + ": " + MacroErrorText(r.error), MsgIcon::Error,
                          MsgButtons::Ok);
      }
    }
  }
  modified_ = false;
}

// Only asks when something changed. Retry repeats the write. No, Cancel, or a successful write all
// end with modified_ false, so the same changes are not offered again.
void TMacros::SaveMacros(const std::string& fileName) {
  if (!modified_) return;
  if (prompter_.message("Quirvane", TranslatedText(6502, "Macros changed, but not saved. Save macro file now?"),
                        MsgIcon::Warning, MsgButtons::YesNo) == MsgResult::Yes) {
    const std::string text = WriteMacros(macros_);
    // Written beside the file and renamed over it: a failed write leaves the old file whole.
    while (!WriteFileAtomically(fileName, text).ok()) {
      char message[1024];
      std::snprintf(message, sizeof message, TranslatedText(5101, "Error saving macro file '%s'.").c_str(),
                    fileName.c_str());
      if (prompter_.message(TranslatedText(3012, "Error"), message, MsgIcon::Error, MsgButtons::RetryCancel) !=
          MsgResult::Retry)
        break;
    }
  }
  modified_ = false;
}

// Refused while recording or playing. The Macro fields are filled in member order: name, key,
// shift, disabled, steps.
bool TMacros::StartRecording(Document& doc, const std::string& name, std::uint8_t shift, std::uint16_t key,
                             bool disabled) {
  if (recording_ || playing_) return false;
  recording_ = true;
  recordingDoc_ = &doc;
  recorded_ = Macro{name, key, shift, disabled, {}};
  recorded_.steps.reserve(64);
  doc.SetMacroIsRecording(true);
  return true;
}

// Ignored while a macro plays, so played commands are not recorded. Also ignored for any document
// other than the one recording started in.
void TMacros::RecordStep(Document* doc, EditorCommand command, char ch, const CommandData& data) {
  if (!recording_ || playing_ || doc != recordingDoc_) return;
  std::vector<MacroStep> steps;
  if (command == ecString || command == ecImeStr) {
    // Typed text of several bytes: one typed character per byte, as the file keeps text.
    for (char c : data.text) steps.push_back({ecChar, c, {}, {}});
  } else if (command == ecFind) {
    const auto find = DecodeFindStep(data.text);
    if (!find) return;  // a find without its data cannot be repeated
    steps.push_back({ecFind, 0, {}, *find});
  } else if (command == ecFillBlock) {
    if (data.text.empty()) return;
    steps.push_back({ecFillBlock, 0, data.text.substr(0, 255), {}});
  } else if (command == ecChar) {
    if (ch == '\r' || ch == 0) return;  // a break the file could not hold
    steps.push_back({ecChar, ch, {}, {}});
  } else {
    steps.push_back({command, 0, {}, {}});
  }
  // Each byte of a typed string is its own step. Recording stops as soon as the 4096th step is
  // added, and any remaining bytes are dropped.
  for (MacroStep& s : steps) {
    recorded_.steps.push_back(std::move(s));
    if (recorded_.steps.size() >= kMaxMacroSteps) {
      // Full: the macro is kept as it is and recording ends.
      Document* d = recordingDoc_;
      StopRecording(*d);
      if (onLimitReached) onLimitReached();
      return;
    }
  }
}

// Appends without checking for a name or shortcut already in use; lookups then find the earlier
// macro.
void TMacros::store() {
  macros_.push_back(std::move(recorded_));
  recorded_ = Macro{};
  modified_ = true;
  recording_ = false;
  recordingDoc_ = nullptr;
}

// Only the recording document can stop the recording. Any other document gets false and recording
// goes on.
bool TMacros::StopRecording(Document& doc) {
  if (!recording_ || &doc != recordingDoc_) return false;
  store();
  doc.SetMacroIsRecording(false);
  return true;
}

// Discards the steps without storing them and without setting modified_.
void TMacros::CancelRecording(Document& doc) {
  if (!recording_ || &doc != recordingDoc_) return;
  recorded_ = Macro{};
  recording_ = false;
  recordingDoc_ = nullptr;
  doc.SetMacroIsRecording(false);
}

void TMacros::DocumentClosed(Document& doc) {
  if (recording_ && &doc == recordingDoc_) store();  // the document is going: not touched
}

// Key 0 means no hotkey, so it matches nothing. If shortcuts repeat, the first macro in the list
// wins.
const Macro* TMacros::FindByShortcut(std::uint16_t key, std::uint8_t shift) const {
  if (key == 0) return nullptr;
  for (const Macro& m : macros_)
    if (m.key == key && m.shift == shift) return &m;
  return nullptr;
}

// Removes only the first match, which is the macro FindByShortcut returns.
void TMacros::DeleteByShortcut(std::uint16_t key, std::uint8_t shift) {
  if (key == 0) return;
  const auto it = std::find_if(macros_.begin(), macros_.end(),
                               [&](const Macro& m) { return m.key == key && m.shift == shift; });
  if (it == macros_.end()) return;
  macros_.erase(it);
  modified_ = true;
}

// A disabled macro does not play by shortcut, though PlayByName does not check the flag.
bool TMacros::PlayByShortcut(Document& doc, std::uint16_t key, std::uint8_t shift) {
  if (recording_ || playing_) return false;
  const Macro* m = FindByShortcut(key, shift);
  if (!m || m->disabled) return false;
  Play(doc, *m);
  return true;
}

bool TMacros::PlayByName(Document& doc, const std::string& name) {
  const std::string wanted = Trim(name);
  for (const Macro& m : macros_)
    if (SameText(m.name, wanted)) {
      Play(doc, m);
      return true;
    }
  return false;
}

// Refused while recording or playing, so a macro cannot start another. stopRequested_ is checked
// before each step, so a stop takes effect between steps.
void TMacros::Play(Document& doc, const Macro& macro) {
  if (recording_ || playing_) return;
  const std::vector<MacroStep> steps = macro.steps;  // the list may change while it plays
  playing_ = true;
  stopRequested_ = false;
  {
    HourglassScope busy;
    for (const MacroStep& s : steps) {
      if (stopRequested_) break;
      CommandData data;
      // Find steps are encoded again into the search's form; every other step passes its fill
      // text.
      if (s.command == ecFind && s.find) data.text = EncodeFindStep(*s.find);
      else data.text = s.text;
      doc.editor().executeCommand(s.command, s.ch, data);
    }
  }
  playing_ = false;
}

// Marked as modified so SaveMacros offers to write the new list.
void TMacros::ReplaceMacros(std::vector<Macro> macros) {
  macros_ = std::move(macros);
  modified_ = true;
}

}  // namespace qv
