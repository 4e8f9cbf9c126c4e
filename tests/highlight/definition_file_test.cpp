// Definition files: reading languages from *.chl files and writing changed settings back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "highlight/definition_file.h"
#include "highlight/extra_attributes.h"
#include "support/test_env.h"

namespace qv {
namespace {

using test::FreshDir;
using test::ReadFileBytes;
using test::WriteFileBytes;

// Tokens of one line as kind(text) separated by blanks.
std::string Tokens(Highlighter& hl, const std::string& line) {
  // resetRange runs before setLine so each call starts from the highlighter's reset state rather
  // than from whatever an earlier call left behind; the loop then walks tokens until eol.
  std::string out;
  hl.resetRange();
  for (hl.setLine(line, 0); !hl.eol(); hl.next()) {
    if (!out.empty()) out += ' ';
    // Each token is written as its numeric kind followed by its exact text, so "ECHO" read as a
    // first-list keyword comes out as "2(ECHO)" and a single blank as "10( )".
    out += std::to_string(hl.tokenKind()) + "(" + std::string(hl.tokenText()) + ")";
  }
  return out;
}

// The sample uses CRLF line ends, a KeyWords1 value carried onto an indented line with no key,
// several keys left empty and a comment line in the first column, so one text exercises most of
// the reader.
const char kBatch[] =
    "// Definition of a small batch language\r\n"
    "Language:               Batch files\r\n"
    "Filter:                 Batch files (*.bat,*.cmd)|*.bat;*.cmd\r\n"
    "Description:            Command scripts\r\n"
    "HelpFile:\r\n"
    "CaseSensitive:          0\r\n"
    "LineComment:            REM ::\r\n"
    "BlockCommentBeg:\r\n"
    "BlockCommentEnd:\r\n"
    "IdentifierBegChars:     a..z A..Z _ %\r\n"
    "IdentifierChars:        a..z A..Z 0..9 _ %\r\n"
    "NumConstBegChars:       0..9\r\n"
    "NumConstChars:          0..9 .\r\n"
    "EscapeChar:             ^\r\n"
    "StringBegChar:          \"\r\n"
    "StringEndChar:          \"\r\n"
    "MultilineStrings:       0\r\n"
    "UsePreprocessor:        0\r\n"
    "KeyWords1:              call echo exit for goto\r\n"
    "                        if set shift\r\n"
    "KeyWords2:              errorlevel exist not\r\n"
    "CurrLineHighlighted:    0\r\n"
    "OverrideTxtFgColor:     0\r\n"
    "BlockAutoindent:        0\r\n"
    "BlockBegStr:\r\n"
    "BlockEndStr:\r\n"
    "SpaceCol:               clWindowText clWindow\r\n"
    "Keyword1Col:            clNavy clWindow B\r\n"
    "Keyword2Col:            clTeal clWindow\r\n"
    "IdentifierCol:          clWindowText clWindow\r\n"
    "CommentCol:             clGray clWindow I\r\n"
    "NumberCol:              clRed clWindow\r\n"
    "StringCol:              clMaroon clWindow\r\n"
    "SymbolCol:              clGray clWindow\r\n"
    "PreprocessorCol:        clGreen clWindow\r\n"
    "SelectionCol:           clHighlightText clHighlight\r\n"
    "CurrentLineCol:         clBlack clYellow\r\n"
    "MatchedBracesCol:       clRed clWindow\r\n";

TEST(DefinitionFile, ReadsEveryKeyOfAFullDefinition) {
  const auto defs = ParseDefinitionText(kBatch);
  ASSERT_EQ(defs.size(), 1u);
  const TCustHLDef& d = defs[0];
  EXPECT_EQ(d.name, "Batch files");
  EXPECT_EQ(d.filter, "Batch files (*.bat,*.cmd)|*.bat;*.cmd");
  EXPECT_EQ(d.description, "Command scripts");
  EXPECT_EQ(d.helpFile, "");
  EXPECT_EQ(d.lineComment, "REM ::");
  EXPECT_EQ(d.escapeChar, '^');
  EXPECT_EQ(d.stringBegChar, "\"");
  EXPECT_EQ(d.keyWords[0],
            (std::vector<std::string>{"call", "echo", "exit", "for", "goto", "if", "set", "shift"}));
  EXPECT_EQ(d.keyWords[1], (std::vector<std::string>{"errorlevel", "exist", "not"}));
  // Colour values put red in the low byte, so clNavy reads as 0x800000, and the trailing "B" on
  // Keyword1Col becomes the bold style.
  EXPECT_EQ(d.keywordCol[0].foreground, 0x800000u);
  EXPECT_EQ(d.keywordCol[0].style, kFsBold);
  EXPECT_EQ(d.commentCol.style, kFsItalic);
  EXPECT_EQ(d.currentLineCol.background, 0x00FFFFu);

  // CompleteDefinition turns the parsed settings into a working highlighter and records the path
  // it was given as the source file name.
  auto hl = CompleteDefinition(d, "/defs/batch.chl");
  EXPECT_EQ(hl->displayLanguageName(), "Batch files");
  EXPECT_EQ(hl->sourceFileName, "/defs/batch.chl");
  EXPECT_EQ(hl->defaultFilter, d.filter);
  EXPECT_EQ(hl->commentAttri()->foreground, 0x808080u);
  EXPECT_EQ(hl->spaceAttri()->style, 0);
  // The attribute is looked up as "selection" in lower case and still finds the one set by
  // SelectionCol.
  EXPECT_EQ(FindAttributeNoCase(*hl, "selection")->foreground, kClHighlightText);
  // Keywords are found whatever their case; "REM" comments need a word boundary.
  EXPECT_EQ(Tokens(*hl, "ECHO %x% 1.5 rem note"),
            "2(ECHO) 10( ) 1(%x%) 10( ) 8(1.5) 10( ) 0(rem note)");
  // The escape character ^ keeps the inner quote from ending the string, so "a^"b" is one string
  // token (kind 11), and "::" starts a comment just as REM does.
  EXPECT_EQ(Tokens(*hl, "if not \"a^\"b\" :: x"),
            "2(if) 10( ) 3(not) 10( ) 11(\"a^\"b\") 10( ) 0(:: x)");
}

// check is a plain function pointer, so each table entry below can use a lambda that captures
// nothing.
struct ParseCase {
  const char* what;
  std::string text;
  void (*check)(const std::vector<TCustHLDef>&);
};

const ParseCase kParseCases[] = {
    {"two languages in one file",
     "Language: A\nKeyWords1: x\nLanguage: B\nKeyWords1: y\n",
     [](const std::vector<TCustHLDef>& d) {
       // A second Language key closes the first definition and opens another, so each keeps its
       // own keyword list.
       ASSERT_EQ(d.size(), 2u);
       EXPECT_EQ(d[0].name, "A");
       EXPECT_EQ(d[1].name, "B");
       EXPECT_EQ(d[1].keyWords[0], std::vector<std::string>{"y"});
     }},
    {"keys before the first Language have no effect", "KeyWords1: x\nLanguage: A\n",
     [](const std::vector<TCustHLDef>& d) {
       ASSERT_EQ(d.size(), 1u);
       EXPECT_TRUE(d[0].keyWords[0].empty());
     }},
    {"a definition without a name is dropped", "Filter: x|*.x\nLanguage:\nKeyWords1: a\n",
     [](const std::vector<TCustHLDef>& d) { EXPECT_TRUE(d.empty()); }},
    {"colour missing its last parts keeps the next key",
     "Language: A\nCommentCol: clGreen\nNumberCol: clRed clWindow\n",
     [](const std::vector<TCustHLDef>& d) {
       ASSERT_EQ(d.size(), 1u);
       // A colour with only its foreground leaves the background at kClNone and the style at 0,
       // and the NumberCol on the next line is still read as its own key.
       EXPECT_EQ(d[0].commentCol.foreground, 0x008000u);
       EXPECT_EQ(d[0].commentCol.background, kClNone);
       EXPECT_EQ(d[0].commentCol.style, 0);
       // given records that the key appeared at all, independent of how many of its parts were
       // present.
       EXPECT_TRUE(d[0].numberCol.given);
       EXPECT_EQ(d[0].numberCol.foreground, 0x0000FFu);
       EXPECT_EQ(d[0].numberCol.background, kClWindow);
     }},
    {"colour key with no values keeps the next key and its words",
     "Language: A\nSelectionCol:\nKeyWords1: if then\nStringCol: clRed\nSymbolCol: clBlue clWhite U\n",
     [](const std::vector<TCustHLDef>& d) {
       ASSERT_EQ(d.size(), 1u);
       // An empty colour key leaves both colours at kClNone rather than taking words from the
       // following lines.
       EXPECT_EQ(d[0].selectionCol.foreground, kClNone);
       EXPECT_EQ(d[0].selectionCol.background, kClNone);
       EXPECT_EQ(d[0].keyWords[0], (std::vector<std::string>{"if", "then"}));
       EXPECT_EQ(d[0].stringCol.foreground, 0x0000FFu);
       EXPECT_EQ(d[0].symbolCol.foreground, 0xFF0000u);
       EXPECT_EQ(d[0].symbolCol.background, 0xFFFFFFu);
       EXPECT_EQ(d[0].symbolCol.style, kFsUnderline);
     }},
    {"colour key starting a new definition as its second part",
     "Language: A\nCommentCol: clGreen Language: B\nKeyWords1: k\n",
     [](const std::vector<TCustHLDef>& d) {
       // Language is recognised even as the second part of a colour value, so B starts there and
       // gets the keyword on the next line.
       ASSERT_EQ(d.size(), 2u);
       EXPECT_EQ(d[0].commentCol.foreground, 0x008000u);
       EXPECT_EQ(d[1].name, "B");
       EXPECT_EQ(d[1].keyWords[0], std::vector<std::string>{"k"});
     }},
    {"colour with hexadecimal value and two style letters",
     "Language: A\nKeyword1Col: $000080FF clWindow BI\n",
     [](const std::vector<TCustHLDef>& d) {
       // A "$" value keeps all four bytes (0x000080FF), and the style letters "BI" combine into
       // bold plus italic.
       EXPECT_EQ(d[0].keywordCol[0].foreground, 0x000080FFu);
       EXPECT_EQ(d[0].keywordCol[0].style, kFsBold | kFsItalic);
     }},
    {"a key as third colour part is processed",
     "Language: A\nStringCol: clRed clBlue\nKeyWords1: k\n",
     [](const std::vector<TCustHLDef>& d) {
       // clBlue in second place is the background, 0xFF0000; KeyWords1 in third place is handled
       // as a key, not taken as style letters.
       EXPECT_EQ(d[0].stringCol.background, 0xFF0000u);
       EXPECT_EQ(d[0].stringCol.style, 0);
       EXPECT_EQ(d[0].keyWords[0], std::vector<std::string>{"k"});
     }},
    {"empty EscapeChar means none", "Language: A\nEscapeChar:\nStringBegChar: '\n",
     [](const std::vector<TCustHLDef>& d) {
       // An EscapeChar with no value stores 0, and the next key is read normally.
       EXPECT_EQ(d[0].escapeChar, 0);
       EXPECT_EQ(d[0].stringBegChar, "'");
     }},
    {"keyword list over several lines, colon stripped",
     "Language: A\nKeyWords1: case\n\t  default:   label:\n   goto\n",
     [](const std::vector<TCustHLDef>& d) {
       // Words on the indented lines keep filling KeyWords1 until another key appears, and a
       // trailing colon is removed from each word.
       EXPECT_EQ(d[0].keyWords[0], (std::vector<std::string>{"case", "default", "label", "goto"}));
     }},
    {"rest of line keeps colons and slashes", "Language: A\nLineComment:   // -- ::  \n",
     [](const std::vector<TCustHLDef>& d) { EXPECT_EQ(d[0].lineComment, "// -- ::"); }},
    {"comment lines only in the first column",
     "Language: A\n// KeyWords1: hidden\nKeyWords1: a\n  // b\n",
     [](const std::vector<TCustHLDef>& d) {
       // Only a "//" in the first column marks a comment line; indented, it is read as an ordinary
       // keyword followed by "b".
       EXPECT_EQ(d[0].keyWords[0], (std::vector<std::string>{"a", "//", "b"}));
     }},
    {"flag followed by a key is off and the key counts",
     "Language: A\nCaseSensitive: Language: B\nMultilineStrings: 2\nUsePreprocessor: yes\n",
     [](const std::vector<TCustHLDef>& d) {
       ASSERT_EQ(d.size(), 2u);
       // A flag whose value is another key counts as off, and that key still takes effect.
       EXPECT_FALSE(d[0].caseSensitive);
       // In this case the value "2" reads as on and "yes" reads as off.
       EXPECT_TRUE(d[1].multilineStrings);
       EXPECT_FALSE(d[1].usePreprocessor);
     }},
    {"a key given twice keeps its last value", "Language: A\nFilter: one\nFilter: two  words\n",
     [](const std::vector<TCustHLDef>& d) { EXPECT_EQ(d[0].filter, "two words"); }},
    {"old Mac line breaks", "Language: A\rLineComment: #\rKeyWords1: x\r",
     [](const std::vector<TCustHLDef>& d) {
       // A lone carriage return ends a line just as a newline does.
       EXPECT_EQ(d[0].lineComment, "#");
       EXPECT_EQ(d[0].keyWords[0], std::vector<std::string>{"x"});
     }},
    {"a zero byte ends the text", std::string("Language: A\0Language: B\n", 24),
     [](const std::vector<TCustHLDef>& d) {
       // The explicit length of 24 keeps the zero byte (11 characters, the zero, 11 more, then the
       // newline), and reading stops at that zero, so only A is found.
       ASSERT_EQ(d.size(), 1u);
       EXPECT_EQ(d[0].name, "A");
     }},
};

class DefinitionParseCases : public ::testing::TestWithParam<ParseCase> {};

// SCOPED_TRACE puts each case's description on any failure raised inside its check function.
TEST_P(DefinitionParseCases, Reads) {
  SCOPED_TRACE(GetParam().what);
  GetParam().check(ParseDefinitionText(GetParam().text));
}

// ValuesIn runs the Reads test once for each entry of kParseCases.
INSTANTIATE_TEST_SUITE_P(Table, DefinitionParseCases, ::testing::ValuesIn(kParseCases));

TEST(DefinitionFile, ColourTextsBothWays) {
  // Colour names match regardless of case, and system colours such as clBtnFace have 0x80000000
  // set in their value.
  EXPECT_EQ(ParseDefinitionColor("CLRED"), 0x0000FFu);
  EXPECT_EQ(ParseDefinitionColor("clBtnFace"), 0x8000000Fu);
  EXPECT_EQ(ParseDefinitionColor("$80000005"), kClWindow);
  EXPECT_EQ(ParseDefinitionColor("255"), 255u);
  // A signed decimal is read as 32 bits: 2^32 - 2147483643 = 2147483653 = 0x80000005, the same
  // value as kClWindow.
  EXPECT_EQ(ParseDefinitionColor("-2147483643"), kClWindow);
  // An unknown name, a lone "$", more than eight hex digits, trailing letters, empty text and a
  // decimal past 32 bits all give kClNone.
  for (const char* bad : {"red", "$", "$1FFFFFFFF", "12x", "", "99999999999"})
    EXPECT_EQ(ParseDefinitionColor(bad), kClNone) << bad;
  // Values that have a name are written as that name; any other value is written as "$" followed
  // by eight hex digits.
  EXPECT_EQ(DefinitionColorText(0x808000), "clTeal");
  EXPECT_EQ(DefinitionColorText(kClHighlight), "clHighlight");
  EXPECT_EQ(DefinitionColorText(0x00C08080), "$00C08080");
  EXPECT_EQ(DefinitionColorText(kClNone), "clNone");
  // Style letters match regardless of case, and letters that name no style are ignored, so "sbx"
  // gives strike-out plus bold.
  EXPECT_EQ(ParseStyleLetters("sbx"), kFsBold | kFsStrikeOut);
  // Letters are always written in the order B, I, U, S, whatever order the flags were combined in.
  EXPECT_EQ(StyleLetters(kFsStrikeOut | kFsItalic | kFsBold | kFsUnderline), "BIUS");
  // "a..c" expands to "abc" and "0..1" to "01", the reversed "z..x" adds nothing, and ".." and
  // "x.." have no end character and are kept as written.
  EXPECT_EQ(ExpandCharacterSet({"a..c", "_", "z..x", "0..1", "..", "x.."}), "abc_01..x..");
}

TEST(DefinitionFile, WithoutIdentifierStartLettersAreSymbols) {
  auto defs = ParseDefinitionText("Language: A\nKeyWords1: ab\nIdentifierChars: a..z\n");
  auto hl = CompleteDefinition(defs.at(0), "a.chl");
  // Without IdentifierBegChars no letter can begin an identifier, so "ab" never matches its
  // keyword and each letter is its own symbol token (kind 13).
  EXPECT_EQ(Tokens(*hl, "ab"), "13(a) 13(b)");
  EXPECT_EQ(hl->symbolAttri(), [&] { hl->setLine("a", 0); return hl->tokenAttribute(); }());
}

TEST(DefinitionFile, OmittedExtraColoursKeepTheirBuiltInColours) {
  // Only the foreground of SelectionCol is given here; clNone for the background leaves the
  // built-in highlight colour in place.
  auto hl = CompleteDefinition(ParseDefinitionText("Language: A\nSelectionCol: clRed clNone\n").at(0),
                               "a.chl");
  EXPECT_EQ(hl->attribute(kSelectionAttr)->foreground, 0x0000FFu);
  EXPECT_EQ(hl->attribute(kSelectionAttr)->background, kClHighlight);
  // Current line and matched braces are absent from the text, so they keep their built-in yellow
  // background and red foreground.
  EXPECT_EQ(hl->attribute(kCurrentLineAttr)->background, 0x00FFFFu);
  EXPECT_EQ(hl->attribute(kMatchedBracesAttr)->foreground, 0x0000FFu);
  // Token colours a definition omits are window text on window, without style.
  EXPECT_EQ(hl->commentAttri()->foreground, kClWindowText);
  EXPECT_EQ(hl->commentAttri()->style, 0);
}

TEST(DefinitionFolder, LoadsEveryFileInNameOrderAndReportsUnreadableOnes) {
  const auto dir = FreshDir("defs");
  WriteFileBytes(dir / "b.chl", "Language: B1\nLanguage: B2\n");
  WriteFileBytes(dir / "A.CHL", "Language: A\n");
  WriteFileBytes(dir / "notes.txt", "Language: ignored\n");
  WriteFileBytes(dir / "c.chl", "Language: C\n");
  ::chmod((dir / "c.chl").c_str(), 0);
  const bool canStillRead = ::access((dir / "c.chl").c_str(), R_OK) == 0;  // running as root

  HighlighterDefinitions defs;
  // The extension matches regardless of case, so "A.CHL" loads, while "notes.txt" is skipped even
  // though it holds a definition.
  const auto result = defs.loadFolder(dir);
  std::vector<std::string> names, sources;
  for (const auto& h : defs.highlighters()) {
    names.push_back(h->displayLanguageName());
    sources.push_back(std::filesystem::path(h->sourceFileName).filename().string());
  }
  if (canStillRead) {
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B1", "B2", "C"}));
  } else {
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B1", "B2"}));
    ASSERT_EQ(result.unreadable.size(), 1u);
    EXPECT_EQ(result.unreadable[0].filename(), "c.chl");
  }
  // Both definitions read from b.chl record that same file as their source.
  EXPECT_EQ(sources[1], "b.chl");
  EXPECT_EQ(sources[2], "b.chl");
  EXPECT_EQ(defs.nextDefinition(0), defs.highlighters()[0].get());
  // An index past the last highlighter gives nullptr instead of wrapping around.
  EXPECT_EQ(defs.nextDefinition(99), nullptr);
}

TEST(DefinitionFolder, MissingOrEmptyFolderGivesNothing) {
  HighlighterDefinitions defs;
  EXPECT_TRUE(defs.loadFolder(FreshDir("empty")).unreadable.empty());
  // A folder that does not exist is not reported as unreadable; it simply contributes no
  // definitions.
  EXPECT_TRUE(defs.loadFolder(FreshDir("gone") / "Highlighters").unreadable.empty());
  EXPECT_TRUE(defs.highlighters().empty());
}

DefinitionSettings SampleSettings() {
  DefinitionSettings s;
  s.filter = "Batch files (*.bat,*.cmd,*.btm)|*.bat;*.cmd;*.btm";
  s.helpFile = "/help/batch.html";
  s.colorCurrentLine = true;
  s.blockAutoindent = true;
  s.blockBegStr = "(";
  return s;
}

TEST(DefinitionWriteBack, ReplacesFirstMatchingLinesAndAppendsTheRest) {
  const auto dir = FreshDir("write");
  const auto file = dir / "batch.chl";
  WriteFileBytes(file, kBatch);
  auto hl = CompleteDefinition(ParseDefinitionText(kBatch).at(0), file.string());
  // keyAttri(2) is written as Keyword2Col and reads back as keywordCol[1], as the checks further
  // down show.
  hl->keyAttri(2)->foreground = 0x00C08080;
  hl->keyAttri(2)->style = kFsUnderline | kFsBold;

  // Keys already in the file are rewritten in place with the value starting at column 25 and the
  // file's CRLF line ends, and keys it lacks, such as Keyword3Col, are appended.
  ASSERT_EQ(WriteDefinitionSettings(file, SampleSettings(), *hl), DefinitionWriteResult::Ok);
  const std::string text = ReadFileBytes(file);
  EXPECT_NE(text.find("\r\nFilter:                 Batch files (*.bat,*.cmd,*.btm)|*.bat;*.cmd;*.btm\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nHelpFile:               /help/batch.html\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nCurrLineHighlighted:    1\r\n"), std::string::npos);
  // An empty value is written as the bare key with no trailing blanks.
  EXPECT_NE(text.find("\r\nBlockEndStr:\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nKeyword2Col:            $00C08080 clWindow BU\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nKeyword3Col:            clWindowText clWindow\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nMatchedBracesCol:       clRed clWindow\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Filter:                 Batch files (*.bat,*.cmd)|"), std::string::npos);
  // Lines that hold no key, such as the leading comment, are carried over unchanged.
  EXPECT_TRUE(text.starts_with("// Definition of a small batch language\r\n"));

  // The rewritten file reads back with the new values.
  const auto again = ParseDefinitionText(text);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].filter, SampleSettings().filter);
  EXPECT_TRUE(again[0].currLineHighlighted);
  EXPECT_EQ(again[0].keywordCol[1].style, kFsBold | kFsUnderline);
}

