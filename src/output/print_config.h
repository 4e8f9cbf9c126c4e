// The printing settings kept for all documents (key "Printing"): options, body font, header and
// footer lines in three sections, margins.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "editor/color.h"

namespace qv {

class Registry;

struct TFontData {
  std::string name = "Courier New";
  int size = 10;  // points
  int style = 0;  // kFsBold, kFsItalic, kFsUnderline
  bool operator==(const TFontData&) const = default;
};

// One header or footer line of a section.
struct THFLine {
  std::string text;
  TFontData font;
  bool operator==(const THFLine&) const = default;
};

enum class HFSection { Left = 0, Middle = 1, Right = 2 };
inline constexpr int kMaxHFLines = 10;  // per section

struct TPrnHeadFoot {
  TFontData defaultFont;
  bool frameLine = true;
  bool frameBox = false;
  bool frameShaded = false;
  Color lineColor = 0x000000;
  Color shadedColor = 0xC0C0C0;
  bool mirrorPosition = false;
  bool romanNumbers = false;
  std::array<std::vector<THFLine>, 3> sections;  // at most kMaxHFLines each
  // Frame bits as the print engine takes them: line 1, box 2, shaded 4.
  int frame() const { return (frameLine ? 1 : 0) | (frameBox ? 2 : 0) | (frameShaded ? 4 : 0); }
  bool operator==(const TPrnHeadFoot&) const = default;
};

enum class MarginUnits { Millimeters = 0, Centimeters = 1, Inches = 2, ThousandthsOfInches = 3 };

struct TPrnMargins {
  double left = 25, top = 20, right = 15, bottom = 20;
  double footer = 15, gutter = 0, header = 15;
  double hfInternalMargin = 0.5;
  double leftHFTextIndent = 2, rightHFTextIndent = 2;
  MarginUnits unitSystem = MarginUnits::Millimeters;
  bool mirrorMargins = false;
  bool operator==(const TPrnMargins&) const = default;
};

// The ten margin values in their order in the page setup dialog.
std::array<double*, 10> MarginValues(TPrnMargins& m);
// Millimetres per unit.
double MillimetersPer(MarginUnits units);
// The ten values converted from one unit to another.
void ConvertMargins(TPrnMargins& m, MarginUnits to);

// A margin as typed in the page setup: a decimal number (point or comma), blanks around allowed.
std::optional<double> ParseMarginValue(std::string_view text);
// A header or footer box's lines as stored: trailing empty lines dropped, at most 10 kept.
void TrimSectionLines(std::vector<THFLine>& lines);

struct TPrnConfig {
  int lineOffset = 0;
  int pageOffset = 0;
  int tabWidth = 8;
  bool colors = true;
  bool highlight = true;
  bool lineNumbers = false;
  bool lineNumInMargin = false;
  bool wrap = true;
  TFontData font;
  TPrnHeadFoot header;
  TPrnHeadFoot footer;
  TPrnMargins margins;
  bool operator==(const TPrnConfig&) const = default;
};

// Missing or mistyped values give their defaults; a stored line count above 10 reads 10 lines.
TPrnConfig LoadPrnConfig(Registry& reg);
void SavePrnConfig(Registry& reg, const TPrnConfig& config);

// The config of this run: read the first time it is asked for, written at program end only
// when the page setup stored a change.
class PrintSettings {
 public:
  TPrnConfig& config(Registry& reg);
  void store(const TPrnConfig& config);  // from the page setup dialog
  bool changed() const { return changed_; }
  void saveIfChanged(Registry& reg);

 private:
  bool loaded_ = false;
  bool changed_ = false;
  TPrnConfig config_;
};

}  // namespace qv
