// Finding a file's user command and keeping the table in the settings tree.
#include "tools/user_commands.h"

#include <gtest/gtest.h>

#include "config/safe_registry.h"
#include "platform/settings_tree.h"

namespace qv {
namespace {

// One set with the given extension list and only key 0's command filled in.
TUserExecSet Set(const char* extensions, const char* f9) {
  TUserExecSet s;
  s.Extensions = extensions;
  s.Keys[0].ExecCommand = f9;
  return s;
}

TEST(UserCommands, ExtensionListsMatchWithoutCaseAndFirstSetWins) {
  UserExecTable table;
  table.add(Set("c,cpp,h", "cc"));
  table.add(Set("c, cpp", "blanks"));
  table.add(Set("HPP,py", "second"));
  table.add(Set("cpp", "shadowed"));
  // Matching ignores case, and the first set that matches wins, so "cpp" in the fourth set is
  // never reached. A name with no extension, an empty one after a trailing dot, or a dot only in a
  // folder matches nothing, while "/w/.c" counts as extension c.
  const std::pair<const char*, const char*> cases[] = {
      {"/w/A.CPP", "cc"},  {"/w/b.h", "cc"},       {"/w/x.hpp", "second"}, {"/w/y.Py", "second"},
      {"/w/noext", nullptr}, {"/w/dot.", nullptr}, {"/w.d/file", nullptr},  {"/w/x.pas", nullptr},
      {"/w/.c", "cc"},
  };
  for (const auto& [file, expected] : cases) {
    const TUserExecKey* k = table.FindUserCommand(0, file);
    if (!expected) {
      EXPECT_EQ(k, nullptr) << file;
    } else {
      ASSERT_NE(k, nullptr) << file;
      EXPECT_EQ(k->ExecCommand, expected) << file;
    }
  }
  // A blank beside a comma prevents the match: " cpp" is no extension of a.cpp.
  UserExecTable blanks;
  blanks.add(Set("c, cpp", "x"));
  EXPECT_EQ(blanks.FindUserCommand(0, "a.cpp"), nullptr);
  EXPECT_NE(blanks.FindUserCommand(0, "a.c"), nullptr);
  // Indexes 4 and -1 give no key. Index 3 returns the address of the key stored in the table
  // itself, not a copy.
  EXPECT_EQ(table.FindUserCommand(4, "a.c"), nullptr);
  EXPECT_EQ(table.FindUserCommand(-1, "a.c"), nullptr);
  EXPECT_EQ(&table.sets()[0].Keys[3], table.FindUserCommand(3, "a.c"));
}

// add() refuses the 65th set and returns false, and assign() keeps only 64 of 70 sets.
TEST(UserCommands, TableHoldsAtMostSixtyFourSets) {
  UserExecTable table;
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(table.add(Set("x", "")));
  EXPECT_FALSE(table.add(Set("y", "")));
  EXPECT_EQ(table.sets().size(), 64u);
  table.assign(std::vector<TUserExecSet>(70, Set("z", "")));
  EXPECT_EQ(table.sets().size(), 64u);
}

TEST(UserCommands, SettingsRoundTripKeepsEveryFieldUnderItsKey) {
  MemorySettingsTree tree;
  TSafeRegistry reg(tree);
  UserExecTable table;
  TUserExecSet s = Set("c,h", "gcc");
  TUserExecKey& k = s.Keys[2];
  // Keys[0] is stored under F9 and Keys[1] under F10, so Keys[2] lands under F11, which is the key
  // read back below.
  k = {"make", "%p", "-j2", 2, "Build", 1, true, true, false, true, true, "%n:%l:*"};
  table.add(s);
  table.add(Set("py", "python3"));
  SaveUserCommands(reg, table);

  EXPECT_EQ(ReadIntDef(reg, "Count", -1), -1);  // the accessor's key is closed after saving
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Quirvane\\Quirvane\\UserExecKeys"));
  EXPECT_EQ(ReadIntDef(reg, "Count", -1), 2);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Quirvane\\Quirvane\\UserExecKeys\\0\\F11"));
  EXPECT_EQ(ReadStrDef(reg, "ExecCommand", ""), "make");
  EXPECT_EQ(ReadIntDef(reg, "SaveMode", -1), 1);
  EXPECT_EQ(ReadIntDef(reg, "Win", -1), 2);
  EXPECT_TRUE(ReadBoolDef(reg, "PauseAfterExecution", false));
  EXPECT_FALSE(ReadBoolDef(reg, "ScrollConsole", true));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Quirvane\\Quirvane\\UserExecKeys\\1"));
  EXPECT_EQ(ReadStrDef(reg, "Extensions", ""), "py");

  UserExecTable back;
  LoadUserCommands(reg, back);
  // Loading the saved tree into an empty table must give sets equal field by field.
  EXPECT_EQ(back.sets(), table.sets());
}

TEST(UserCommands, MissingValuesReadAsDefaultsAndLongTextIsCut) {
  MemorySettingsTree tree;
  TSafeRegistry reg(tree);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quirvane\\Quirvane\\UserExecKeys", true));
  // A Count of 1000 still yields 64 sets, and the 400-character Params is cut to 255. Sets with no
  // stored values read as default keys, whose ScrollConsole is true.
  reg.WriteInteger("Count", 1000);  // more than the table holds
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quirvane\\Quirvane\\UserExecKeys\\0\\F10", true));
  reg.WriteString("Params", std::string(400, 'p'));
  UserExecTable table;
  LoadUserCommands(reg, table);
  ASSERT_EQ(table.sets().size(), 64u);
  EXPECT_EQ(table.sets()[0].Keys[1].Params.size(), 255u);
  EXPECT_EQ(table.sets()[5].Keys[0], TUserExecKey{});
  EXPECT_TRUE(table.sets()[5].Keys[0].ScrollConsole);
}

TEST(UserCommands, ANewUserGetsTheReadyMadeSetsAndAnEmptyStoredTableStaysEmpty) {
  MemorySettingsTree tree;
  TSafeRegistry reg(tree);
  UserExecTable table;
  // When no user-command key is stored at all, loading fills in the ready-made sets.
  LoadUserCommands(reg, table);
  EXPECT_EQ(table.sets(), ReadyMadeUserCommands());
  const std::pair<const char*, const char*> expected[] = {
      {"t.c", "gcc"}, {"t.cpp", "g++"}, {"t.py", "python3"}, {"t.sh", "bash"}, {"t.mk", "make"}};
  for (const auto& [file, program] : expected) {
    const TUserExecKey* k = table.FindUserCommand(0, file);
    ASSERT_NE(k, nullptr) << file;
    EXPECT_EQ(k->ExecCommand, program) << file;
    EXPECT_TRUE(k->CaptureOutput) << file;
    EXPECT_FALSE(k->ParserRule.empty()) << file;
  }
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quirvane\\Quirvane\\UserExecKeys", true));
  // A stored Count of 0 is respected as an empty table, not replaced by the ready-made sets.
  reg.WriteInteger("Count", 0);
  LoadUserCommands(reg, table);
  EXPECT_TRUE(table.sets().empty());
}

}  // namespace
}  // namespace qv
