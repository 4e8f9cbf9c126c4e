// Reading and writing the printing settings.
#include "output/print_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/registry.h"

namespace qv {

namespace {

constexpr std::string_view kPrintingKey = "\\Software\\Quirvane\\Quirvane\\Printing\\";
constexpr std::array<const char*, 3> kSectionNames{"Left", "Middle", "Right"};

int ReadInt(const Registry& reg, const std::string& name, int def) { return reg.ReadInteger(name).value_or(def); }
bool ReadBool(const Registry& reg, const std::string& name, bool def) { return reg.ReadBool(name).value_or(def); }
double ReadDouble(const Registry& reg, const std::string& name, double def) {
  return reg.ReadFloat(name).value_or(def);
}

TFontData ReadFontData(const Registry& reg, const std::string& p) {
  TFontData f;
  f.name = reg.ReadString(p + "FontName").value_or(f.name);
  f.size = ReadInt(reg, p + "FontSize", f.size);
  if (ReadBool(reg, p + "FontBold", false)) f.style |= kFsBold;
  if (ReadBool(reg, p + "FontItalic", false)) f.style |= kFsItalic;
  if (ReadBool(reg, p + "FontUnderline", false)) f.style |= kFsUnderline;
  return f;
}

void WriteFontData(Registry& reg, const std::string& p, const TFontData& f) {
  reg.WriteString(p + "FontName", f.name);
  reg.WriteInteger(p + "FontSize", f.size);
  reg.WriteBool(p + "FontBold", (f.style & kFsBold) != 0);
  reg.WriteBool(p + "FontItalic", (f.style & kFsItalic) != 0);
  reg.WriteBool(p + "FontUnderline", (f.style & kFsUnderline) != 0);
}

TPrnHeadFoot ReadHeadFoot(const Registry& reg, const std::string& p) {
  TPrnHeadFoot hf;
  hf.defaultFont = ReadFontData(reg, p);
  hf.frameLine = ReadBool(reg, p + "FrameLine", hf.frameLine);
  hf.frameBox = ReadBool(reg, p + "FrameBox", hf.frameBox);
  hf.frameShaded = ReadBool(reg, p + "FrameShaded", hf.frameShaded);
  hf.lineColor = static_cast<Color>(ReadInt(reg, p + "LineColor", static_cast<int>(hf.lineColor)));
  hf.shadedColor = static_cast<Color>(ReadInt(reg, p + "ShadedColor", static_cast<int>(hf.shadedColor)));
  hf.mirrorPosition = ReadBool(reg, p + "MirrorPosition", hf.mirrorPosition);
  hf.romanNumbers = ReadBool(reg, p + "RomanNumbers", hf.romanNumbers);
  for (std::size_t s = 0; s < kSectionNames.size(); ++s) {
    const std::string sp = p + kSectionNames[s];
    const int count = std::clamp(ReadInt(reg, sp + "LinesCount", 0), 0, kMaxHFLines);
    for (int n = 0; n < count; ++n) {
      THFLine line;
      line.text = reg.ReadString(sp + "Line" + std::to_string(n)).value_or("");
      line.font = ReadFontData(reg, sp + "LineFont" + std::to_string(n));
      hf.sections[s].push_back(std::move(line));
    }
  }
  return hf;
}

void WriteHeadFoot(Registry& reg, const std::string& p, const TPrnHeadFoot& hf) {
  WriteFontData(reg, p, hf.defaultFont);
  reg.WriteBool(p + "FrameLine", hf.frameLine);
  reg.WriteBool(p + "FrameBox", hf.frameBox);
  reg.WriteBool(p + "FrameShaded", hf.frameShaded);
  reg.WriteInteger(p + "LineColor", static_cast<std::int32_t>(hf.lineColor));
  reg.WriteInteger(p + "ShadedColor", static_cast<std::int32_t>(hf.shadedColor));
  reg.WriteBool(p + "MirrorPosition", hf.mirrorPosition);
  reg.WriteBool(p + "RomanNumbers", hf.romanNumbers);
  for (std::size_t s = 0; s < kSectionNames.size(); ++s) {
    const std::string sp = p + kSectionNames[s];
    const int count = std::min(static_cast<int>(hf.sections[s].size()), kMaxHFLines);
    reg.WriteInteger(sp + "LinesCount", count);
    for (int n = 0; n < count; ++n) {
      const THFLine& line = hf.sections[s][static_cast<std::size_t>(n)];
      reg.WriteString(sp + "Line" + std::to_string(n), line.text);
      WriteFontData(reg, sp + "LineFont" + std::to_string(n), line.font);
    }
  }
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
  const double factor = MillimetersPer(m.unitSystem) / MillimetersPer(to);
  for (double* v : MarginValues(m)) *v *= factor;
  m.unitSystem = to;
}

std::optional<double> ParseMarginValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string s(text);
  std::replace(s.begin(), s.end(), ',', '.');
  double value = 0;
  const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (err != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void TrimSectionLines(std::vector<THFLine>& lines) {
  while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  if (lines.size() > static_cast<std::size_t>(kMaxHFLines)) lines.resize(kMaxHFLines);
}

TPrnConfig LoadPrnConfig(Registry& reg) {
  TPrnConfig c;
  if (!reg.KeyExists(kPrintingKey) || !reg.OpenKey(kPrintingKey, false)) return c;
  c.lineOffset = ReadInt(reg, "LineOffset", c.lineOffset);
  c.pageOffset = ReadInt(reg, "PageOffset", c.pageOffset);
  c.tabWidth = ReadInt(reg, "TabWidth", c.tabWidth);
  c.colors = ReadBool(reg, "Colors", c.colors);
  c.highlight = ReadBool(reg, "Highlight", c.highlight);
  c.lineNumbers = ReadBool(reg, "LineNumbers", c.lineNumbers);
  c.lineNumInMargin = ReadBool(reg, "LineNumInMargin", c.lineNumInMargin);
  c.wrap = ReadBool(reg, "Wrap", c.wrap);
  c.font = ReadFontData(reg, "");
  c.header = ReadHeadFoot(reg, "Header");
  c.footer = ReadHeadFoot(reg, "Footer");
  TPrnMargins& m = c.margins;
  m.left = ReadDouble(reg, "MarginsLeft", m.left);
  m.top = ReadDouble(reg, "MarginsTop", m.top);
  m.right = ReadDouble(reg, "MarginsRight", m.right);
  m.bottom = ReadDouble(reg, "MarginsBottom", m.bottom);
  m.footer = ReadDouble(reg, "MarginsFooter", m.footer);
  m.gutter = ReadDouble(reg, "MarginsGutter", m.gutter);
  m.header = ReadDouble(reg, "MarginsHeader", m.header);
  m.hfInternalMargin = ReadDouble(reg, "MarginsHFInternalMargin", m.hfInternalMargin);
  m.leftHFTextIndent = ReadDouble(reg, "MarginsLeftHFTextIndent", m.leftHFTextIndent);
  m.rightHFTextIndent = ReadDouble(reg, "MarginsRightHFTextIndent", m.rightHFTextIndent);
  const int units = ReadInt(reg, "MarginsUnitSystem", 0);
  m.unitSystem = units >= 0 && units <= 3 ? static_cast<MarginUnits>(units) : MarginUnits::Millimeters;
  m.mirrorMargins = ReadBool(reg, "MarginsMirrorMargins", m.mirrorMargins);
  reg.CloseKey();
  return c;
}

void SavePrnConfig(Registry& reg, const TPrnConfig& c) {
  if (!reg.OpenKey(kPrintingKey, true)) return;
  reg.WriteInteger("LineOffset", c.lineOffset);
  reg.WriteInteger("PageOffset", c.pageOffset);
  reg.WriteInteger("TabWidth", c.tabWidth);
  reg.WriteBool("Colors", c.colors);
  reg.WriteBool("Highlight", c.highlight);
  reg.WriteBool("LineNumbers", c.lineNumbers);
  reg.WriteBool("LineNumInMargin", c.lineNumInMargin);
  reg.WriteBool("Wrap", c.wrap);
  WriteFontData(reg, "", c.font);
  WriteHeadFoot(reg, "Header", c.header);
  WriteHeadFoot(reg, "Footer", c.footer);
  const TPrnMargins& m = c.margins;
  reg.WriteFloat("MarginsLeft", m.left);
  reg.WriteFloat("MarginsTop", m.top);
  reg.WriteFloat("MarginsRight", m.right);
  reg.WriteFloat("MarginsBottom", m.bottom);
  reg.WriteFloat("MarginsFooter", m.footer);
  reg.WriteFloat("MarginsGutter", m.gutter);
  reg.WriteFloat("MarginsHeader", m.header);
  reg.WriteFloat("MarginsHFInternalMargin", m.hfInternalMargin);
  reg.WriteFloat("MarginsLeftHFTextIndent", m.leftHFTextIndent);
  reg.WriteFloat("MarginsRightHFTextIndent", m.rightHFTextIndent);
  reg.WriteInteger("MarginsUnitSystem", static_cast<std::int32_t>(m.unitSystem));
  reg.WriteBool("MarginsMirrorMargins", m.mirrorMargins);
  reg.CloseKey();
}

TPrnConfig& PrintSettings::config(Registry& reg) {
  if (!loaded_) {
    config_ = LoadPrnConfig(reg);
    loaded_ = true;
  }
  return config_;
}

void PrintSettings::store(const TPrnConfig& config) {
  config_ = config;
  loaded_ = true;
  changed_ = true;
}

void PrintSettings::saveIfChanged(Registry& reg) {
  if (changed_) SavePrnConfig(reg, config_);
}

}  // namespace qv
