// The compare settings record and the two sources: defaults, storage, linking to documents,
// fetching their texts and jumping to a line.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "compare/compare_host.h"
#include "compare/file_compare_settings.h"
#include "compare/file_compare_sources.h"
#include "config/safe_registry.h"
#include "documents/document.h"
#include "platform/settings_tree.h"
#include "support/test_env.h"

namespace qv {
namespace {

TEST(FileCompareSettings, DefaultsWithoutTheKeyAndEveryValueKeptAcrossARecord) {
  MemorySettingsTree tree;
  {
    // On a tree without the compare key the record holds FileCompareValues defaults, and changes
    // made to it are written when it is destroyed at the closing brace.
    TFileCompareSettings s(&tree);
    EXPECT_TRUE(static_cast<const FileCompareValues&>(s) == FileCompareValues{});
    EXPECT_EQ(s.MatchDepth, 1);
    EXPECT_TRUE(s.IgnoreTrailingWhiteSpace);
    EXPECT_TRUE(s.CaseSensitive);
    EXPECT_EQ(s.InsertedBGColor, 0x80000005u);
    EXPECT_EQ(s.EmptyBGColor, 0x8000000Fu);
    EXPECT_EQ(s.FontName, "Courier New");
    s.File2Selection = 2;
    s.File2FromDiskFileName = "/tmp/x y.txt";
    s.IgnoreCharactersStr = ";,";
    // 120 is outside the engine's 1 to 99 range, yet it is stored and read back unchanged, so the
    // record does not clamp it.
    s.MatchDepth = 120;
    s.ChangedBGColor = 0x80000005;
    s.SimpleViewer = false;
  }  // written here
  TSafeRegistry reg(tree);
  ASSERT_TRUE(reg.OpenKeyReadOnly(kCompareKey));
  // The colour is unsigned in the record but stored as a 32-bit integer, so the raw read is
  // compared against its signed form.
  EXPECT_EQ(reg.ReadInteger("ChangedBGColor"), std::int32_t(0x80000005));
  EXPECT_EQ(reg.ReadString("File2FromDiskFileName"), "/tmp/x y.txt");
  // A second record reading the same tree gets back every value changed above.
  TFileCompareSettings again(&tree);
  EXPECT_EQ(again.File2Selection, 2);
  EXPECT_EQ(again.IgnoreCharactersStr, ";,");
  EXPECT_EQ(again.MatchDepth, 120);
  EXPECT_EQ(again.ChangedBGColor, 0x80000005u);
  EXPECT_FALSE(again.SimpleViewer);
}

TEST(FileCompareSettings, EngineOptionsFollowTheValues) {
  FileCompareValues v;
  v.CaseSensitive = false;
  v.IgnoreCharacters = true;
  v.IgnoreLeadingWhiteSpace = true;
  v.IgnoreTrailingWhiteSpace = false;
  v.IgnoreCharactersStr = "-_";
  // Each flag maps to one option bit, and the ignored characters become a set holding exactly '-'
  // and '_'.
  const EngineOptions e = EngineOptionsOf(v);
  EXPECT_FALSE(e.options.has(TrmDiffOption::fdoCaseSensitive));
  EXPECT_TRUE(e.options.has(TrmDiffOption::fdoIgnoreCharacters));
  EXPECT_TRUE(e.options.has(TrmDiffOption::fdoIgnoreLeadingWhiteSpace));
  EXPECT_FALSE(e.options.has(TrmDiffOption::fdoIgnoreTrailingWhiteSpace));
  EXPECT_EQ(e.ignoredChars.count(), 2u);
  EXPECT_TRUE(e.ignoredChars.test('-') && e.ignoredChars.test('_'));
}

// The host owns its documents, and add makes each new one active. openDocument records every name
// asked for and returns an open document with that file name, making it active. It returns nullptr
// when no such file exists, and otherwise loads the file into a new document.
class FakeHost : public CompareHost {
 public:
  explicit FakeHost(DocumentServices& s) : services(s) {}
  DocumentServices& services;
  std::vector<std::unique_ptr<Document>> docs;
  Document* active = nullptr;
  std::vector<std::string> opened;
  int mainActivated = 0;
  HeadlessPrompter headless;

  Document& add(const std::string& name, const std::string& text) {
    docs.push_back(std::make_unique<Document>(services));
    Document& d = *docs.back();
    d.editor().setText(text);
    d.SetFileName(name);
    active = &d;
    return d;
  }
  void close(Document& d) {
    for (auto it = docs.begin(); it != docs.end(); ++it) {
      if (it->get() == &d) {
        if (active == &d) active = nullptr;
        docs.erase(it);
        return;
      }
    }
  }
  std::vector<Document*> documents() const override {
    std::vector<Document*> out;
    for (auto& d : docs) out.push_back(d.get());
    return out;
  }
  Document* activeDocument() const override { return active; }
  Document* openDocument(const std::string& name) override {
    opened.push_back(name);
    for (auto& d : docs) {
      if (d->FileName() == name) return active = d.get();
    }
    if (!std::filesystem::exists(name)) return nullptr;
    Document& d = add("", "");
    d.LoadFromFile(name, false);
    return &d;
  }
  void activateDocument(Document& d) override { active = &d; }
  void centerCaretLine(Document&) override {}
  void activateMainWindow() override { ++mainActivated; }
  std::optional<std::string> chooseFile(const std::string&) override { return std::nullopt; }
  int tabWidth() const override { return 8; }
  Prompter& prompter() override { return headless; }
};

class FileCompareSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::FreshDir("sources");
    // The fileLoaded hook passes every document load to sources.FileLoaded, which is how a source
    // relinks to a document that loads its file.
    services.prompter = &host.headless;
    services.settings.backup.backup = false;
    services.fileLoaded = [this](Document& d) { sources.FileLoaded(d); };
  }
  std::filesystem::path dir;
  DocumentServices services;
  // host is declared after services because it keeps a reference to it, so services must be built
  // first.
  FakeHost host{services};
  FileCompareSources sources;
};

