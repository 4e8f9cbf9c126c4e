// Reading and writing the printing settings.
#include "output/print_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/registry.h"

namespace qv {

namespace {

// All settings are values directly under this key; their names come from the Visit functions.
constexpr std::string_view kPrintingKey = "\\Software\\Quirvane\\Quirvane\\Printing\\";
constexpr std::array<const char*, 3> kSectionNames{"Left", "Middle", "Right"};

// Every stored field is listed once, in the stored order, by the Visit functions below; the
// reader and the writer walk the same list, so the two cannot drift apart.
class FieldReader {
 public:
  explicit FieldReader(const Registry& reg) : reg_(reg) {}
  static constexpr bool kReading = true;
  // When the registry gives no value, v keeps what it held, which is how defaults survive loading.
  void text(const std::string& name, std::string& v) { v = reg_.ReadString(name).value_or(v); }
  void integer(const std::string& name, int& v) { v = reg_.ReadInteger(name).value_or(v); }
  void flag(const std::string& name, bool& v) { v = reg_.ReadBool(name).value_or(v); }
  void real(const std::string& name, double& v) { v = reg_.ReadFloat(name).value_or(v); }

 private:
  const Registry& reg_;
};

class FieldWriter {
 public:
  explicit FieldWriter(Registry& reg) : reg_(reg) {}
  static constexpr bool kReading = false;
  // Writes v unchanged; the reference only lets both classes share the Visit functions.
  void text(const std::string& name, std::string& v) { reg_.WriteString(name, v); }
  void integer(const std::string& name, int& v) { reg_.WriteInteger(name, v); }
  void flag(const std::string& name, bool& v) { reg_.WriteBool(name, v); }
  void real(const std::string& name, double& v) { reg_.WriteFloat(name, v); }

 private:
  Registry& reg_;
};

// A style bit stored as a boolean value.
template <class Io>
void StyleBit(Io& io, const std::string& name, int& style, int bit) {
  // Reading replaces the bit with the stored flag; writing stores it and sets the same bit back,
  // leaving style as it was.
  bool on = (style & bit) != 0;
  io.flag(name, on);
  style = on ? style | bit : style & ~bit;
}

// A colour stored as an integer value.
template <class Io>
void ColorField(Io& io, const std::string& name, Color& c) {
  // The colour travels as an int both ways; reading replaces it only when a value is stored.
  int value = static_cast<int>(c);
  io.integer(name, value);
  c = static_cast<Color>(value);
}

template <class Io>
void VisitFont(Io& io, const std::string& p, TFontData& f) {
  io.text(p + "FontName", f.name);
  io.integer(p + "FontSize", f.size);
  StyleBit(io, p + "FontBold", f.style, kFsBold);
  StyleBit(io, p + "FontItalic", f.style, kFsItalic);
  StyleBit(io, p + "FontUnderline", f.style, kFsUnderline);
}

template <class Io>
void VisitHeadFoot(Io& io, const std::string& p, TPrnHeadFoot& hf) {
  VisitFont(io, p, hf.defaultFont);
  io.flag(p + "FrameLine", hf.frameLine);
  io.flag(p + "FrameBox", hf.frameBox);
  io.flag(p + "FrameShaded", hf.frameShaded);
  ColorField(io, p + "LineColor", hf.lineColor);
  ColorField(io, p + "ShadedColor", hf.shadedColor);
  io.flag(p + "MirrorPosition", hf.mirrorPosition);
  io.flag(p + "RomanNumbers", hf.romanNumbers);
  for (std::size_t s = 0; s < kSectionNames.size(); ++s) {
    const std::string sp = p + kSectionNames[s];
    std::vector<THFLine>& lines = hf.sections[s];
    // Reading starts from 0, so a missing count gives no lines; writing stores the current count,
    // cut to kMaxHFLines.
    int count = Io::kReading ? 0 : static_cast<int>(lines.size());
    count = std::min(count, kMaxHFLines);
    io.integer(sp + "LinesCount", count);
    // A stored count above 10 reads 10 lines; a negative one reads none.
    lines.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxHFLines)));
    for (std::size_t n = 0; n < lines.size(); ++n) {
      // Names are built from prefixes, e.g. "HeaderLeftLine0" and "HeaderLeftLineFont0FontName";
      // on writing, the resize above drops lines past the tenth from the copy being written.
      io.text(sp + "Line" + std::to_string(n), lines[n].text);
      VisitFont(io, sp + "LineFont" + std::to_string(n), lines[n].font);
    }
  }
}

