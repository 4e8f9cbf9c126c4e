// The decisions of the Multiline Find and Multiline Replace windows without their windows: a
// phrase that may span lines (or a regular expression over the whole text) found after the
// selection of a document, wrapping to the top; Replace of the remembered match; Replace All
// over the current or every open document. Documents are reached through the plug-in host, as a
// plug-in reaches them.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/plugin_host.h"
#include "search/phrase_search.h"

namespace qv {

class Prompter;

// Messages of both windows (plain boxes, not translated).
inline constexpr const char* kMsgEnterPhrase = "Enter a search phrase";
inline constexpr const char* kMsgNoInput = "No input string available to search";
inline constexpr const char* kMsgNoMatch = "Could not find match";

struct MultilineForm {
  std::string phrase;       // as typed; typed line breaks count as CR LF
  std::string replacement;  // never decoded
  bool wrap = true;
  bool regex = false;
  bool allOpenFiles = false;  // Replace All's range
};

class MultilineFinder {
 public:
  MultilineFinder(PluginHost& host, Prompter& prompter) : host_(host), prompter_(prompter) {}

  // Find in the document at the index (the active one for the windows): from the end of its
  // selection, then from the top with Wrap; the match is selected and remembered. quiet: no
  // message boxes. False when nothing was found (or the input was refused).
  bool Find(std::int32_t index, const MultilineForm& form, bool quiet = false);
  // Replace: when the active document's selection is the remembered match (not empty), it is
  // replaced (a regular expression's references expanded); then Find.
  void Replace(const MultilineForm& form);
  // Replace All over the active document, or with allOpenFiles every document in tab order
  // (Wrap taken as ticked); every match of the text as it was is replaced once, so a
  // replacement holding the phrase and empty matches cannot make it run on. The count.
  int ReplaceAll(const MultilineForm& form);

  std::int64_t rememberedStart() const { return start_; }
  std::int64_t rememberedLength() const { return length_; }

 private:
  bool Prepare(const MultilineForm& form, bool quiet);
  // The document's selection is the remembered (non-empty) match.
  bool SelectionIsRemembered(std::int32_t index);
  int ReplaceAllIn(std::int32_t index, std::int64_t from, bool wrap, const std::string& replacement);

  PluginHost& host_;
  Prompter& prompter_;
  PhraseSearch phrase_;
  // The text the remembered match was found in, kept so that a regular expression's groups
  // of that match can still be expanded by Replace.
  std::string text_;
  std::int64_t start_ = 0;
  std::int64_t length_ = 0;
};

}  // namespace qv
