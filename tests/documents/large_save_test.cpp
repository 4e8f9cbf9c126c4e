// Saving documents larger than one write piece: every format round-trips, and a byte that is not
// UTF-8 far into the text changes nothing before it.
#include <gtest/gtest.h>

#include <string>

#include "document_fixture.h"

namespace qv::test {
namespace {

// About 3 MB in lines that mix ASCII, two-, three- and four-byte UTF-8 characters.
std::string ManyLines(std::string_view lineBreak) {
  // The lines are joined by lineBreak, with no break after the last of the 40000 lines.
  std::string text;
  for (int i = 0; i < 40000; ++i) {
    if (i > 0) text += lineBreak;
    text += "line " + std::to_string(i) + " caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 tail of the line";
  }
  return text;
}

std::string Utf16Units(std::u16string_view units, bool bigEndian) {
  std::string out;
  for (const char16_t u : units) {
    // Each 16-bit unit is split into its low and high byte. Little endian writes the low byte
    // first, so 0x0041 becomes "\x41\x00", and big endian gives "\x00\x41".
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

struct FormatCase {
  TTextFormat format;
  LineBreak markedBreak;  // the break the marked formats write
};

TEST_F(DocumentTest, LargeDocumentRoundTripsInEveryFormat) {
  // The 8-bit formats write their own break, so their markedBreak is not used by the checks.
  const FormatCase cases[] = {
      {TTextFormat::tfNormal, LineBreak::CrLf}, {TTextFormat::tfUnix, LineBreak::CrLf},
      {TTextFormat::tfMac, LineBreak::CrLf},    {TTextFormat::tfUnicode, LineBreak::CrLf},
      {TTextFormat::tfUnicodeBigEndian, LineBreak::Lf}, {TTextFormat::tfUTF8, LineBreak::Lf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TextFormatStatusText(c.format));
    const std::string file = write("big.txt", ManyLines("\n"));
    ASSERT_TRUE(doc->LoadFromFile(file, false));
    doc->SetTextFormat(c.format);
    doc->SetMarkedLineBreak(c.markedBreak);
    ASSERT_TRUE(doc->Save(false));
    const std::string saved = read("big.txt");
    // A non-marked format must reproduce the text with the break that belongs to the format.
    if (!IsMarkedFormat(c.format)) {
      EXPECT_TRUE(saved == ManyLines(LineBreakOf(c.format))) << "8-bit save changed bytes";
      continue;
    }
    // Only UTF-8 gets an exact byte comparison, with its mark in front. The UTF-16 formats are
    // checked through the reload below.
    if (c.format == TTextFormat::tfUTF8) {
      EXPECT_TRUE(saved == "\xEF\xBB\xBF" + ManyLines(lineBreakBytes(c.markedBreak)))
          << "UTF-8 save changed bytes";
    }
    auto reloaded = std::make_unique<Document>(services);
    ASSERT_TRUE(reloaded->LoadFromFile(file, false));
    EXPECT_EQ(reloaded->TextFormat(), c.format);
    EXPECT_EQ(reloaded->MarkedLineBreak(), c.markedBreak);
    ASSERT_EQ(reloaded->lines().lineCount(), 40000);
    // EXPECT_TRUE on == keeps a failure from printing both multi-megabyte strings.
    EXPECT_TRUE(reloaded->lines().bytes(LineBreak::Lf) == ManyLines("\n"))
        << "text changed through a save and a reload";
  }
}

TEST_F(DocumentTest, ByteThatIsNotUtf8LateInALargeDocumentChangesOnlyItself) {
  // The first line is valid UTF-8; only the last line, well past the first piece, is not.
  const std::string text = "caf\xC3\xA9\n" + std::string(3 << 20, 'x') + "\n\x80";
  const std::string file = write("mixed.txt", text);
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  doc->SetTextFormat(TTextFormat::tfUnicode);
  ASSERT_TRUE(doc->Save(false));
  const std::string saved = read("mixed.txt");
  // Ten bytes are the two-byte mark plus four UTF-16 units, so the first line's two-byte sequence
  // must come out as a single unit.
  EXPECT_EQ(saved.substr(0, 10), "\xFF\xFE" + Utf16Units(u"caf\u00E9", false))
      << "the first line's UTF-8 should stay one character";
  // The stray byte must become exactly one UTF-16 unit at the very end of the file.
  EXPECT_EQ(saved.substr(saved.size() - 2), Utf16Units(u"\u20AC", false));
}

TEST_F(DocumentTest, StrayByteOfAnOddUtf16FileIsWrittenBackAfterTheLastPiece) {
  std::string file = "\xFE\xFF" + Utf16Units(u"ab\n", true);
  // 300000 lines of five units each give 3000000 bytes, so the file spans many write pieces.
  for (int i = 0; i < 300000; ++i) file += Utf16Units(u"0123\n", true);
  // The lone trailing byte gives the file an odd length, and the save has to write it back
  // unchanged after the last full unit.
  file += '\x7F';
  const std::string path = write("odd.txt", file);
  ASSERT_TRUE(doc->LoadFromFile(path, false));
  ASSERT_TRUE(doc->Save(false));
  EXPECT_TRUE(read("odd.txt") == file) << "odd-length UTF-16 file changed by saving";
}

}  // namespace
}  // namespace qv::test
