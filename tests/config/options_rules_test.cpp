// Decisions of the options and file types dialogs, and settings written as one transaction.
#include "config/options_rules.h"

#include <gtest/gtest.h>

#include "config/env_options.h"
#include "config/settings_batch.h"
#include "platform/registry.h"

namespace qv {
namespace {

TEST(OptionsRules, EditorPageEnabledStates) {
  // Each row gives the tabs mode and the Tab Indent check box, then the expected pair: tab indent
  // enabled first, block indent enabled second, as the row comments and the failure message show.
  struct Case {
    int tabsMode;
    bool tabIndent;
    EditorPageStates want;
  } cases[] = {
      {0, true, {true, false}},   // hard tabs, Tab Indent checked: block indents off
      {0, false, {true, true}},
      {1, true, {false, true}},   // tabs to spaces: Tab Indent off, block indents on again
      {1, false, {false, true}},
  };
  for (const Case& c : cases) {
    const EditorPageStates got = EditorPageStatesFor(c.tabsMode, c.tabIndent);
    // The message prints both fields, so a failure shows which of the two states differs.
    EXPECT_EQ(got, c.want) << "tabs mode " << c.tabsMode << ", Tab Indent " << c.tabIndent << ": got tab indent "
                           << got.tabIndentEnabled << ", block indent " << got.blockIndentEnabled;
  }
}

TEST(OptionsRules, StoredFontOrFirstInstalled) {
  // The installed list is ordered. A stored name that matches nothing, or is empty, falls back to
  // its first entry. Matching ignores case and returns the installed spelling.
  const std::vector<std::string> installed = {"DejaVu Sans Mono", "Liberation Mono"};
  struct Case {
    const char* stored;
    const char* want;
  } cases[] = {
      {"Liberation Mono", "Liberation Mono"},
      {"liberation MONO", "Liberation Mono"},
      {"No Such Font", "DejaVu Sans Mono"},
      {"", "DejaVu Sans Mono"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseInstalledFont(installed, c.stored), c.want) << "stored '" << c.stored << "'";
  // An empty installed list has no fallback to offer, so the stored name comes back unchanged.
  EXPECT_EQ(ChooseInstalledFont({}, "Courier New"), "Courier New") << "no font list keeps the stored name";
}

TEST(OptionsRules, ColorsPageKeepsBoldItalicUnderlineOnly) {
  // 1|2|4|8 is 15. Only the low three bits survive, giving 7, so a lone 8 gives 0 and a lone 2
  // stays 2.
  EXPECT_EQ(EditableFontStyle(1 | 2 | 4 | 8), 7);
  EXPECT_EQ(EditableFontStyle(8), 0);
  EXPECT_EQ(EditableFontStyle(2), 2);
}

// From the rows: blanks are trimmed, any run of leading dots is dropped, the rest is lowercased
// and one dot is prefixed. exe, bat, pif and com are refused in any case, exe2 is not, and input
// that is only dots or blanks yields Nothing.
TEST(OptionsRules, AssociationInput) {
  struct Case {
    const char* typed;
    AssociationInput kind;
    const char* entry;
  } cases[] = {
      {"txt", AssociationInput::Add, ".txt"},
      {"..TXT", AssociationInput::Add, ".txt"},
      {"  .Pas ", AssociationInput::Add, ".pas"},
      {"Exe", AssociationInput::Refused, ""},
      {".BAT", AssociationInput::Refused, ""},
      {"pif", AssociationInput::Refused, ""},
      {"com", AssociationInput::Refused, ""},
      {"exe2", AssociationInput::Add, ".exe2"},
      {"", AssociationInput::Nothing, ""},
      {"...", AssociationInput::Nothing, ""},
      {"   ", AssociationInput::Nothing, ""},
  };
  for (const Case& c : cases) {
    const AssociationChoice got = ChooseAssociation(c.typed);
    EXPECT_EQ(got.kind, c.kind) << "typed '" << c.typed << "'";
    EXPECT_EQ(got.entry, c.entry) << "typed '" << c.typed << "'";
  }
}

TEST(OptionsRules, ExtensionListsToDisplayAndBack) {
  const std::pair<const char*, const char*> toDisplay[] = {
      {"*.pas;*.dpr", "pas, dpr"}, {"*.*", "*"}, {"", ""}, {"*.c", "c"}, {" *.h; *.hpp", "h, hpp"}};
  // Stored lists are '*.ext' patterns joined by ';'. The display form drops each '*.' and joins
  // with ', ', so '*.*' shows as '*' and surrounding blanks go.
  for (const auto& [stored, shown] : toDisplay) EXPECT_EQ(ExtensionsToDisplay(stored), shown) << "from '" << stored << "'";
  const std::pair<const char*, const char*> toStored[] = {
      {"pas, dpr", "*.pas;*.dpr"}, {"pas , dpr", "*.pas;*.dpr"}, {"pas,,dpr", "*.pas;*.;*.dpr"}, {"", ""}, {"c", "*.c"}};
  // Going back, each comma-separated piece is trimmed and prefixed with '*.', so an empty piece
  // between two commas still gives '*.'; empty input stays empty.
  for (const auto& [shown, stored] : toStored) EXPECT_EQ(DisplayToExtensions(shown), stored) << "from '" << shown << "'";
}

TEST(OptionsRules, UserCommandSetCaptionLosesBlanks) {
  // Every blank is removed, inner ones too, so ' c, cpp ,h ' becomes 'c,cpp,h'.
  EXPECT_EQ(WithoutBlanks(" c, cpp ,h "), "c,cpp,h");
  EXPECT_EQ(WithoutBlanks("   "), "");
}

// A tree whose transactions fail, as a full disk or a locked database would.
class RefusingTree final : public SettingsTree {
 public:
  // Every read and every single write passes to a working in-memory tree, so apply is the only
  // call that behaves differently.
  MemorySettingsTree inner;
  // Counts apply calls, so a test can show that a commit is one transaction.
  int applyCalls = 0;
  bool keyExists(std::string_view k) const override { return inner.keyExists(k); }
  Status createKey(std::string_view k) override { return inner.createKey(k); }
  Status deleteKey(std::string_view k) override { return inner.deleteKey(k); }
  std::vector<std::string> subkeyNames(std::string_view k) const override { return inner.subkeyNames(k); }
  std::optional<SettingsValue> readValue(std::string_view k, std::string_view n) const override { return inner.readValue(k, n); }
  Status writeValue(std::string_view k, std::string_view n, const SettingsValue& v) override { return inner.writeValue(k, n, v); }
  Status deleteValue(std::string_view k, std::string_view n) override { return inner.deleteValue(k, n); }
  std::vector<std::string> valueNames(std::string_view k) const override { return inner.valueNames(k); }
  // Refuses every transaction without touching inner, so values written earlier stay as they were.
  Status apply(std::span<const SettingsChange>) override {
    ++applyCalls;
    return Status::Failure("disk full");
  }
};

TEST(SettingsBatch, EnvironmentOptionsReachTheTreeOnlyAtCommit) {
  MemorySettingsTree tree;
  TEnvOptions env("/prog/", &tree);
  env.BackupDir = "/backups/";
  env.StartAction = 2;
  // The batch wraps the tree; SaveEnvOptionsTo writes into the batch rather than into the tree.
  SettingsBatch batch(tree);
  env.SaveEnvOptionsTo(batch);
  // readValue returns an empty optional for a value not yet in the tree, which tests false.
  EXPECT_FALSE(tree.readValue("General", "BackupDir")) << "nothing is written before the commit";
  // The batch layers its pending writes over the tree when read.
  EXPECT_EQ(batch.readValue("General", "BackupDir")->text, "/backups/") << "the batch reads back its own writes";
  ASSERT_TRUE(batch.commit());
  EXPECT_EQ(tree.readValue("General", "BackupDir")->text, "/backups/");
  EXPECT_EQ(tree.readValue("General", "StartAction")->integer, 2);
  // A successful commit empties the pending list.
  EXPECT_EQ(batch.pendingChanges(), 0u);
}

TEST(SettingsBatch, FailedCommitLeavesTheTreeAsItWas) {
  RefusingTree tree;
  // Written straight to inner, outside any batch, to hold an old value that the failed commit must
  // not replace.
  tree.inner.writeValue("General", "BackupDir", SettingsValue::String("/old/"));
  TEnvOptions env("/prog/", &tree);
  env.BackupDir = "/new/";
  SettingsBatch batch(tree);
  env.SaveEnvOptionsTo(batch);
  const Status s = batch.commit();
  // A failed Status converts to false and carries the tree's error text.
  EXPECT_FALSE(s);
  EXPECT_EQ(s.error, "disk full");
  EXPECT_EQ(tree.applyCalls, 1) << "every value goes in one transaction";
  // Because the only transaction was refused, the value written before the batch is still there.
  EXPECT_EQ(tree.readValue("General", "BackupDir")->text, "/old/");
}

}  // namespace
}  // namespace qv
