// A UTF-16 document keeps every character it was loaded with, whatever enters it later: bytes
// that are not UTF-8 are converted once, where they come in, never by re-reading the whole text.
#include <gtest/gtest.h>

#include <string>

#include "document_fixture.h"
#include "editor/display_charset.h"

namespace qv::test {
namespace {

using namespace std::string_literals;

std::string Utf16Le(std::u16string_view units) {
  std::string out;
  for (const char16_t u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

// "héllo 😀" as the UTF-16 LE file the user opened.
const std::string kHello = "\xFF\xFE" + Utf16Le(u"h\u00E9llo \U0001F600");

TEST_F(DocumentTest, InsertedLatin1FileIsConvertedOnceAndTheOriginalTextSurvives) {
  const struct {
    const char* name;
    std::string inserted;
    std::u16string savedText;  // after the mark
  } cases[] = {
      {"one Latin-1 byte", "\xE9", u"\u00E9\r\nh\u00E9llo \U0001F600"},
      {"Windows-1252 euro and quotes", "\x80 \x93q\x94", u"\u20AC \u201Cq\u201D\r\nh\u00E9llo \U0001F600"},
      {"UTF-8 stays as it is", "\xC3\xBC\xE2\x82\xAC", u"\u00FC\u20AC\r\nh\u00E9llo \U0001F600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = write("hello.txt", kHello);
    ASSERT_TRUE(doc->LoadFromFile(file, false));
    ASSERT_EQ(doc->TextFormat(), TTextFormat::tfUnicode);
    doc->view().setCaret({0, 0});
    ASSERT_TRUE(doc->InsertFile(write("latin1.txt", c.inserted)));
    EXPECT_TRUE(IsValidUtf8(doc->lines().bytes(LineBreak::Lf))) << "the document holds UTF-8";
    ASSERT_TRUE(doc->Save(false));
    EXPECT_EQ(read("hello.txt"), "\xFF\xFE" + Utf16Le(c.savedText));
  }
}

TEST_F(DocumentTest, AppendedLatin1FileIsConvertedToo) {
  const std::string file = write("hello.txt", kHello);
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  ASSERT_TRUE(doc->AppendFile(write("latin1.txt", "caf\xE9")));
  ASSERT_TRUE(doc->Save(false));
  EXPECT_EQ(read("hello.txt"), "\xFF\xFE" + Utf16Le(u"h\u00E9llo \U0001F600\r\ncaf\u00E9\r\n"));
}

TEST_F(DocumentTest, CharacterTypedInAnotherDisplaySetIsStoredAsTheDocumentHoldsText) {
  const struct {
    DisplayCharset shown;
    char typed;  // the character's byte in that set
  } cases[] = {
      {DisplayCharset::Windows1252, '\xE9'},
      {DisplayCharset::Oem437, '\x82'},  // e acute in code page 437
  };
  for (const auto& c : cases) {
    const std::string file = write("hello.txt", kHello);
    ASSERT_TRUE(doc->LoadFromFile(file, false));
    doc->editor().setDisplayCharset(c.shown);
    doc->view().setCaret({0, 0});
    doc->editor().executeCommand(ecChar, c.typed);
    doc->editor().executeCommand(ecChar, 'x');
    ASSERT_TRUE(doc->Save(false));
    EXPECT_EQ(read("hello.txt"), "\xFF\xFE" + Utf16Le(u"\u00E9xh\u00E9llo \U0001F600"));
    doc->editor().setDisplayCharset(DisplayCharset::Utf8);
  }
}

TEST_F(DocumentTest, StrayByteInAUtf16DocumentNeverChangesTheRestOfTheText) {
  // However a byte that is not UTF-8 got in, it is written as the one character it shows, alone.
  const std::string file = write("hello.txt", kHello);
  ASSERT_TRUE(doc->LoadFromFile(file, false));
  doc->editor().setText("h\xC3\xA9llo \xF0\x9F\x98\x80\xE9");
  ASSERT_TRUE(doc->Save(false));
  EXPECT_EQ(read("hello.txt"), "\xFF\xFE" + Utf16Le(u"h\u00E9llo \U0001F600\u00E9"));
}

TEST_F(DocumentTest, InsertingIntoAn8BitDocumentKeepsTheBytes) {
  ASSERT_TRUE(doc->LoadFromFile(write("plain.txt", "h\xC3\xA9llo"), false));
  doc->view().setCaret({0, 0});
  ASSERT_TRUE(doc->InsertFile(write("latin1.txt", "\xE9")));
  ASSERT_TRUE(doc->Save(false));
  EXPECT_EQ(read("plain.txt"), "\xE9\r\nh\xC3\xA9llo");
}

}  // namespace
}  // namespace qv::test
