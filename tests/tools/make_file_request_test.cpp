// A project's make file as a user command sees it: no document, the first line read from disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"
#include "tools/document_request.h"

namespace qv {
namespace {

// bytes is a std::string so that entries can hold NUL bytes.
struct FirstLineCase {
  const char* what;
  std::string bytes;
  const char* firstLine;
};

TEST(MakeFileRequest, TakesTheFirstLineOfEveryFormat) {
  // The length is given explicitly because the literal holds NUL bytes and would otherwise end at
  // the first one: 2 mark bytes plus 7 two-byte characters make 16.
  const std::string utf16le("\xFF\xFE" "a\0l\0l\0:\0\r\0\n\0x\0", 16);
  const std::string utf16be("\xFE\xFF" "\0a\0l\0l\0:\0\n\0x", 14);
  // Lines may end in LF, CR LF or a lone CR; a byte order mark is dropped, and UTF-16 text comes
  // back as the narrow first line.
  const FirstLineCase cases[] = {
      {"LF", "# %PARAMETERS \"-j2\"\nall:\n", "# %PARAMETERS \"-j2\""},
      {"CR LF", "all: x\r\n\tcc x.c\r\n", "all: x"},
      {"CR", "first\rsecond\r", "first"},
      {"no break", "only", "only"},
      {"empty", "", ""},
      {"UTF-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9\nnext", "caf\xC3\xA9"},
      {"UTF-16 LE", utf16le, "all:"},
      {"UTF-16 BE", utf16be, "all:"},
  };
  const auto dir = test::FreshDir("make_file_request");
  for (const FirstLineCase& c : cases) {
    const std::string name = (dir / "makefile").string();
    test::WriteFileBytes(name, c.bytes);
    DocumentCommandRequest out;
    // The key index is passed through unchanged, and the first line is stored both in out and in
    // its request.
    ASSERT_TRUE(MakeFileRequest(name, 2, out)) << c.what;
    EXPECT_EQ(out.firstLine, c.firstLine) << c.what;
    EXPECT_EQ(out.request.firstLine, c.firstLine) << c.what;
    EXPECT_EQ(out.request.document, nullptr) << c.what << ": a make file runs without a document";
    EXPECT_EQ(out.request.fileName, name) << c.what;
    EXPECT_EQ(out.request.keyIndex, 2) << c.what;
  }
}

TEST(MakeFileRequest, AFileThatCannotBeReadIsRefused) {
  const auto dir = test::FreshDir("make_file_request_bad");
  DocumentCommandRequest out;
  EXPECT_FALSE(MakeFileRequest((dir / "gone").string(), 0, out)) << "missing";
  // A directory is refused just as a missing path is.
  EXPECT_FALSE(MakeFileRequest(dir.string(), 0, out)) << "a folder";
}

}  // namespace
}  // namespace qv
