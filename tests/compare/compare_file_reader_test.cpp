// Reading files for a comparison: the formats documents read, and the files that cannot be read.
#include "compare/compare_file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compare/diff_engine.h"
#include "support/test_env.h"

namespace qv {
namespace {

using namespace std::string_literals;

// Each file holds the same two lines with a different break style or encoding. Each must read back
// as text that diffs against the LF file with no change, and that includes the LF file against
// itself.
TEST(CompareFileReader, EveryTextFormatReadsAsTheSameLines) {
  const auto dir = test::FreshDir("formats");
  // The UTF-16 entries use the s suffix so that their zero bytes stay inside the std::string
  // instead of ending it at the first one.
  const std::pair<const char*, std::string> files[] = {
      {"lf.txt", "caf\xC3\xA9\nb\n"},
      {"crlf.txt", "caf\xC3\xA9\r\nb\r\n"},
      {"cr.txt", "caf\xC3\xA9\rb"},
      {"utf8bom.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\nb\n"},
      {"utf16le.txt", "\xFF\xFE" "c\0a\0f\0\xE9\0\n\0b\0\n\0"s},
      {"utf16be.txt", "\xFE\xFF" "\0c\0a\0f\0\xE9\0\n\0b\0\n"s},
  };
  for (const auto& [name, bytes] : files) test::WriteFileBytes(dir / name, bytes);
  const CompareFileText base = ReadFileForCompare((dir / "lf.txt").string());
  ASSERT_EQ(base.status, CompareReadStatus::Ok);
  for (const auto& [name, bytes] : files) {
    const CompareFileText other = ReadFileForCompare((dir / name).string());
    ASSERT_EQ(other.status, CompareReadStatus::Ok) << name;
    DiffSettings s;
    const DiffResult r = ComputeDiff(s, base.text, other.text);
    ASSERT_EQ(r.rowCount(), 2) << name;
    EXPECT_EQ(r.Rows2[0].Kind, DiffKind::Unchanged) << name;
    EXPECT_EQ(r.Rows2[1].Kind, DiffKind::Unchanged) << name;
    // Row 0 of the right side must give back exactly the LF file's first-line bytes, so byte order
    // marks are dropped and the UTF-16 files are converted, not just split.
    EXPECT_EQ(r.lineText(1, 0), "caf\xC3\xA9") << name;
  }
}

TEST(CompareFileReader, BinaryBytesAreComparedAsTheyAre) {
  const auto dir = test::FreshDir("binary");
  // This is eleven bytes: 1 + 3 + 2 + 1 + 1 + 1 + 2. The only "\n" splits them into an eight-byte
  // line and a two-byte line of zeros.
  test::WriteFileBytes(dir / "a.bin", "\x7F" "ELF\0\0\x01\xFF\n\0\0"s);
  test::WriteFileBytes(dir / "b.bin", "\x7F" "ELF\0\0\x02\xFF\n\0\0"s);
  const CompareFileText a = ReadFileForCompare((dir / "a.bin").string());
  const CompareFileText b = ReadFileForCompare((dir / "b.bin").string());
  ASSERT_EQ(a.status, CompareReadStatus::Ok);
  EXPECT_EQ(a.text.size(), 11u);
  const DiffResult r = ComputeDiff(DiffSettings{}, a.text, b.text);
  ASSERT_EQ(r.rowCount(), 2);
  // The files differ only in their seventh byte, which is inside the first line, so row 0 is
  // Changed and row 1 Unchanged; zero bytes are kept rather than ending the text.
  EXPECT_EQ(r.Rows1[0].Kind, DiffKind::Changed);
  EXPECT_EQ(r.Rows1[1].Kind, DiffKind::Unchanged);
  EXPECT_EQ(r.lineText(0, 1), "\0\0"s);
}

TEST(CompareFileReader, FilesThatCannotBeReadSayWhy) {
  const auto dir = test::FreshDir("unreadable");
  EXPECT_EQ(ReadFileForCompare((dir / "missing.txt").string()).status, CompareReadStatus::Missing);
  // A directory exists but cannot be read as a file, so it reports Unreadable rather than Missing.
  EXPECT_EQ(ReadFileForCompare(dir.string()).status, CompareReadStatus::Unreadable);
  test::WriteFileBytes(dir / "locked.txt", "x\n");
  ::chmod((dir / "locked.txt").c_str(), 0);
  // Root ignores permission bits and would read the file, so the check runs only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(ReadFileForCompare((dir / "locked.txt").string()).status,
              CompareReadStatus::Unreadable);
  }
  // A sparse file beyond the limit is refused before anything is read.
  const auto big = dir / "big.txt";
  test::WriteFileBytes(big, "");
  // Truncate stretches the empty file to one byte over the limit without writing data, so the
  // reader has to decide from the size alone.
  ASSERT_EQ(::truncate(big.c_str(), off_t(kMaxCompareFileBytes) + 1), 0);
  EXPECT_EQ(ReadFileForCompare(big.string()).status, CompareReadStatus::TooLarge);
  // The flag is raised before the call, so even a two-line file reports Stopped.
  std::atomic<bool> stop{true};
  test::WriteFileBytes(dir / "small.txt", "x\n");
  EXPECT_EQ(ReadFileForCompare((dir / "small.txt").string(), &stop).status,
            CompareReadStatus::Stopped);
}

}  // namespace
}  // namespace qv
