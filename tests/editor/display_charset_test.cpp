/*
 * Checks how a display character set is chosen for a byte string or a loaded TextBuffer: UTF-8
 * when the bytes are valid UTF-8, otherwise Windows-1252. Also checks decoding and encoding of
 * single characters in each set, and which byte offsets count as character starts for the caret.
 * The string and buffer forms of the chooser must agree wherever the odd byte sits.
 */
#include "editor/display_charset.h"

#include "editor/text_buffer.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(DisplayCharset, ChoosesUtf8OnlyForValidUtf8) {
  struct Case { std::string bytes; DisplayCharset expected; };
  const Case cases[] = {
      {"plain ascii", DisplayCharset::Utf8},
      {"gr\xC3\xBC\xC3\x9F dich \xF0\x9F\x98\x80", DisplayCharset::Utf8},
      {"caf\xE9", DisplayCharset::Windows1252},            // Latin-1 e-acute
      {"\xC3", DisplayCharset::Windows1252},                // cut sequence
      {"\xC0\x80", DisplayCharset::Windows1252},            // overlong NUL
      {"\xED\xA0\x80", DisplayCharset::Windows1252},        // surrogate
      {std::string("a\0b", 3), DisplayCharset::Utf8},       // zero bytes are fine
  };
  // One invalid sequence anywhere (a lone high byte, a cut sequence, an overlong form or a
  // surrogate) makes the whole text Windows-1252; zero bytes alone do not.
  for (const Case& c : cases) EXPECT_EQ(ChooseDisplayCharset(c.bytes), c.expected) << c.bytes;
}

// Long ASCII runs are skipped a word at a time: the odd byte must be found wherever it sits.
TEST(DisplayCharset, FindsTheOddByteAnywhereInAWholeText) {
  // The insert offsets 7, 31 and 33 sit at different alignments within the run, and 39999 and
  // 40000 sit at its very end, so the odd byte falls across the word-at-a-time skipping.
  const std::string ascii(40000, 'a');  // more than one block of the buffer
  struct Case {
    std::size_t at;
    std::string bytes;
    DisplayCharset expected;
  };
  const Case cases[] = {
      {0, "\xE9", DisplayCharset::Windows1252},       {7, "\xE9", DisplayCharset::Windows1252},
      {31, "\xE9", DisplayCharset::Windows1252},      {33, "\xC3\xA9", DisplayCharset::Utf8},
      {39999, "\xE9", DisplayCharset::Windows1252},   {20001, "\xF0\x9F\x98\x80", DisplayCharset::Utf8},
      {20001, "\xC3\n\xA9", DisplayCharset::Windows1252},  // a sequence may not span a break
      {40000, "\xC3", DisplayCharset::Windows1252},
  };
  for (const Case& c : cases) {
    std::string text = ascii;
    text.insert(c.at, c.bytes);
    TextBuffer b;
    b.loadBytes(text);
    EXPECT_EQ(ChooseDisplayCharset(b), c.expected) << "bytes at " << c.at;
    // Cases whose bytes hold a line break are checked only through the buffer, where the break
    // ends a line.
    if (c.bytes.find('\n') == std::string::npos) {
      EXPECT_EQ(ChooseDisplayCharset(text), c.expected) << "bytes at " << c.at;
    }
  }
}

TEST(DisplayCharset, DecodesEachSetAndRoundTripsThroughEncode) {
  struct Case { std::string bytes; DisplayCharset cs; char32_t cp; int length; };
  const Case cases[] = {
      {"\xE2\x82\xAC", DisplayCharset::Utf8, 0x20AC, 3},
      {"\x80", DisplayCharset::Windows1252, 0x20AC, 1},
      {"\xE9", DisplayCharset::Windows1252, 0xE9, 1},
      {"\xB0", DisplayCharset::Oem437, 0x2591, 1},
      {"\x81", DisplayCharset::Oem437, 0xFC, 1},
  };
  for (const Case& c : cases) {
    // Each case decodes the first character and encodes its code point back, so the mapping must
    // hold both ways; for example, 0x80 in Windows-1252 is U+20AC with length 1.
    const DecodedChar d = DecodeAt(c.bytes, 0, c.cs);
    EXPECT_EQ(d.cp, c.cp) << c.bytes;
    EXPECT_EQ(d.length, c.length) << c.bytes;
    EXPECT_EQ(EncodeChar(c.cp, c.cs), c.bytes);
  }
  // A lead byte followed by a byte that is not a continuation decodes to U+FFFD.
  EXPECT_EQ(DecodeAt("\xC3(", 0, DisplayCharset::Utf8).cp, 0xFFFDu) << "a broken lead byte is one byte";
  EXPECT_EQ(EncodeChar(0x4E2D, DisplayCharset::Windows1252), std::nullopt) << "not in the set";
  EXPECT_EQ(EncodeChar(0x1F600, DisplayCharset::Utf8), "\xF0\x9F\x98\x80");
}

TEST(DisplayCharset, CaretStopsOnlyAtCharacterStarts) {
  const std::string line = "a\xC3\xA9z";  // a, e-acute (2 bytes), z
  EXPECT_TRUE(IsCharStart(line, 1, DisplayCharset::Utf8));
  EXPECT_FALSE(IsCharStart(line, 2, DisplayCharset::Utf8));
  // Byte 2 is the second byte of é, so the start before it is byte 1, and the next start after
  // byte 1 is byte 3.
  EXPECT_EQ(CharStartBefore(line, 2, DisplayCharset::Utf8), 1);
  EXPECT_EQ(NextCharStart(line, 1, DisplayCharset::Utf8), 3);
  // In Windows-1252 every byte is its own character, so byte 2 is a start there.
  EXPECT_TRUE(IsCharStart(line, 2, DisplayCharset::Windows1252));
}

}  // namespace
}  // namespace qv