TEST(DefinitionWriteBack, IndentedKeysDoNotMatchAndLaterLinesWin) {
  std::vector<std::string> lines = {"Language: A", "  Filter: old|*.old", "/Filter: x", "",
                                    "Filter", "HelpFile:x"};
  auto hl = CompleteDefinition(ParseDefinitionText("Language: A\n").at(0), "a.chl");
  // Only a key in the first column matches: the indented Filter line and "/Filter" stay, while the
  // bare "Filter" without a colon is taken as the key and rewritten.
  const auto out = StoreDefinitionSettings(lines, SampleSettings(), *hl);
  EXPECT_EQ(out[1], "  Filter: old|*.old");
  EXPECT_EQ(out[2], "/Filter: x");
  EXPECT_EQ(out[4], "Filter:                 " + SampleSettings().filter);  // key without ":"
  EXPECT_EQ(out[5], "HelpFile:               /help/batch.html");
  // CurrLineHighlighted appears in none of the six input lines, so it is added after them, at
  // index 6.
  EXPECT_EQ(out[6], "CurrLineHighlighted:    1");  // appended
  std::string joined;
  for (const auto& l : out) joined += l + "\n";
  EXPECT_EQ(ParseDefinitionText(joined).at(0).filter, SampleSettings().filter);
}

