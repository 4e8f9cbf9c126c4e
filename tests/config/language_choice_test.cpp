// Choosing the user-interface language: list, preselection, and the effect of applying a choice.
#include "config/language_choice.h"

#include <gtest/gtest.h>

#include "platform/scripted_prompter.h"
#include "platform/settings_tree.h"
#include "support/test_env.h"

namespace qv {
namespace {

class LanguageChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loaded language is program-wide, so each test starts and ends with it cleared.
    ProgramLanguage().clear();
    dir_ = test::FreshDir("choice");
    // Each file has a display name and numbered texts; Deutsch lacks 1012, and Francais lacks
    // 1014.
    test::WriteFileBytes(dir_ / "Deutsch.lng", "[LanguageDescriptor]\nName=Deutsch\n[messages]\n3012=Fehler\n1014=Warnung\n");
    test::WriteFileBytes(dir_ / "Francais.lng",
                         "[LanguageDescriptor]\nName=Français\n[messages]\n3012=Erreur\n1012=Confirmer\n");
  }
  void TearDown() override { ProgramLanguage().clear(); }

  // Any prompt the test did not script fails the test.
  ScriptedPrompter::FailureHandler failTest() {
    return [](const std::string& what) { ADD_FAILURE() << "prompter: " << what; };
  }
  std::filesystem::path dir_;
};

TEST_F(LanguageChoiceTest, EnglishFirstThenFilesAndPreselectionIgnoresCase) {
  auto choices = LanguageChoices(dir_);
  // English comes first with no file, followed by each file under the name from its descriptor.
  ASSERT_EQ(choices, (std::vector<LanguageEntry>{
                         {"English", ""}, {"Deutsch", "Deutsch.lng"}, {"Français", "Francais.lng"}}));
  EXPECT_EQ(PreselectedLanguage(choices, ""), 0u);
  EXPECT_EQ(PreselectedLanguage(choices, "deutsch.LNG"), 1u);
  // Matching ignores case, and an unknown or empty file name falls back to index 0, English.
  EXPECT_EQ(PreselectedLanguage(choices, "Missing.lng"), 0u);
}

TEST_F(LanguageChoiceTest, FromEnglishTheNewTextsShowAtOnce) {
  auto choices = LanguageChoices(dir_);
  std::string setting;
  ScriptedPrompter prompter(failTest());
  // Choosing the index already in use returns false and shows no message.
  EXPECT_FALSE(ApplyLanguageChoice(setting, choices, 0, 0, dir_, prompter)) << "unchanged choice";
  EXPECT_EQ(prompter.asked().size(), 0u);

  prompter.answerMessage(MsgResult::Ok, "Language will be changed when program is restarted.");
  EXPECT_TRUE(ApplyLanguageChoice(setting, choices, 0, 1, dir_, prompter));
  EXPECT_EQ(setting, "Deutsch.lng");
  EXPECT_EQ(prompter.asked().back().icon, MsgIcon::Warning);
  // The new texts are loaded before the warning is shown, so its caption already comes from
  // Deutsch's 1014.
  EXPECT_EQ(prompter.asked().back().caption, "Warnung") << "the caption is in the new language too";
  EXPECT_EQ(TranslatedText(3012, "Error"), "Fehler");
}

TEST_F(LanguageChoiceTest, BetweenTwoLanguagesOnlyMissingTextsChangeUntilRestart) {
  ASSERT_TRUE(LoadLanguageFrom(dir_, "Deutsch.lng"));
  auto choices = LanguageChoices(dir_);
  std::string setting = "Deutsch.lng";
  ScriptedPrompter prompter(failTest());
  // One answer is queued for each of the two changes below.
  prompter.answerMessage(MsgResult::Ok).answerMessage(MsgResult::Ok);
  EXPECT_TRUE(ApplyLanguageChoice(setting, choices, 1, 2, dir_, prompter));
  EXPECT_EQ(setting, "Francais.lng");
  // Moving between two files keeps the texts already loaded and only fills in the missing ones. So
  // 3012 stays German, while 1012 comes from the French file.
  EXPECT_EQ(TranslatedText(3012, "Error"), "Fehler") << "the earlier text keeps its place";
  EXPECT_EQ(TranslatedText(1012, "Confirm"), "Confirmer") << "a text the first file lacked is added";

  EXPECT_TRUE(ApplyLanguageChoice(setting, choices, 2, 0, dir_, prompter));
  EXPECT_EQ(setting, "") << "English is stored as no file";
}

TEST_F(LanguageChoiceTest, SettingLivesInGlobalLanguage) {
  MemorySettingsTree tree;
  Registry reg(tree);
  EXPECT_EQ(ReadLanguageSetting(reg), "");
  WriteLanguageSetting(reg, "Deutsch.lng");
  // The setting is stored under Global, Language.
  EXPECT_EQ(tree.readValue("Global", "Language"), SettingsValue::String("Deutsch.lng"));
  EXPECT_EQ(LanguageInUse(), "Deutsch.lng") << "what SaveSettings writes back";
  EXPECT_EQ(ReadLanguageSetting(reg), "Deutsch.lng");
}

TEST_F(LanguageChoiceTest, LoadLanguageLooksInTheProgramFolder) {
  std::filesystem::create_directories(LanguageFolder());
  test::WriteFileBytes(LanguageFolder() / "Test.lng", "[messages]\n3012=Virhe\n");
  // An empty name and a file absent from the language folder both fail to load.
  EXPECT_FALSE(LoadLanguage(""));
  EXPECT_FALSE(LoadLanguage("None.lng"));
  EXPECT_TRUE(LoadLanguage("Test.lng"));
  EXPECT_EQ(TranslatedText(3012, "Error"), "Virhe");
}

}  // namespace
}  // namespace qv
