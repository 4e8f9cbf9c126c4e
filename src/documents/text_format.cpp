// Detection of a file's text format and the UTF-16 and UTF-8 conversions of the marked formats.
#include "documents/text_format.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace qv {
namespace {

// The byte-order marks that open the marked formats: two bytes for each UTF-16 byte order and
// three for UTF-8, matched against a file's first bytes and written back on saving.
constexpr std::string_view kMarkLE = "\xFF\xFE";
constexpr std::string_view kMarkBE = "\xFE\xFF";
constexpr std::string_view kMarkUTF8 = "\xEF\xBB\xBF";

// Must give the exact byte count that PutUtf8 writes for the same code point, because
// DecodeMarkedText sizes its string from the sum and then writes into it. Surrogates
// (0xD800..0xDFFF) fall in the 3-byte range, as PutUtf8 encodes them.
std::size_t Utf8Length(std::uint32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Writes cp's UTF-8 form at out; returns the position after it.
char* PutUtf8(char* out, std::uint32_t cp) {
  const auto byte = [](std::uint32_t v) { return static_cast<char>(v); };
  if (cp < 0x80) {
    *out++ = byte(cp);
  } else if (cp < 0x800) {
    *out++ = byte(0xC0 | (cp >> 6));
    *out++ = byte(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = byte(0xE0 | (cp >> 12));
    *out++ = byte(0x80 | ((cp >> 6) & 0x3F));
    *out++ = byte(0x80 | (cp & 0x3F));
  } else {
    *out++ = byte(0xF0 | (cp >> 18));
    *out++ = byte(0x80 | ((cp >> 12) & 0x3F));
    *out++ = byte(0x80 | ((cp >> 6) & 0x3F));
    *out++ = byte(0x80 | (cp & 0x3F));
  }
  return out;
}

// Calls visit(code point) for each character of UTF-16 data (an even number of bytes); a
// surrogate without its partner is passed on by itself.
// The byte order is a template argument so the loop holds no test of it.
template <bool BigEndian, typename Visit>
void ForEachUtf16CodePoint(std::string_view body, Visit visit) {
  // Only whole code units are read: an odd trailing byte is left out by the division below, so
  // each unitAt index stays inside the data.
  const auto* data = reinterpret_cast<const unsigned char*>(body.data());
  const std::size_t units = body.size() / 2;
  const auto unitAt = [&](std::size_t i) -> std::uint32_t {
    const std::uint32_t a = data[2 * i], b = data[2 * i + 1];
    return BigEndian ? (a << 8) | b : (b << 8) | a;
  };
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t unit = unitAt(i);
    // Code units below 0xD800 are whole characters. Units from 0xE000 up fall through to the final
    // visit, as do low surrogates and high surrogates that have no low partner.
    if (unit < 0xD800) {
      visit(unit);
      continue;
    }
    if (unit <= 0xDBFF && i + 1 < units) {
      const std::uint32_t next = unitAt(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // Worked example: units D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and
        // both units are consumed.
        visit(0x10000 + ((unit - 0xD800u) << 10) + (next - 0xDC00u));
        ++i;
        continue;
      }
    }
    visit(unit);
  }
}

// This is the measuring pass over the same walk that PutUtf16AsUtf8 writes with, so the two passes
// always agree on the length.
std::size_t Utf16AsUtf8Length(std::string_view body, bool bigEndian) {
  std::size_t length = 0;
  const auto count = [&](std::uint32_t cp) { length += Utf8Length(cp); };
  if (bigEndian) {
    ForEachUtf16CodePoint<true>(body, count);
  } else {
    ForEachUtf16CodePoint<false>(body, count);
  }
  return length;
}

// Writes the UTF-8 of UTF-16 data at out; returns the position after it.
char* PutUtf16AsUtf8(std::string_view body, bool bigEndian, char* out) {
  // The lambda moves the captured out pointer forward after each character, so the final value is
  // one past the last byte written.
  const auto put = [&](std::uint32_t cp) { out = PutUtf8(out, cp); };
  if (bigEndian) {
    ForEachUtf16CodePoint<true>(body, put);
  } else {
    ForEachUtf16CodePoint<false>(body, put);
  }
  return out;
}

// One code point of UTF-8 at text[pos] (surrogates allowed, overlong forms refused).
// Returns the sequence length, or 0 when the bytes there are not such a sequence.
std::size_t NextCodePoint(std::string_view text, std::size_t pos, std::uint32_t& cp) {
  // Precondition: pos < text.size(), since the lead byte is read before any bounds test.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  std::size_t len = 0;
  std::uint32_t min = 0;
  // Lead bytes 0xC0 and 0xC1, and 0xF5 and above, are rejected here. 0xC0 and 0xC1 could only
  // start overlong 2-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A truncated sequence at the end of text returns 0 rather than reading past it.
  if (text.size() - pos < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The min test refuses the overlong 3- and 4-byte forms that an E0 or F0 lead allows. The upper
  // bound refuses F4 sequences above 0x10FFFF. Example: E2 82 AC builds 2, then 0x82, then 0x20AC,
  // and 3 is returned.
  if (cp < min || cp > 0x10FFFF) return 0;
  return len;
}

}  // namespace

std::string_view TextFormatStatusText(TTextFormat format) {
  switch (format) {
    case TTextFormat::tfNormal: return "DOS";
    case TTextFormat::tfUnix: return "UNIX";
    case TTextFormat::tfMac: return "MAC";
    case TTextFormat::tfUnicode: return "Unicode";
    case TTextFormat::tfUnicodeBigEndian: return "Unicode BE";
    case TTextFormat::tfUTF8: return "UTF-8";
  }
  // Reached only for a value outside the six enumerators.
  return "";
}

std::optional<TTextFormat> TextFormatFromInt(int value) {
  if (value < 0 || value > 5) return std::nullopt;
  return static_cast<TTextFormat>(value);
}

bool IsMarkedFormat(TTextFormat format) {
  return format == TTextFormat::tfUnicode || format == TTextFormat::tfUnicodeBigEndian ||
         format == TTextFormat::tfUTF8;
}

std::string_view ByteOrderMark(TTextFormat format) {
  switch (format) {
    case TTextFormat::tfUnicode: return kMarkLE;
    case TTextFormat::tfUnicodeBigEndian: return kMarkBE;
    case TTextFormat::tfUTF8: return kMarkUTF8;
    default: return "";
  }
}

std::string_view LineBreakOf(TTextFormat format) {
  switch (format) {
    case TTextFormat::tfUnix: return "\n";
    case TTextFormat::tfMac: return "\r";
    default: return "\r\n";
  }
}

TTextFormat DetectTextFormatFromSample(std::string_view sample) {
  // Only the first kDetectSampleSize bytes decide, whatever length the caller passes.
  sample = sample.substr(0, kDetectSampleSize);
  if (sample.starts_with(kMarkLE)) return TTextFormat::tfUnicode;
  if (sample.starts_with(kMarkBE)) return TTextFormat::tfUnicodeBigEndian;
  if (sample.starts_with(kMarkUTF8)) return TTextFormat::tfUTF8;
  // The text before the first zero byte decides; when it holds no break the rest of the sample
  // does, so a zero byte early in the file never turns its LF breaks into CR LF on saving.
  const auto byBreaks = [](std::string_view text) -> std::optional<TTextFormat> {
    if (text.find("\r\n") != std::string_view::npos) return TTextFormat::tfNormal;
    if (text.find('\n') != std::string_view::npos) return TTextFormat::tfUnix;
    if (text.find('\r') != std::string_view::npos) return TTextFormat::tfMac;
    return std::nullopt;
  };
  // When the sample holds no zero byte, find gives npos and substr keeps the whole sample.
  // Example: "ab\0c\nd" has no break in "ab", so the whole sample decides and gives tfUnix.
  if (auto f = byBreaks(sample.substr(0, sample.find('\0')))) return *f;
  // A sample with no line break at all counts as tfNormal.
  return byBreaks(sample).value_or(TTextFormat::tfNormal);
}

bool SampleSettlesLineBreak(std::string_view sample) {
  sample = sample.substr(0, kDetectSampleSize);
  // A CR as the last byte may be the first half of a CR LF cut off by the sample limit, so it does
  // not count. Example: "abc\r" gives false, while "a\rb" gives true.
  if (sample.ends_with('\r')) sample.remove_suffix(1);
  return sample.find_first_of("\r\n") != std::string_view::npos;
}

TTextFormat DetectTextFormat(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return TTextFormat::tfNormal;
  // The buffer is cut down to the bytes actually read, so an empty file gives an empty sample and
  // therefore tfNormal.
  std::string sample(kDetectSampleSize, '\0');
  in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
  sample.resize(static_cast<std::size_t>(in.gcount()));
  return DetectTextFormatFromSample(sample);
}

std::string_view DominantLineBreak(std::string_view text) {
  if (text.find("\r\n") != std::string_view::npos) return "\r\n";
  if (text.find('\n') != std::string_view::npos) return "\n";
  if (text.find('\r') != std::string_view::npos) return "\r";
  return "\r\n";
}

std::optional<DecodedText> DecodeMarkedText(std::string_view fileBytes, TTextFormat format) {
  const std::string_view mark = ByteOrderMark(format);
  // Formats without a mark give nothing, as do data that start with a different mark.
  if (mark.empty() || !fileBytes.starts_with(mark)) return std::nullopt;
  std::string_view body = fileBytes.substr(mark.size());
  DecodedText result;
  if (format == TTextFormat::tfUTF8) {
    // UTF-8 bodies are kept byte for byte with no validation; only the mark is dropped.
    result.text.assign(body);
    return result;
  }
  const bool bigEndian = format == TTextFormat::tfUnicodeBigEndian;
  // The odd last byte is removed before decoding and kept in strayByte, so EncodeMarkedText can
  // append it again on saving.
  if (body.size() % 2 != 0) {
    result.strayByte = static_cast<unsigned char>(body.back());
    body.remove_suffix(1);
  }
  // Measured first, so the text is written through a pointer into one exact allocation.
  result.text.resize(Utf16AsUtf8Length(body, bigEndian));
  PutUtf16AsUtf8(body, bigEndian, result.text.data());
  return result;
}

bool AppendUtf16AsUtf8(std::string_view units, bool bigEndian, ByteStore& out) {
  const std::size_t length = Utf16AsUtf8Length(units, bigEndian);
  // Growth is to the larger of the exact need and 1.5 times the capacity. Example: size 100,
  // capacity 100 and 10 new bytes reserve 150. A failed reserve leaves out unchanged.
  if (out.size() + length > out.capacity() &&
      !out.reserve(std::max(out.size() + length, out.capacity() + out.capacity() / 2)))
    return false;
  // The bytes are written past out.size() into the reserved space, and then setSize makes them
  // part of the store.
  const char* end = PutUtf16AsUtf8(units, bigEndian, out.data() + out.size());
  out.setSize(static_cast<std::size_t>(end - out.data()));
  return true;
}

bool IsWideUtf8Text(std::string_view text) {
  std::uint32_t cp = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    // ASCII bytes skip the sequence decoder. An empty text counts as wide UTF-8.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t len = NextCodePoint(text, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

bool HoldsUtf8Text(TTextFormat format) {
  // tfUTF8 is left out: its bytes are held unchanged and are not converted.
  return format == TTextFormat::tfUnicode || format == TTextFormat::tfUnicodeBigEndian;
}

std::string RecodeToUtf8(std::string_view text, DisplayCharset cs) {
  if (cs == DisplayCharset::Utf8) return std::string(text);
  std::string out;
  // The reserve leaves one eighth extra room for characters whose UTF-8 form is longer than their
  // byte in cs.
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar d = DecodeAt(text, static_cast<int>(pos), cs);
    char buf[4];
    // PutUtf8 writes at most four bytes, which is the size of buf.
    out.append(buf, static_cast<std::size_t>(PutUtf8(buf, d.cp) - buf));
    // The loop advances only by the length that DecodeAt reports for the character at pos.
    pos += static_cast<std::size_t>(d.length);
  }
  return out;
}

void MarkedTextEncoder::encode(std::string_view piece, std::string& out) const {
  // tfUTF8 and the 8-bit formats pass the piece through unchanged.
  if (!HoldsUtf8Text(format_)) {
    out.append(piece);
    return;
  }
  const bool bigEndian = format_ == TTextFormat::tfUnicodeBigEndian;
  // Sized once and filled through a pointer: appending two bytes at a time is the slow part.
  // No character takes more than twice its UTF-8 length in UTF-16.
  const std::size_t start = out.size();
  out.resize(start + 2 * piece.size());
  char* dst = out.data() + start;
  const auto put = [&](char16_t unit) {
    const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    *dst++ = bigEndian ? hi : lo;
    *dst++ = bigEndian ? lo : hi;
  };
  std::uint32_t cp = 0;
  for (std::size_t pos = 0; pos < piece.size();) {
    std::size_t len = NextCodePoint(piece, pos, cp);
    if (len == 0) {
      // A byte that starts no valid sequence is taken alone as a Windows-1252 character. The
      // following byte is then read afresh, so one bad byte never consumes valid text after it.
      cp = DecodeAt(piece, static_cast<int>(pos), DisplayCharset::Windows1252).cp;
      len = 1;
    }
    pos += len;
    // Characters above the BMP become a surrogate pair. Example: 0x1F600 minus 0x10000 is 0xF600,
    // which gives D83D then DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(static_cast<char16_t>(0xD800 | (cp >> 10)));
      put(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      put(static_cast<char16_t>(cp));
    }
  }
  // Trims the room that was sized but not used. Example: a 3-byte character reserved 6 bytes but
  // used 2.
  out.resize(static_cast<std::size_t>(dst - out.data()));
}

std::string EncodeMarkedText(std::string_view text, TTextFormat format,
                             std::optional<unsigned char> strayByte) {
  // The mark comes first, then the body, then the stray half unit. The stray byte is written only
  // for the UTF-16 formats, the only ones DecodeMarkedText sets it for.
  std::string out(ByteOrderMark(format));
  MarkedTextEncoder(format).encode(text, out);
  if (strayByte && HoldsUtf8Text(format)) out.push_back(static_cast<char>(*strayByte));
  return out;
}

}  // namespace qv
