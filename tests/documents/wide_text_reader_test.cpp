// Reading UTF-16 files a piece at a time gives what decoding the whole file gives.
#include "documents/wide_text_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_env.h"

namespace qv {
namespace {

// Case bodies place their tails at offsets near multiples of this value, so that surrogate pairs,
// lone surrogates and odd bytes land on or just before the reader's piece ends.
constexpr std::size_t kPiece = 1 << 20;  // the reader's piece size

// Gives one UTF-16 code unit as two bytes, high byte first when bigEndian is set; for example,
// 0xD83D becomes "\xD8\x3D" big endian and "\x3D\xD8" little endian.
std::string Unit(unsigned u, bool bigEndian) {
  const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
  return bigEndian ? std::string{hi, lo} : std::string{lo, hi};
}

// `units` of filler (ASCII and é) and then `tail` at the given body offset.
std::string Body(std::size_t at, const std::string& tail, bool bigEndian) {
  std::string body;
  body.reserve(at + tail.size());
  // Adds whole units while one more still fits within `at` bytes. Every 50th unit is é (0xE9) and
  // the rest cycle through a..z, so the filler is not plain ASCII.
  for (std::size_t i = 0; body.size() + 2 <= at; ++i) body += Unit(i % 50 == 0 ? 0xE9 : 'a' + i % 26, bigEndian);
  // When `at` is odd, the loop stops one byte short, and 'x' fills that byte so the tail starts
  // exactly at byte `at`. For example, 2 * kPiece + 1 leaves a final half unit.
  body.resize(at, 'x');
  return body + tail;
}

TEST(WideTextReader, PieceBoundariesChangeNothing) {
  for (bool be : {false, true}) {
    const std::string pair = Unit(0xD83D, be) + Unit(0xDE00, be);  // U+1F600
    const std::string high = Unit(0xD83D, be);
    struct Case {
      const char* what;
      std::string body;
    };
    const Case cases[] = {
        {"pair split by the first piece's end", Body(kPiece - 2, pair + Unit('z', be), be)},
        {"lone high surrogate before a piece's end", Body(kPiece - 4, high + Unit('q', be) + Unit('z', be), be)},
        {"lone high surrogate ending the file at a piece's end", Body(kPiece - 2, high, be)},
        {"high surrogate then half a unit", Body(kPiece - 2, high + "\x41", be)},
        {"odd length", Body(2 * kPiece + 1, "", be)},
        {"pair at the second piece's end", Body(2 * kPiece - 2, pair, be)},
        {"empty", ""},
    };
    const TTextFormat format = be ? TTextFormat::tfUnicodeBigEndian : TTextFormat::tfUnicode;
    const auto path = test::FreshDir("wide_reader") / "w.txt";
    for (const Case& c : cases) {
      const std::string file = std::string(ByteOrderMark(format)) + c.body;
      test::WriteFileBytes(path, file);
      // Decoding the whole file at once is the reference: the piecewise reader must give the same
      // text and the same stray-byte report.
      const auto whole = DecodeMarkedText(file, format);
      ASSERT_TRUE(whole);
      ByteStore text;
      const WideTextRead read = ReadWideTextFile(path.string(), format, text);
      ASSERT_TRUE(read.ok) << c.what << ": " << read.error;
      EXPECT_TRUE(text.view() == whole->text) << c.what << (be ? " (big endian)" : "");
      EXPECT_EQ(read.strayByte, whole->strayByte) << c.what;
    }
  }
}

TEST(WideTextReader, AFileWithoutItsMarkIsRefused) {
  const auto path = test::FreshDir("wide_reader_bad") / "w.txt";
  // The little-endian format is asked for, but the file opens with the big-endian mark, so the
  // read must fail with a message.
  test::WriteFileBytes(path, "\xFE\xFF" "a");
  ByteStore text;
  const WideTextRead read = ReadWideTextFile(path.string(), TTextFormat::tfUnicode, text);
  EXPECT_FALSE(read.ok);
  EXPECT_FALSE(read.error.empty());
}

}  // namespace
}  // namespace qv
