// The exported C functions: buffer protocol, -1/0 booleans and neutral results for hostile
// arguments, called exactly as a plug-in calls them.
#include <gtest/gtest.h>

#include <cstring>

#include "plugins/plugin_host_fixture.h"
#include "plugins/quirvane_api.h"

namespace qv::test {
namespace {

// Makes the fixture's host the current plug-in host for the exported C functions during each test,
// and restores the previous one afterwards.
class HostExportsTest : public PluginHostTest {
 protected:
  HostExportsTest() { previous_ = SetCurrentPluginHost(&host()); }
  ~HostExportsTest() override { SetCurrentPluginHost(previous_); }

 private:
  // Whatever host was current before the test; restored by the destructor.
  PluginHost* previous_ = nullptr;
};

// qvGetEdText copies at most size-1 characters plus a terminator and returns the number copied. A
// size of 0, 1 or below zero leaves the buffer untouched and returns 0. For example, size 4 copies
// "abc" and returns 3.
TEST_F(HostExportsTest, BufferProtocol) {
  docs.add("abcdef");
  struct Case {
    int32_t size;
    int32_t result;
    const char* buffer;  // what the buffer holds afterwards ("#" bytes untouched)
  };
  const Case cases[] = {{0, 0, "########"}, {1, 0, "########"}, {-5, 0, "########"},
                        {4, 3, "abc"},      {7, 6, "abcdef"},   {100, 6, "abcdef"}};
  for (const Case& c : cases) {
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    // The terminator at index 8 lets an untouched buffer read as "########".
    buffer[8] = '\0';
    EXPECT_EQ(qvGetEdText(buffer, c.size, 0), c.result) << "size " << c.size;
    EXPECT_STREQ(buffer, c.buffer) << "size " << c.size;
  }
  EXPECT_EQ(qvGetEdText(nullptr, 10, 0), 0);
  EXPECT_EQ(qvGetActiveEdTextLen(), 6);
  EXPECT_EQ(qvGetEdTextLen(0), 6);
}

// A line break comes back as CR LF, so "ab\nc" has length 5, and selection offsets count in that
// form. A successful setter returns -1, the value used for true.
TEST_F(HostExportsTest, ReadingAWholeTextByItsLength) {
  docs.add("ab\nc");
  const int32_t n = qvGetEdTextLen(0);
  ASSERT_EQ(n, 5);
  std::string buffer(static_cast<std::size_t>(n) + 1, '#');
  EXPECT_EQ(qvGetEdText(buffer.data(), n + 1, 0), 5);
  // c_str stops at the terminator that qvGetEdText wrote.
  EXPECT_EQ(std::string(buffer.c_str()), "ab\r\nc");
  EXPECT_EQ(qvSetEdSelStart(0, 4), -1);
  EXPECT_EQ(qvSetEdSelLen(0, 1), -1);
  EXPECT_EQ(qvGetEdSelStart(0), 4) << "the c after a, b, CR, LF";
  EXPECT_EQ(qvGetEdSelLen(0), 1);
  EXPECT_EQ(qvGetActiveEdSelLen(), 1);
  char sel[8] = {};
  EXPECT_EQ(qvGetActiveEdSelText(sel, sizeof sel), 1);
  EXPECT_STREQ(sel, "c");
}

// An index equal to the count is out of range. Copy functions return 0 and leave the buffer alone,
// length and selection getters return -1, and setters return 0. Null texts change nothing.
TEST_F(HostExportsTest, IndexEqualToTheCountIsInvalid) {
  docs.add("text");
  const int32_t count = qvGetEdCount();
  ASSERT_EQ(count, 1);
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(qvGetEdText(buffer, sizeof buffer, count), 0);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "########") << "the buffer is left untouched";
  EXPECT_EQ(qvGetEdTextLen(count), -1);
  EXPECT_EQ(qvGetEdFileName(count, buffer, sizeof buffer), 0);
  EXPECT_EQ(qvGetEdFileNameLen(count), -1);
  EXPECT_EQ(qvGetEdSelStart(count), -1);
  EXPECT_EQ(qvGetEdSelLen(count), -1);
  EXPECT_EQ(qvSetEdText(count, "x"), 0);
  EXPECT_EQ(qvSetActiveEd(count), 0);
  EXPECT_EQ(qvFileModified(count), 0);
  EXPECT_EQ(qvSetEdText(0, nullptr), 0) << "a null text changes nothing";
  qvSetActiveEdText(nullptr);
  qvSetActiveEdSelText(nullptr);
  EXPECT_EQ(host().Text(0), "text");
}

// With no document, position and length getters return -1, copy functions return 0 without
// touching the buffer and flags return 0. The block begin is filled with -1, -1, and a null
// pointer is accepted.
TEST_F(HostExportsTest, NoActiveDocument) {
  char buffer[8] = "#######";
  EXPECT_EQ(qvGetActiveEdTextLen(), -1);
  EXPECT_EQ(qvGetActiveEdText(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "#######");
  EXPECT_EQ(qvSetActiveEdSelStart(0), 0);
  EXPECT_EQ(qvSetActiveEdSelEnd(0), 0);
  EXPECT_EQ(qvGetActiveEdSelStart(), -1);
  EXPECT_EQ(qvGetActiveEdLine(), -1);
  EXPECT_EQ(qvGetActiveEdColumn(), -1);
  EXPECT_EQ(qvGetActiveEdWordLen(), -1);
  EXPECT_EQ(qvActiveEdUnnamed(), 0);
  EXPECT_EQ(qvFilesModified(), 0);
  EXPECT_EQ(qvGetEdIndex(), -1);
  EXPECT_EQ(qvGetActiveEdTmpHtmFileLen(), -1);
  int32_t pair[2] = {7, 7};
  qvGetActiveEdBlockBegin(pair);
  EXPECT_EQ(pair[0], -1);
  EXPECT_EQ(pair[1], -1);
  qvGetActiveEdBlockEnd(nullptr);  // no crash
}

// A true flag comes back as -1. With no selection, the block begin equals the caret (6, 1). The
// window position is written Top first, then Left, from the fixture's window.
TEST_F(HostExportsTest, BooleansAndRecords) {
  Document& d = docs.add("x=foo;");
  d.SetModified(true);
  EXPECT_EQ(qvFileModified(0), -1);
  EXPECT_EQ(qvFilesModified(), -1);
  EXPECT_EQ(qvActiveEdUnnamed(), 0);
  d.editor().setCaretXY({6, 1});
  char word[8] = {};
  EXPECT_EQ(qvGetActiveEdWordLen(), 3);
  EXPECT_EQ(qvGetActiveEdWord(word, sizeof word), 3);
  EXPECT_STREQ(word, "foo");
  int32_t pair[2] = {};
  qvGetActiveEdBlockBegin(pair);
  EXPECT_EQ(pair[0], 6);
  EXPECT_EQ(pair[1], 1);
  int32_t pos[4] = {};
  qvGetMainWinPos(pos);
  EXPECT_EQ(pos[0], 1) << "Top comes first";
  EXPECT_EQ(pos[1], 2) << "then Left";
  EXPECT_EQ(pos[2], 3);
  EXPECT_EQ(pos[3], 4);
  qvGetMainWinPos(nullptr);
  EXPECT_EQ(qvGetAppExePathLen(), static_cast<int32_t>(std::strlen("/opt/quirvane/quirvane")));
  // Without a Files page the length is -1 and the copy returns 0.
  EXPECT_EQ(qvGetFilePanDirLen(), -1) << "no Files page";
  EXPECT_EQ(qvGetFilePanDir(word, sizeof word), 0);
  // The call returns -1, and the window records the tab as "tab 5 30".
  EXPECT_EQ(qvCreatePluginTab(5, nullptr), -1);
  EXPECT_EQ(window.calls.back(), "tab 5 30") << "qvCreatePluginTab uses the offset 30";
  EXPECT_EQ(qvLoadPlugin(nullptr), 0);
}

// Not a fixture test, so no host is installed. Every export then gives a neutral result: count 0,
// length -1, copies of 0 that leave the buffer alone, a null handle, and void calls that do
// nothing.
TEST(HostExportsWithoutHost, EveryFunctionIsNeutral) {
  ASSERT_EQ(CurrentPluginHost(), nullptr);
  char buffer[4] = "##";
  EXPECT_EQ(qvGetEdCount(), 0);
  EXPECT_EQ(qvGetActiveEdTextLen(), -1);
  EXPECT_EQ(qvGetEdText(buffer, sizeof buffer, 0), 0);
  EXPECT_STREQ(buffer, "##");
  EXPECT_EQ(qvLoadPlugin("x"), 0);
  EXPECT_EQ(qvGetMainWinHandle(), nullptr);
  qvNotifyMinimized(1);
  qvAddSearchResult("a", "b", 1, 0, 1);
}

}  // namespace
}  // namespace qv::test
