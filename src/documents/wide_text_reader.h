// Reading a UTF-16 file as the UTF-8 text a document holds, a piece at a time.
#pragma once
#include <optional>
#include <string>

#include "documents/text_format.h"
#include "editor/byte_store.h"

namespace qv {

struct WideTextRead {
  bool ok = false;
  std::string error;  // why not, when !ok
  // A file of odd length ends in half a code unit, kept so saving writes it back.
  std::optional<unsigned char> strayByte;
};

// Reads a tfUnicode or tfUnicodeBigEndian file (its mark included) into text as UTF-8, decoded
// as DecodeMarkedText does. Only the decoded text is held whole, never the file's bytes.
WideTextRead ReadWideTextFile(const std::string& path, TTextFormat format, ByteStore& text);

}  // namespace qv
