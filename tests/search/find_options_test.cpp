// The find step's record: its block form and the normalizing of stored options.
#include <gtest/gtest.h>

#include "search/find_history.h"
#include "search/find_options.h"

namespace qv {
namespace {

TEST(FindData, BlockKeepsTextAndOptions) {
  struct Case {
    std::string text;
    TFindOptions options;
  };
  const Case cases[] = {
      {"begin", {0, 1, false, true, false, 0}},
      {"a\"b\\c", {1, 2, true, false, true, 1}},
      {std::string("nul\0inside", 10), {0, 0, false, false, false, 1}},
      {std::string(255, 'x'), {1, 1, true, true, true, 0}},
  };
  for (const Case& c : cases) {
    const TFindData data{c.text, c.options};
    const std::string block = EncodeFindData(data);
    ASSERT_EQ(block.size(), kFindDataSize);
    const auto back = DecodeFindData(block);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, data) << c.text;
  }
}

TEST(FindData, LongTextIsCutWithoutSplittingACharacter) {
  // 254 ASCII bytes, then a two-byte character that would straddle the limit.
  const std::string text = std::string(254, 'a') + "\xC3\xA9" + "tail";
  const TFindData data = MakeFindData(text, {});
  EXPECT_EQ(data.SearchText, std::string(254, 'a'));
  EXPECT_EQ(DecodeFindData(EncodeFindData({text, {}}))->SearchText, std::string(254, 'a'));
}

TEST(FindData, DamagedBlocksAreRefusedOrNormalized) {
  EXPECT_FALSE(DecodeFindData("").has_value());
  EXPECT_FALSE(DecodeFindData(std::string(kFindDataSize - 1, '\0')).has_value());
  std::string block(kFindDataSize, '\xFF');  // length byte 255, every option byte 255
  const auto d = DecodeFindData(block);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->SearchText.size(), 255u);
  EXPECT_EQ(d->Options, (TFindOptions{1, 1, true, true, true, 1}));
}

TEST(FindHistory, KeepsEightMostRecentWithoutDuplicates) {
  struct Case {
    std::vector<std::string> added;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"a", "b", "a"}, {"a", "b"}},                    // re-use moves to the top
      {{"a", "A"}, {"A", "a"}},                         // exact comparison
      {{"x", "  ", ""}, {"x"}},                         // blanks only are not added
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9"},   // a ninth drops the oldest
       {"9", "8", "7", "6", "5", "4", "3", "2"}},
      {{" a "}, {" a "}},                               // kept untrimmed
  };
  for (const Case& c : cases) {
    FindHistory h;
    for (const auto& t : c.added) h.Add(t);
    EXPECT_EQ(h.Items(), c.expected) << ::testing::PrintToString(c.added);
  }
}

}  // namespace
}  // namespace qv
