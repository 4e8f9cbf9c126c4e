// Splitting a command line into a program and its arguments, and quoting one back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Words are separated by blanks and tabs; double quotes group blanks into a word and are
// removed; a backslash before a double quote gives the quote itself ("" gives an empty word).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// A word as SplitCommandLine reads it back: quoted when it holds a blank or a quote, or is empty.
std::string QuoteWord(std::string_view word);

}  // namespace qv
