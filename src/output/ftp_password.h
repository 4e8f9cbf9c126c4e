// Passwords of saved FTP connections are stored scrambled (not encrypted: it only keeps them
// from being read at a glance) as printable text.
#pragma once
#include <string>
#include <string_view>

namespace qv {

std::string ScramblePassword(std::string_view password);
// Characters outside the table count as zero; a trailing single character is ignored.
std::string UnscramblePassword(std::string_view text);

}  // namespace qv