TEST_F(FileCompareSourcesTest, FetchesTheActiveDocumentALinkedDocumentOrNamesTheFile) {
  Document& a = host.add("/w/a.txt", "one\ntwo\n");
  Document& b = host.add("/w/b.txt", "three");
  sources.Set({"/w/a.txt", CompareSourceKind::EditingFile, &a, true},
              {"/w/b.txt", CompareSourceKind::CurrentFile, nullptr, true});
  // The linked document's editor text is fetched, and the current-file source takes the active
  // document, b.
  EXPECT_EQ(sources.Fetch(0, host)->text, "one\ntwo");
  EXPECT_EQ(sources.Fetch(1, host)->text, "three");
  host.active = &a;  // the current file is whatever is active now
  EXPECT_EQ(sources.Fetch(1, host)->text, "one\ntwo");
  host.active = nullptr;
  // With no active document, the current-file source has nothing to fetch.
  EXPECT_FALSE(sources.Fetch(1, host).has_value());

  sources.Set({"/d/x.txt", CompareSourceKind::FileFromDisk, nullptr, true},
              {"", CompareSourceKind::EditingFile, nullptr, true});
  // A disk source gives its file name rather than any text.
  EXPECT_EQ(sources.Fetch(0, host)->file, "/d/x.txt");
  EXPECT_FALSE(sources.Fetch(1, host).has_value());  // no document chosen
  EXPECT_EQ(sources.info(0).LabelText(), "/d/x.txt");
  // A current-file label adds " [EDITOR]" to the name, while a disk source's label is the bare
  // name.
  EXPECT_EQ(TFileCompareInfo({"/w/b.txt", CompareSourceKind::CurrentFile}).LabelText(),
            "/w/b.txt [EDITOR]");
  (void)b;
}

TEST_F(FileCompareSourcesTest, AClosedEditingFileIsOpenedAgainAndLinkedByItsLoad) {
  const std::string name = (dir / "e.txt").string();
  test::WriteFileBytes(dir / "e.txt", "disk text\n");
  Document& e = host.add("", "");
  ASSERT_TRUE(e.LoadFromFile(name, false));
  e.editor().setText("edited in the editor");
  sources.Set({name, CompareSourceKind::EditingFile, &e, true},
              {name, CompareSourceKind::FileFromDisk, nullptr, true});
  // The source is unlinked before the host destroys the document.
  sources.DocumentClosed(&e);
  host.close(e);
  EXPECT_FALSE(sources.info(0).Linked);
  EXPECT_FALSE(sources.Fetch(0, host).has_value());
  // Reconnect asks the host to open the name. The edited document is gone, so a fresh one loads
  // from disk, and the fetch gives the disk text, not the edit.
  EXPECT_TRUE(sources.Reconnect(host));
  EXPECT_EQ(host.opened, std::vector<std::string>{name});
  ASSERT_TRUE(sources.info(0).Linked);
  EXPECT_EQ(sources.Fetch(0, host)->text, "disk text\n");
  EXPECT_FALSE(sources.Reconnect(host));  // nothing to do while linked

  // A document loading another file links nothing; one loading this name links it.
  test::WriteFileBytes(dir / "other.txt", "o");
  Document& other = host.add("", "");
  // This load also passes through FileLoaded, but it names another file, so source 0 keeps its
  // document.
  other.LoadFromFile((dir / "other.txt").string(), false);
  EXPECT_NE(sources.info(0).Editor, &other);
  sources.DocumentClosed(sources.info(0).Editor);
  Document& again = host.add("", "");
  // This load passes the source's own name to FileLoaded, which relinks the source to again.
  again.LoadFromFile(name, false);
  EXPECT_TRUE(sources.info(0).Linked);
  EXPECT_EQ(sources.info(0).Editor, &again);
}

TEST_F(FileCompareSourcesTest, JumpPutsTheCaretOnTheFirstNonBlankOfTheLine) {
  Document& a = host.add("/w/a.txt", "zero\n  \tone\ntwo\n");
  host.add("/w/b.txt", "b");
  sources.Set({"/w/a.txt", CompareSourceKind::EditingFile, &a, true},
              {"/w/b.txt", CompareSourceKind::CurrentFile, nullptr, true});
  // The line is 1-based: the caret goes to line index 1, column 3, just after the two blanks and
  // the tab of "  \tone". The main window is activated once.
  sources.JumpTo(0, 2, host);
  EXPECT_EQ(host.active, &a);
  EXPECT_EQ(a.view().caret(), (TextPos{1, 3}));
  EXPECT_EQ(host.mainActivated, 1);
  // An unlinked source is opened (or activated) by its name.
  sources.DocumentClosed(&a);
  // While unlinked, the jump asks the host to open "/w/a.txt". The host finds a by its file name,
  // and the caret lands on line index 2, column 0, because "two" has no leading blank.
  sources.JumpTo(0, 3, host);
  EXPECT_EQ(host.opened.back(), "/w/a.txt");
  EXPECT_EQ(a.view().caret(), (TextPos{2, 0}));
}

}  // namespace
}  // namespace qv