TEST(DefinitionWriteBack, SecondDefinitionWritesIntoTheFirstDefinitionsLines) {
  std::vector<std::string> lines = {"Language: A", "Filter: a|*.a", "Language: B", "Filter: b|*.b"};
  auto hl = CompleteDefinition(ParseDefinitionText("Language: B\n").at(0), "ab.chl");
  // The first Filter line in the list is rewritten even though it belongs to A, while B's own
  // Filter line stays as it was.
  const auto out = StoreDefinitionSettings(lines, SampleSettings(), *hl);
  EXPECT_EQ(out[1], "Filter:                 " + SampleSettings().filter);
  EXPECT_EQ(out[3], "Filter: b|*.b");
}

TEST(DefinitionWriteBack, UnreadableOrReadOnlyFileIsLeftAsItWas) {
  const auto dir = FreshDir("readonly");
  auto hl = CompleteDefinition(ParseDefinitionText("Language: A\n").at(0), "a.chl");
  // A file that cannot be opened gives OpenFailed and is not created.
  EXPECT_EQ(WriteDefinitionSettings(dir / "missing.chl", SampleSettings(), *hl),
            DefinitionWriteResult::OpenFailed);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.chl"));

  const auto file = dir / "locked.chl";
  WriteFileBytes(file, "Language: A\n");
  ::chmod(file.c_str(), 0444);
  // Mode 0444 lets the file be read but not saved, which gives SaveFailed with the content left
  // untouched.
  EXPECT_EQ(WriteDefinitionSettings(file, SampleSettings(), *hl), DefinitionWriteResult::SaveFailed);
  EXPECT_EQ(ReadFileBytes(file), "Language: A\n");
}

TEST(DefinitionFile, BinaryGarbageNeverCrashes) {
  std::string junk;
  // Each byte is (i * 7919 + 13) % 255 + 1, which lies between 1 and 255, so no zero byte stops
  // the reader before the appended Language key.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) % 255 + 1);  // no zero byte
  junk += "\nLanguage: Z\nCommentCol: \x01 \xff";
  const auto defs = ParseDefinitionText(junk);
  ASSERT_FALSE(defs.empty());
  auto hl = CompleteDefinition(defs.back(), "z.chl");
  hl->setLine(junk, 0);
  std::size_t covered = 0;
  // The token texts are summed to show that the garbage line is actually split into tokens rather
  // than being skipped.
  for (; !hl->eol(); hl->next()) covered += hl->tokenText().size();
  EXPECT_GT(covered, 0u);
}

}  // namespace
}  // namespace qv
