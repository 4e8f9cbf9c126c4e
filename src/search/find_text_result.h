// One search hit as the results list and plug-ins pass it around.
#pragma once
#include <cstdint>
#include <string>

namespace qv {

struct TFindTextResult {
  std::string FileName;
  std::int32_t Column = 1;  // 1-based byte position of the hit in its line
  std::int32_t Line = 0;    // 0-based line index
  std::string LineText;
  std::int32_t Length = 0;  // bytes
  bool operator==(const TFindTextResult&) const = default;
};

}  // namespace qv