template <class Io>
void VisitConfig(Io& io, TPrnConfig& c) {
  io.integer("LineOffset", c.lineOffset);
  io.integer("PageOffset", c.pageOffset);
  io.integer("TabWidth", c.tabWidth);
  io.flag("Colors", c.colors);
  io.flag("Highlight", c.highlight);
  io.flag("LineNumbers", c.lineNumbers);
  io.flag("LineNumInMargin", c.lineNumInMargin);
  io.flag("Wrap", c.wrap);
  // The body font has an empty prefix, so its values are plain "FontName", "FontSize" and the
  // style flags.
  VisitFont(io, "", c.font);
  VisitHeadFoot(io, "Header", c.header);
  VisitHeadFoot(io, "Footer", c.footer);
  TPrnMargins& m = c.margins;
  io.real("MarginsLeft", m.left);
  io.real("MarginsTop", m.top);
  io.real("MarginsRight", m.right);
  io.real("MarginsBottom", m.bottom);
  io.real("MarginsFooter", m.footer);
  io.real("MarginsGutter", m.gutter);
  io.real("MarginsHeader", m.header);
  io.real("MarginsHFInternalMargin", m.hfInternalMargin);
  io.real("MarginsLeftHFTextIndent", m.leftHFTextIndent);
  io.real("MarginsRightHFTextIndent", m.rightHFTextIndent);
  int units = static_cast<int>(m.unitSystem);
  io.integer("MarginsUnitSystem", units);
  // A stored unit outside 0-3 falls back to millimetres without converting the values.
  m.unitSystem = units >= 0 && units <= 3 ? static_cast<MarginUnits>(units) : MarginUnits::Millimeters;
  io.flag("MarginsMirrorMargins", m.mirrorMargins);
}

}  // namespace

std::array<double*, 10> MarginValues(TPrnMargins& m) {
  return {&m.left, &m.top, &m.right, &m.bottom, &m.footer, &m.gutter, &m.header, &m.hfInternalMargin,
          &m.leftHFTextIndent, &m.rightHFTextIndent};
}

double MillimetersPer(MarginUnits units) {
  switch (units) {
    case MarginUnits::Centimeters: return 10.0;
    case MarginUnits::Inches: return 25.4;
    case MarginUnits::ThousandthsOfInches: return 0.0254;
    default: return 1.0;
  }
}

void ConvertMargins(TPrnMargins& m, MarginUnits to) {
  // Factor = source millimetres over target millimetres: 2.5 cm to mm is 10/1 = 10, giving 25; 1
  // inch to thousandths is 25.4/0.0254 = 1000.
  const double factor = MillimetersPer(m.unitSystem) / MillimetersPer(to);
  for (double* v : MarginValues(m)) *v *= factor;
  m.unitSystem = to;
}

std::optional<double> ParseMarginValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string s(text);
  // Commas become points, so "1,5" reads 1.5; "1,2,3" becomes "1.2.3" and fails the full-length
  // check.
  std::replace(s.begin(), s.end(), ',', '.');
  double value = 0;
  const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be consumed and finite: "12mm", "inf" and "nan" give nullopt, and
  // from_chars takes no leading plus sign.
  if (err != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void TrimSectionLines(std::vector<THFLine>& lines) {
  while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  if (lines.size() > static_cast<std::size_t>(kMaxHFLines)) lines.resize(kMaxHFLines);
}

TPrnConfig LoadPrnConfig(Registry& reg) {
  TPrnConfig c;
  // Without the key nothing is read and the defaults come back; the key is closed only when it was
  // opened.
  if (!reg.KeyExists(kPrintingKey) || !reg.OpenKey(kPrintingKey, false)) return c;
  FieldReader reader(reg);
  VisitConfig(reader, c);
  reg.CloseKey();
  return c;
}

void SavePrnConfig(Registry& reg, const TPrnConfig& config) {
  if (!reg.OpenKey(kPrintingKey, true)) return;
  TPrnConfig c = config;  // the walk takes fields by reference; the writer changes none
  FieldWriter writer(reg);
  VisitConfig(writer, c);
  reg.CloseKey();
}

TPrnConfig& PrintSettings::config(Registry& reg) {
  // Loaded once per PrintSettings; edits made through the returned reference do not set changed_,
  // so they are not saved.
  if (!loaded_) {
    config_ = LoadPrnConfig(reg);
    loaded_ = true;
  }
  return config_;
}

void PrintSettings::store(const TPrnConfig& config) {
  config_ = config;
  // Setting loaded_ keeps a later config() call from replacing the stored values with the
  // registry's.
  loaded_ = true;
  changed_ = true;
}

void PrintSettings::saveIfChanged(Registry& reg) {
  // Without a store() call nothing is written, even when config() was edited.
  if (changed_) SavePrnConfig(reg, config_);
}

}  // namespace qv
